// MainController, the main window's controller and the window's one way in:
// start-up, the installation check, the command bar (hover, restore,
// dispatch by command id), the window drag, the link labels and VIEW. It
// owns the main window's shared state and composes one controller per
// feature: the boot workspace, the import pipeline, the game restore, the
// player panel, the banner strips, the about box and the keyboard and focus
// model (app/keyboard_focus.h). Each event goes to the one that handles it.
//
// The window code forwards every event here, and nowhere else:
//   created                          -> Load()
//   pointer over image button id     -> OnButtonHover(id)
//   pointer over a free spot         -> OnBackgroundMove()
//   mouse button down                -> OnMouseDown(button, onFreeSpot)
//   click on image button id         -> OnButtonClick(id)
//   pointer over / click on link i   -> OnLinkHover(i) / OnLinkClick(i)
//   any timer tick                   -> OnTimer(id)
//   boot list selection              -> OnBootSelected(position)
//   click on slot i                  -> OnSlotClick(i)
//   right click on slot i            -> OnSlotMenu(i, point)
//   context-menu key, Shift+F10      -> OnContextMenuKey(focused control)
//   name chosen in the name selector -> OnPlayerNameChosen(index)
//   character typed in the search    -> OnPlayerSearchKey(code, field text)
//   click on a search result         -> OnPlayerResultClicked(index)
//   Tab, Space, Enter, the arrows    -> OnKey(focused control, key, shift, stroke)
//   a control takes the focus        -> OnFocus(control, restored)
//   the window is activated          -> FocusToRestore(), focusedSlot()
//   files dropped on the window      -> OnFilesDropped(slot or -1, paths)
//   click on the right banner strip  -> OnRightBannerClick()
//   about box logo click / closed    -> OnAboutLogoClicked(logo) / OnAboutClosed()
// and implements the views in MainViews.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "about/about_box.h"
#include "app/keyboard_focus.h"
#include "app/slot_menu.h"
#include "app/main_view.h"
#include "banners/banner_strip.h"
#include "formats/pictures/picture_header.h"
#include "runs/run_driver.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/menus.h"
#include "platform/pictures.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/taskbar.h"
#include "platform/timers.h"
#include "players/player_panel.h"
#include "workspace/workspace.h"

namespace tarvex {

inline constexpr const char* kAlreadyRunningText = "Already running !";
// What the log adds: one copy of Tarvex runs at a time, whichever game
// folder it was started from.
inline constexpr const char* kAlreadyRunningLogLine =
    "another copy of Tarvex is running, from this game folder or from another one (one copy runs at a time, "
    "whatever the game); this copy ends";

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
  Taskbar& taskbar;  // the runs' progress on the window's button
  // How id.txt reads: the system's ANSI code page and its rules of letter
  // case and order on Windows; code page 1252 and the tables' without.
  PlayerText playerText = {};
};

struct MainViews {
  MainView& window;
  WorkspaceView& workspace;
  RunView& runs;
  PlayerPanelView& players;
  BannerStripView& leftBanner;
  BannerStripView& rightBanner;
  AboutBoxSlot::ViewFactory makeAboutView;  // a fresh about box window
};

// The status line as the runs and start-up set it, with its text; the
// runs' progress goes to the taskbar button.
class StatusLine final : public RunView {
 public:
  StatusLine(RunView& window, Taskbar& taskbar) : window_(window), taskbar_(taskbar) {}
  void SetStatus(const std::string& text) override {
    text_ = text;
    window_.SetStatus(text);
  }
  void SetWindowEnabled(bool enabled) override { window_.SetWindowEnabled(enabled); }
  void SetProgress(std::uint64_t done, std::uint64_t total) override { taskbar_.SetProgress(done, total); }
  void ShowProgressFailed() override { taskbar_.ShowError(); }
  void ClearProgress() override { taskbar_.Clear(); }
  const std::string& text() const { return text_; }

 private:
  RunView& window_;
  Taskbar& taskbar_;
  std::string text_ = kInitialStatusText;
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

