#include "app/main_controller.h"

#include <algorithm>
#include <string_view>

#include "base/link_settings.h"
#include "runs/game_door.h"
#include "runs/import_run.h"
#include "runs/tool_launches.h"
#include "workspace/intake.h"
#include "layout/game_files.h"

namespace tarvex {

namespace {

constexpr const char* kVersion = "1.0";
constexpr const char* kBuildDate = "October 11th 2009";

}  // namespace

MainController::MainController(MainPorts ports, MainViews views, std::string toolFolder, QuickBuildFn quickBuild)
    : ports_(ports),
      views_(std::move(views)),
      toolFolder_(std::move(toolFolder)),
      gameRoot_(GameRootOfToolFolder(toolFolder_).value_or("")),
      files_{gameRoot_, toolFolder_},
      random_(ports.clock),
      decoder_(ports.fs, ports.decoder),
      gameTextures_(ports.fs, files_.ArchivePath()),
      // A restore rewrites the game's textures and removes picked ones as
      // an import does: no pick or drop lands while either runs.
      workspace_({ports.fs, ports.dialogs, &gameTextures_,
                  [this] { return runs_.Busy(); },
                  // A refusal while a run is under way is a line of that run;
                  // each line of the message a line of the log, so that
                  // every file not taken is one.
                  [this](const std::string& what, const std::string& message) {
                    if (!runs_.Busy()) runs_.log().Begin(what);
                    std::size_t start = 0;
                    for (bool first = true; start <= message.size(); first = false) {
                      std::size_t end = message.find('\n', start);
                      if (end == std::string::npos) end = message.size();
                      const std::string line = message.substr(start, end - start);
                      if (!line.empty()) runs_.log().Line(first ? "refused: " + line : line);
                      start = end + 1;
                    }
                  }},
                 views_.workspace, toolFolder_),
      status_(views_.runs, ports.taskbar),
      runs_({ports.fs, ports.processes, ports.dialogs, ports.timers, ports.clock}, status_,
            RunSetup{files_, FrontDoor::Window, &workspace_.bootList(), &packageTemplate_,
                     [this] { return CheckInstallation(); }, std::move(quickBuild),
                     // The archive and the texture files changed: the slots
                     // show them as they are now.
                     [this] { workspace_.RedrawSlots(); },
                     // Their packages were made from these texture files.
                     [this](const std::vector<std::string>& boots) { workspace_.Imported(boots); }}),
      slotMenu_({ports.fs, ports.dialogs, ports.menus},
                SlotMenuSetup{files_, &workspace_, &runs_, [this] { return CheckInstallation(); }}),
      players_(views_.players, ports.fs, ports.dialogs, toolFolder_, [this] { return CheckInstallation(); },
               ports.playerText),
      banners_(views_.leftBanner, views_.rightBanner, ports.fs, decoder_, ports.timers, ports.shell, random_,
               gameRoot_, toolFolder_),
      about_(ports.shell, views_.makeAboutView),
      keyboard_({[this](int command) { OnButtonClick(command); }, [this](int slot) { OnSlotClick(slot); },
                 [this](int link) { OnLinkClick(link); }}) {}

void MainController::Load() {
  version_ = kVersion;
  buildDate_ = kBuildDate;
  if (ports_.instance.AnotherIsRunning()) {
    // The running instance is left as it is: not raised, not restored. The
    // claim is one for every game folder: the log of this one says so.
    runs_.log().Begin("start");
    runs_.log().Line(std::string("shown: ") + kAlreadyRunningText);
    runs_.log().Line(kAlreadyRunningLogLine);
    ports_.dialogs.Message(kAlreadyRunningText, MessageIcon::Error, MessageButtons::Ok);
    End();
    return;
  }
  // The installation check, then the repair of a run that did not finish:
  // either may end the program.
  if (!OpenGame(runs_, GameEntry{}).ready) {
    End();
    return;
  }
  workspace_.SetTextureSize(kBootTextureSide, kBootTextureSide);
  workspace_.FillDefaults();
  ShowTexturesNotListed(true);
  // A template that cannot be read stays empty; IMPORT then says so.
  if (auto bytes = ports_.fs.ReadFile(files_.TemplatePath()))
    packageTemplate_ = std::move(*bytes);
  PrepareCommandBar();
  banners_.Start();
}

bool MainController::CheckInstallation() {
  if (ended_) return false;
  if (tarvex::CheckInstallation(runs_, GameEntry{})) return true;
  End();
  return false;
}

void MainController::End() {
  ended_ = true;
  views_.window.EndProgram();
}

bool MainController::IsButton(int id) {
  return std::any_of(kImageButtons.begin(), kImageButtons.end(), [id](const ImageButton& b) { return b.id == id; });
}

void MainController::PrepareCommandBar() {
  for (const ImageButton& b : kImageButtons) views_.window.ShowButtonPicture(b.id, ButtonPicture::Normal);
  for (int i = 0; i < kLinkCount; ++i) views_.window.SetLinkColour(i, kLinkNormal);
  hoveredButtons_.clear();
  hoveredLinks_.clear();
}

void MainController::ShowTexturesNotListed(bool atStartUp) {
  // IMPORT takes only the list's boots: textures waiting for others are
  // counted where the player looks before importing.
  if (!atStartUp && (notListedShown_.empty() || status_.text() != notListedShown_)) return;
  const std::size_t waiting = workspace_.TexturesNotListed();
  if (waiting == 0 && notListedShown_.empty()) return;
  notListedShown_ = waiting ? TexturesNotListedText(waiting) : std::string();
  status_.SetStatus(waiting ? notListedShown_ : std::string(kInitialStatusText));
}

void MainController::OnButtonHover(int id) {
  if (ended_ || !IsButton(id)) return;
  views_.window.ShowButtonPicture(id, ButtonPicture::Hover);
  if (std::find(hoveredButtons_.begin(), hoveredButtons_.end(), id) == hoveredButtons_.end())
    hoveredButtons_.push_back(id);
}

void MainController::OnLinkHover(int index) {
  if (ended_ || index < 0 || index >= kLinkCount) return;
  views_.window.SetLinkColour(index, kLinkHover);
  if (std::find(hoveredLinks_.begin(), hoveredLinks_.end(), index) == hoveredLinks_.end())
    hoveredLinks_.push_back(index);
}

void MainController::OnBackgroundMove() {
  if (!CheckInstallation()) return;
  // Only what shows its hover state needs its normal look back.
  for (int id : hoveredButtons_) views_.window.ShowButtonPicture(id, ButtonPicture::Normal);
  for (int index : hoveredLinks_) views_.window.SetLinkColour(index, kLinkNormal);
  hoveredButtons_.clear();
  hoveredLinks_.clear();
}

void MainController::OnMouseDown(MouseButton button, bool onFreeSpot) {
  if (ended_) return;
  if (button == MouseButton::Left && onFreeSpot) views_.window.StartWindowDrag();
}

void MainController::OnButtonClick(int id) {
  if (ended_) return;
  switch (id) {
    case kCloseButton: Close(); break;
    case kImportButton: StartImport(runs_); break;
    case kViewButton: View(); break;
    case kBootIdButton: players_.Load(); break;
    case kAddButton:
      workspace_.Add();
      ShowTexturesNotListed(false);
      break;
    case kResetButton:
      workspace_.Reset();
      ShowTexturesNotListed(false);
      break;
    case kClearButton:
      workspace_.Clear();
      ShowTexturesNotListed(false);
      break;
    case kMinimiseButton: views_.window.Minimise(); break;
    default: break;
  }
}

void MainController::Close() {
  about_.Close();
  End();
}

void MainController::View() {
  if (!CheckInstallation()) return;
  const ToolCommand view = ViewCommand(gameRoot_);
  ports_.shell.Open(view.program, ArgumentText(view, [&](const std::string& p) { return ports_.processes.ShortPath(p); }),
                    view.folder, view.show);
}

void MainController::OnBootSelected(int position) { workspace_.OnBootSelected(position); }

void MainController::OnSlotClick(int slot) {
  workspace_.OnSlotClick(slot);
  ShowTexturesNotListed(false);  // several files picked may add boots
}

void MainController::OnPlayerNameChosen(int index) { players_.OnNameChosen(index); }

void MainController::OnPlayerSearchKey(int charCode, const std::string& fieldText) {
  players_.OnSearchKey(charCode, fieldText);
}

void MainController::OnPlayerResultClicked(int index) { players_.OnResultClicked(index); }

void MainController::OnRightBannerClick() { banners_.OnRightClick(); }

void MainController::OnAboutLogoClicked(AboutLogo logo) {
  if (AboutBox* box = about_.current()) box->OnLogoClicked(logo);
}

void MainController::OnAboutClosed() { about_.Closed(); }

KeyOutcome MainController::OnKey(Focus focused, Key key, bool shift, KeyStroke stroke) {
  if (ended_) return {};
  return keyboard_.OnKey(focused, key, shift, stroke);
}

void MainController::OnFocus(Focus control, bool restored) {
  if (ended_) return;
  keyboard_.OnFocus(control);
  if (control == Focus::Search && !restored) players_.OnSearchFocus();
}

bool MainController::OnFilesDropped(int slot, const std::vector<std::string>& paths) {
  if (ended_) return false;
  const bool taken = workspace_.OnFilesDropped(slot, paths);
  ShowTexturesNotListed(false);
  return taken;
}

void MainController::OnSlotMenu(int slot, WindowPoint at) {
  if (ended_) return;
  slotMenu_.OnSlotMenu(slot, at);
}

bool MainController::OnContextMenuKey(Focus focused) {
  if (ended_) return false;
  if (focused == Focus::Slots) {
    slotMenu_.OnSlotMenu(keyboard_.focusedSlot(), std::nullopt);
  } else if (focused == Focus::BootList) {
    // The selected boot stands in the page's first slot.
    slotMenu_.OnSlotMenu(0, std::nullopt);
  } else {
    return false;
  }
  return true;
}

namespace {

// A folder as one quoted argument of a program's argument text: the game's
// folder may hold blanks ("FIFA 10"). Its last backslash is doubled, so
// that it does not escape the closing quote; a drive's root keeps it.
std::string QuotedFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') folder.pop_back();
  if (!folder.empty() && folder.back() == '\\') folder += '\\';
  return "\"" + folder + "\"";
}

}  // namespace

