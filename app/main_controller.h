// MainController, the main window's controller: start-up, the installation
// check, the command bar (hover, restore, dispatch by command id), the window
// drag, the link labels and VIEW. It owns the main window's shared state
// and composes the boot workspace, the import pipeline, the player panel,
// the banner strips and the about box.
//
// The window code forwards events:
//   created                          -> Load()
//   pointer over image button id     -> OnButtonHover(id)
//   pointer over a free spot         -> OnBackgroundMove()
//   mouse button down                -> OnMouseDown(button, onFreeSpot)
//   click on image button id         -> OnButtonClick(id)
//   pointer over / click on link i   -> OnLinkHover(i) / OnLinkClick(i)
//   any timer tick                   -> OnTimer(id)
//   boot list selection, slot click  -> workspace().OnBootSelected / OnSlotClick
//   right click on slot i            -> OnSlotMenu(i, point)
//   context-menu key, Shift+F10      -> OnContextMenuKey(focused control)
//   player panel events              -> players().On...
//   Tab, Space, Enter, the arrows    -> OnKey(focused control, key, shift, stroke)
//   a control takes the focus        -> OnFocus(control, restored)
//   the window is activated          -> FocusToRestore()
//   files dropped on the window      -> OnFilesDropped(slot or -1, paths)
//   click on the right banner strip  -> banners().OnRightClick()
//   about box logo click / closed    -> about().current()->OnLogoClicked, about().Closed()
// and implements the views in MainViews.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "about/about_box.h"
#include "app/game_restore.h"
#include "app/main_view.h"
#include "banners/banner_strip.h"
#include "formats/pictures/picture_header.h"
#include "import/import_pipeline.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/menus.h"
#include "platform/pictures.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/timers.h"
#include "players/player_panel.h"
#include "workspace/workspace.h"

namespace tarvex {

inline constexpr const char* kAlreadyRunningText = "Already running !";
inline constexpr const char* kReinstallText = "Missing files ! Please re-install !";

enum class MouseButton { Left, Right, Middle };

struct MainPorts {
  FileSystem& fs;
  Dialogs& dialogs;
  Processes& processes;
  Shell& shell;
  PictureDecoder& decoder;
  Timers& timers;
  Clock& clock;
  InstanceGuard& instance;
  PopupMenus& menus;
};

struct MainViews {
  MainView& window;
  WorkspaceView& workspace;
  ImportView& import;
  PlayerPanelView& players;
  BannerStripView& leftBanner;
  BannerStripView& rightBanner;
  AboutBoxSlot::ViewFactory makeAboutView;  // a fresh about box window
};

class MainController {
 public:
  // Without `quickBuild` the import runs the index engine on the game's
  // data folder.
  MainController(MainPorts ports, MainViews views, std::string toolFolder, QuickBuildFn quickBuild = {});

  // Start-up. Each step handles its own errors and the next one follows; a
  // fault (an exception) stops start-up and goes on to the caller. The
  // window code shows the window afterwards unless ended() (a second
  // instance or a missing file ended the program).
  void Load();
  // The installation check: true when all required files are there;
  // otherwise the user is told and the program ends (false).
  bool CheckInstallation();

  // A button keeps its hover picture until the pointer is over a free spot
  // of the background (OnBackgroundMove), also when it moves straight onto
  // another control.
  void OnButtonHover(int id);
  void OnBackgroundMove();
  void OnMouseDown(MouseButton button, bool onFreeSpot);
  void OnButtonClick(int id);
  void OnLinkHover(int index);
  void OnLinkClick(int index);
  void OnTimer(int id);

  // VIEW: opens zdata_04.big in the archive viewer.
  void View();

  // Keyboard. Tab and Shift+Tab move through kTabOrder (from the window
  // itself to the first or last control); the arrow keys move between the
  // page's slots (seven to a row). Space or Enter on a focused command runs
  // it as a click does, and on the focused slot picks its texture as a
  // click does: once, when the key that was pressed there is released. The
  // keyboard's repeats of a held key, and a release whose press went
  // elsewhere (to a message box that it answered), do nothing. Other keys
  // are the controls' own.
  KeyOutcome OnKey(Focus focused, Key key, bool shift, KeyStroke stroke);
  // The slot that has the focus when the page of slots has it.
  int focusedSlot() const { return focusedSlot_; }
  // A control took the focus; `restored` when the window gave it back after
  // a message box or a switch to another program. The search field empties
  // itself only when the user brings the focus to it.
  void OnFocus(Focus control, bool restored);
  // The control that had the focus when the window was left (the boot list
  // before any had it).
  Focus FocusToRestore() const { return lastFocus_ == Focus::None ? Focus::BootList : lastFocus_; }
  // Files dropped from the file browser on slot `slot` (-1: anywhere else):
  // one PNG or BMP file on a slot is taken as if picked in the open dialog;
  // anything else, and every drop while an import runs, is refused (false)
  // with one message saying why (Workspace::OnFilesDropped).
  bool OnFilesDropped(int slot, const std::vector<std::string>& paths);
  // The slot menu of slot i, opened by a right click at `at`.
  void OnSlotMenu(int slot, WindowPoint at);
  // The context-menu key (or Shift+F10) on a focused control: on a slot,
  // its menu; on the boot list, the slot menu of the selected boot, whose
  // slot is the page's first. False when the control has no menu of ours.
  bool OnContextMenuKey(Focus focused);

  Workspace& workspace() { return workspace_; }
  ImportPipeline& import() { return import_; }
  GameRestore& restore() { return restore_; }
  PlayerPanel& players() { return players_; }
  BannerStrips& banners() { return banners_; }
  AboutBoxSlot& about() { return about_; }
  bool ended() const { return ended_; }

  // Main-window state.
  const std::string& gameRoot() const { return gameRoot_; }
  const std::string& toolFolder() const { return toolFolder_; }
  const std::string& version() const { return version_; }
  const std::string& buildDate() const { return buildDate_; }
  const Bytes& packageTemplate() const { return packageTemplate_; }  // temp.btm as read at start-up

 private:
  void PrepareCommandBar();
  void Close();
  void End();
  static bool IsButton(int id);

  MainPorts ports_;
  MainViews views_;
  std::string toolFolder_;
  std::string gameRoot_, version_, buildDate_;
  Bytes packageTemplate_;
  bool ended_ = false;
  std::vector<int> hoveredButtons_;
  std::vector<int> hoveredLinks_;
  Focus lastFocus_ = Focus::None;
  int focusedSlot_ = 0;
  // The Space or Enter pressed on a command or slot and not yet released.
  struct HeldKey {
    Focus focus;
    Key key;
  };
  std::optional<HeldKey> held_;
  ClockSeededRandom random_;
  // Every banner picture is checked by its header before the decoder sees
  // it; textures are read as the packer reads them (the workspace).
  HeaderCheckedPictureDecoder decoder_;
  GameTextures gameTextures_;
  Workspace workspace_;
  ImportPipeline import_;
  GameRestore restore_;
  PlayerPanel players_;
  BannerStrips banners_;
  AboutBoxSlot about_;
};

}  // namespace tarvex