  // The boot list's selection and a click on slot i (the workspace).
  void OnBootSelected(int position);
  void OnSlotClick(int slot);

  // The player panel: a name chosen, a character typed in the search field
  // (with the field's text after it), a search result clicked.
  void OnPlayerNameChosen(int index);
  void OnPlayerSearchKey(int charCode, const std::string& fieldText);
  void OnPlayerResultClicked(int index);

  // A click on the right banner strip opens its banner's link.
  void OnRightBannerClick();

  // The about box: a logo clicked; the box closed with its close box.
  void OnAboutLogoClicked(AboutLogo logo);
  void OnAboutClosed();

  // Keyboard and focus (KeyboardFocus). Space or Enter let go on a command
  // runs it as OnButtonClick does, on the page of slots it picks the
  // focused slot's texture as OnSlotClick does.
  KeyOutcome OnKey(Focus focused, Key key, bool shift, KeyStroke stroke);
  // The slot that has the focus when the page of slots has it.
  int focusedSlot() const { return keyboard_.focusedSlot(); }
  int focusedLink() const { return keyboard_.focusedLink(); }
  // A control took the focus; `restored` when the window gave it back after
  // a message box or a switch to another program. The search field empties
  // itself only when the user brings the focus to it.
  void OnFocus(Focus control, bool restored);
  // The control that had the focus when the window was left (the boot list
  // before any had it).
  Focus FocusToRestore() const { return keyboard_.FocusToRestore(); }
  // Files dropped from the file browser on slot `slot` (-1: anywhere else):
  // one PNG or BMP file on a slot is taken as if picked in the open dialog;
  // several files, a folder or a file elsewhere go by their names; every
  // drop while an import runs is refused with one message saying why
  // (Workspace::OnFilesDropped). False when nothing was taken.
  bool OnFilesDropped(int slot, const std::vector<std::string>& paths);
  // The slot menu of slot i, opened by a right click at `at`.
  void OnSlotMenu(int slot, WindowPoint at);
  // The context-menu key (or Shift+F10) on a focused control: on a slot,
  // its menu; on the boot list, the slot menu of the selected boot, whose
  // slot is the page's first. False when the control has no menu of ours.
  bool OnContextMenuKey(Focus focused);

  const Workspace& workspace() const { return workspace_; }
  // The import and the restore, and whether one is under way.
  RunDriver& runs() { return runs_; }
  bool ended() const { return ended_; }

  // Main-window state.
  const std::string& gameRoot() const { return gameRoot_; }
  const std::string& toolFolder() const { return toolFolder_; }
  const std::string& version() const { return version_; }
  const std::string& buildDate() const { return buildDate_; }
  const Bytes& packageTemplate() const { return packageTemplate_; }  // temp.btm as read at start-up

 private:
  void PrepareCommandBar();
  // The count of textures waiting for boots outside the list, in the status
  // line at start-up; kept up to date while the status line still shows it
  // (a run's status stays).
  void ShowTexturesNotListed(bool atStartUp);
  void Close();
  void End();
  static bool IsButton(int id);

  MainPorts ports_;
  MainViews views_;
  std::string toolFolder_;
  std::string gameRoot_, version_, buildDate_;
  GameFiles files_;  // the game's and the tool folder's paths
  Bytes packageTemplate_;
  bool ended_ = false;
  std::vector<int> hoveredButtons_;
  std::vector<int> hoveredLinks_;
  ClockSeededRandom random_;
  // Every banner picture is checked by its header before the decoder sees
  // it; textures are read as the packer reads them (the workspace).
  HeaderCheckedPictureDecoder decoder_;
  GameTextures gameTextures_;
  Workspace workspace_;
  StatusLine status_;
  std::string notListedShown_;  // the count's text while the status line shows it
  RunDriver runs_;
  SlotMenu slotMenu_;
  PlayerPanel players_;
  BannerStrips banners_;
  AboutBoxSlot about_;
  KeyboardFocus keyboard_;
};

}  // namespace tarvex