void MainController::OnLinkClick(int index) {
  if (ended_) return;
  switch (index) {
    case kRootLink:
      ports_.shell.Open("explorer.exe", " " + QuotedFolder(gameRoot_), gameRoot_, ShowMode::Normal);
      break;
    case kDataLink: {
      const std::string data = files_.DataFolderSlash();
      ports_.shell.Open("explorer.exe", " " + QuotedFolder(data), data, ShowMode::Normal);
      break;
    }
    case kHelpLink: {
      const std::string guide = files_.GuidePath();
      if (ports_.fs.IsPlainFile(guide))
        ports_.shell.Open(guide, "", files_.FamilyToolFolder(), ShowMode::Normal);
      else
        ports_.shell.Open("notepad.exe", std::string(" \"") + kReadmeName + "\"", toolFolder_, ShowMode::Normal);
      break;
    }
    case kHomeLink: ports_.shell.Open(HomePageAddress, "", toolFolder_, ShowMode::Normal); break;
    case kCommunityLink: ports_.shell.Open(CommunitySiteAddress, "", toolFolder_, ShowMode::Normal); break;
    case kAboutLink: about_.Open({kAppTitle, version_, buildDate_, toolFolder_}); break;
    default: break;
  }
}

void MainController::OnTimer(int id) {
  if (ended_) return;
  if (banners_.OnTimer(id)) return;
  runs_.OnTimer(id);
}

}  // namespace tarvex
