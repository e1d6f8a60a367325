// Giving the game back from the main window: the slot menu, the restore of
// the game's own boots, and the repair at start-up of an import that did
// not finish.
//
// The window forwards a right click on slot i (or the context-menu key on a
// focused slot, or on the boot list for the slot of the selected boot) to
// OnSlotMenu. The menu
// offers, each item enabled only when it can do something:
//   "Remove the picked texture"         texture\B.png exists
//   "Put the game's own texture back"   an original of B's package is kept
//   "Put all the game's own boots back" any original is kept, or any entry
//                                       Tarvex added is listed
// and every item asks first. A restore runs like an import, on kRestoreTimer:
//   Idle --confirmed--> Storing ("Restoring boots...": the originals go
//   back into zdata_04.big) --> Rebuilding ("Rebuilding fifa.fat") --> Idle
// with the window disabled throughout; it ends in "Boots Restored", or in
// "Restore failed" and a message that says what did not finish. The slots
// then show what the game has. The restore and the repair log themselves
// in QUOR\BOOT\tarvex.log; a failure's message, as shown, ends the run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/import_view.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/timers.h"
#include "layout/game_files.h"
#include "recovery/restore.h"
#include "recovery/run_log.h"
#include "workspace/workspace.h"

namespace tarvex {

inline constexpr int kRestoreTimer = 5;
inline constexpr unsigned kRestoreTickMs = 1;

inline constexpr const char* kRemoveTextureItem = "Remove the picked texture";
inline constexpr const char* kRestoreBootItem = "Put the game's own texture back";
inline constexpr const char* kRestoreAllItem = "Put all the game's own boots back";

// The questions the menu's items ask.
std::string ConfirmRemoveText(const std::string& boot);
std::string ConfirmRestoreText(const std::string& boot);
inline constexpr const char* kConfirmRestoreAllText =
    "Do you want to PUT BACK all the game's own boots ? The boots Tarvex added are taken out of zdata_04.big, "
    "and the picked textures of the boots put back are removed.";

enum class RestoreStage { Idle, Storing, Rebuilding };

struct GameRestorePorts {
  FileSystem& fs;
  Dialogs& dialogs;
  PopupMenus& menus;
  Timers& timers;
  Clock& clock;
};

struct GameRestoreSetup {
  GameFiles paths;
  Workspace* workspace = nullptr;
  // The installation check (false: the program is ending).
  std::function<bool()> checkInstallation;
  // Whether an import runs now; no menu then.
  std::function<bool()> importRunning;
};

class GameRestore {
 public:
  GameRestore(GameRestorePorts ports, ImportView& view, GameRestoreSetup setup);

  // At start-up, after the installation check: when the last import (or
  // restore) did not finish, rebuilds fifa.fat for the archive as it is
  // and says so in one message.
  void RepairAtStartUp();

  // The menu of slot i, at `at` in the window (a right click), or under
  // the slot when opened from the keyboard (nothing).
  void OnSlotMenu(int slot, std::optional<WindowPoint> at);

  // A tick of timer `id`; ticks of other timers are not this one's.
  void OnTimer(int id);

  RestoreStage stage() const { return stage_; }

 private:
  void RemoveTexture(const std::string& boot);
  // Asks, then starts the restore of `boots` (empty: all).
  void StartRestore(std::vector<std::string> boots, const std::string& question);
  void TickStoring();
  void TickRebuilding();
  void Finish();
  void Fail(const std::string& message);
  bool Ask(const std::string& question);
  void Error(const std::string& message);

  GameRestorePorts ports_;
  ImportView& view_;
  GameRestoreSetup setup_;
  RestoreStage stage_ = RestoreStage::Idle;
  std::unique_ptr<RestoreRun> run_;
  RunLog log_;
};

}  // namespace tarvex
