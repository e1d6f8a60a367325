// The slot menu: what can be done for one slot's boot, each item asking
// first. The window forwards a right click on slot i (or the context-menu
// key on a focused slot, or on the boot list for the slot of the selected
// boot) to OnSlotMenu. The menu offers, each item enabled only when it can
// do something:
//   "Remove the picked texture"         texture\B.png exists
//   "Put the game's own texture back"   an original of B's package is kept
//   "Put all the game's own boots back" any original is kept, or any entry
//                                       Tarvex added is listed
//   "Save the game's texture as…"       zdata_04.big has B's package: its
//                                       texture (the game's own or an
//                                       imported one) as a PNG file,
//                                       "B.png" proposed in the save dialog
//   "Save all the game's boots to a folder…"  always: every boot the game
//                                       has, B.png each, into the folder
//                                       chosen (runs/export_run.h; pictures
//                                       there are replaced only when the
//                                       user says yes)
// A restore, once confirmed, is a run of the driver (runs/restore_run.h);
// the slots then show what the game has. So is the saving of all boots.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/timers.h"
#include "layout/game_files.h"
#include "runs/run_driver.h"
#include "workspace/workspace.h"

namespace tarvex {

inline constexpr const char* kRemoveTextureItem = "Remove the picked texture";
inline constexpr const char* kRestoreBootItem = "Put the game's own texture back";
inline constexpr const char* kRestoreAllItem = "Put all the game's own boots back";
inline constexpr const char* kSaveTextureItem = "Save the game's texture as…";
inline constexpr const char* kSaveAllItem = "Save all the game's boots to a folder…";
// The save dialog's title and filter, and the folder dialog's title.
std::string SaveTextureTitle(const std::string& boot);
inline constexpr const char* kPngFilterName = "PNG picture (*.png)";
inline constexpr const char* kSaveAllTitle = "Save all the game's boots to a folder";
// The game's texture could not be saved: why.
std::string GameTextureNotSavedText(const std::string& boot, const Error& error);

// The questions the menu's items ask.
std::string ConfirmRemoveText(const std::string& boot);
std::string ConfirmRestoreText(const std::string& boot);
// The picked texture could not be deleted: the system's words and what to
// do.
std::string TextureNotRemovedText(const std::string& boot, const Error& error);
inline constexpr const char* kConfirmRestoreAllText =
    "Do you want to PUT BACK all the game's own boots ? The boots Tarvex added are taken out of zdata_04.big, "
    "and the picked textures of the boots put back are removed.";

struct SlotMenuPorts {
  FileSystem& fs;
  Dialogs& dialogs;
  PopupMenus& menus;
};

struct SlotMenuSetup {
  GameFiles paths;
  Workspace* workspace = nullptr;
  RunDriver* runs = nullptr;  // no menu while it runs
  // The installation check (false: the program is ending).
  std::function<bool()> checkInstallation;
};

class SlotMenu {
 public:
  SlotMenu(SlotMenuPorts ports, SlotMenuSetup setup);

  // The menu of slot i, at `at` in the window (a right click), or under
  // the slot when opened from the keyboard (nothing).
  void OnSlotMenu(int slot, std::optional<WindowPoint> at);


 private:
  void RemoveTexture(const std::string& boot);
  // Asks, then starts the restore of `boots` (empty: all).
  void AskRestore(std::vector<std::string> boots, const std::string& question);
  bool Ask(const std::string& question);
  void SaveTexture(const std::string& boot);
  void SaveAll();

  SlotMenuPorts ports_;
  SlotMenuSetup setup_;
};

}  // namespace tarvex
