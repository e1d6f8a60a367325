/*
 * Connects the main window's events to the workspace, import, players, banners and about box, and
 * decides when the program ends. Load refuses a second instance, checks the installed files and
 * then prepares the window; after that the button, link, mouse and timer handlers pass events on.
 * End sets ended_, and from then on the handlers do nothing. Chk repeats the file check before
 * work such as View, and a missing file ends the program.
 */
#include "app/form1.h"

#include <algorithm>

#include "app/settings.h"
#include "import/engine_index.h"
#include "import/tool_commands.h"

namespace tarvex {

namespace {

// Runs one step; an error inside it abandons only that step, silently.
template <class F>
void RunStep(F&& step) {
  // What the step did before it threw stays done; only the rest of it is skipped.
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

std::optional<std::string> GameRootFromToolFolder(const std::string& toolFolder) {
  // The ten characters cut are as long as "QUOR\BOOT\": "C:\Games\FIFA 10\QUOR\BOOT" gives
  // "C:\Games\FIFA 10\". Only the length is checked, not the folder names. The result keeps its
  // trailing backslash, which callers rely on when they append names.
  const std::string withSlash = toolFolder + "\\";
  if (withSlash.size() < 10) return std::nullopt;
  return withSlash.substr(0, withSlash.size() - 10);
}

// gameRoot already ends in a backslash and toolFolder does not, hence the different joins. The
// order matters to the user, as Chk reports the first missing file only.
std::vector<std::string> RequiredFiles(const std::string& gameRoot, const std::string& toolFolder) {
  return {gameRoot + "data\\fifa.fat",   gameRoot + "fifa10.exe",       gameRoot + "data\\cmn\\fifa.db",
          gameRoot + "QUOR\\fifafs.exe", gameRoot + "QUOR\\gfxpak.exe", gameRoot + "QUOR\\ea.exe",
          toolFolder + "\\id.txt",       toolFolder + "\\temp.btm"};
}

// Members are initialised in the order the class declares them, so toolFolder_ must be declared
// before lp_, and both before the members built from them; workspace_ must precede import_, which
// takes its boot list. import_ also gets the address of btmBytes_, which Load fills later. A tool
// folder too short for a game root leaves lp_ empty.
Form1::Form1(Form1Ports ports, Form1Views views, std::string toolFolder, IndexEngineFactory loadEngine)
    : ports_(ports),
      views_(std::move(views)),
      toolFolder_(std::move(toolFolder)),
      lp_(GameRootFromToolFolder(toolFolder_).value_or("")),
      random_(ports.clock),
      decoder_(ports.fs, ports.decoder),
      workspace_({ports.fs, ports.dialogs, decoder_}, views_.workspace, toolFolder_),
      import_({ports.fs, ports.processes, ports.dialogs, ports.timers, ports.clock}, views_.import,
              ImportSetup{toolFolder_, lp_, &workspace_.bootList(), &btmBytes_, [this] { return Chk(); },
                          loadEngine ? std::move(loadEngine) : EngineHostLoader(ports.fs, lp_)}),
      players_(views_.players, ports.fs, ports.dialogs, toolFolder_, [this] { return Chk(); }),
      banners_(views_.leftBanner, views_.rightBanner, ports.fs, decoder_, ports.timers, ports.shell, random_,
               lp_, toolFolder_),
      about_(ports.shell, views_.makeAboutView) {}

void Form1::Load() {
  RunStep([&] {
    vr_ = "1.0";
    build_ = "October 11th 2009";
  });
  bool another = false;
  // If the check throws, another stays false and the start goes on.
  RunStep([&] { another = ports_.instance.AnotherIsRunning(); });
  if (another) {
    RunStep([&] { ports_.dialogs.Message(kAlreadyRunningText, MessageIcon::Error, MessageButtons::Ok); });
    End();
    return;
  }
  // The steps below run only with the installation complete; temp.btm, read further down, is one
  // of the files checked.
  if (!Chk()) return;
  RunStep([&] { workspace_.SetTextureSize("256", "256"); });
  RunStep([&] { workspace_.FillDefaults(); });
  RunStep([&] {
    auto bytes = ports_.fs.ReadFile(toolFolder_ + "\\temp.btm");
    // A failed read leaves btmBytes_ as it was, and the start continues.
    if (bytes) btmBytes_ = std::move(*bytes);
  });
  RunStep([&] { PrepareCommandBar(); });
  RunStep([&] { banners_.Start(); });
}

bool Form1::Chk() {
  // Once the program is ending, the answer is false without a second round of messages.
  if (ended_) return false;
  for (const std::string& path : RequiredFiles(lp_, toolFolder_)) {
    if (ports_.fs.IsPlainFile(path)) continue;
    RunStep([&] {
      ports_.dialogs.Message("Missing " + path, MessageIcon::Error, MessageButtons::Ok);
      ports_.dialogs.Message(kReinstallText, MessageIcon::Error, MessageButtons::Ok);
    });
    // Outside the step, so the program ends even when a message box throws.
    End();
    return false;
  }
  return true;
}

void Form1::End() {
  // Set before the call, so an event handled while EndProgram runs already finds the program
  // ended.
  ended_ = true;
  views_.form.EndProgram();
}

bool Form1::IsButton(int id) {
  return std::any_of(kImageButtons.begin(), kImageButtons.end(), [id](const ImageButton& b) { return b.id == id; });
}

void Form1::PrepareCommandBar() {
  for (const ImageButton& b : kImageButtons) views_.form.ShowButtonPicture(b.id, ButtonPicture::Normal);
  for (int i = 0; i < kLinkCount; ++i) views_.form.SetLinkColour(i, kLinkNormal);
  // Everything was just drawn in its normal look, so no hover is left to undo.
  hoveredButtons_.clear();
  hoveredLinks_.clear();
}

void Form1::OnButtonHover(int id) {
  if (ended_ || !IsButton(id)) return;
  views_.form.ShowButtonPicture(id, ButtonPicture::Hover);
  // Each id is listed once however often the hover repeats, so the next background move restores
  // it once.
  if (std::find(hoveredButtons_.begin(), hoveredButtons_.end(), id) == hoveredButtons_.end())
    hoveredButtons_.push_back(id);
}

void Form1::OnLinkHover(int index) {
  if (ended_ || index < 0 || index >= kLinkCount) return;
  views_.form.SetLinkColour(index, kLinkHover);
  if (std::find(hoveredLinks_.begin(), hoveredLinks_.end(), index) == hoveredLinks_.end())
    hoveredLinks_.push_back(index);
}

void Form1::OnBackgroundMove() {
  // The files are checked on every such move, so one that has gone missing ends the program here,
  // without a click.
  if (!Chk()) return;
  // Only what shows its hover state needs its normal look back.
  for (int id : hoveredButtons_) views_.form.ShowButtonPicture(id, ButtonPicture::Normal);
  for (int index : hoveredLinks_) views_.form.SetLinkColour(index, kLinkNormal);
  hoveredButtons_.clear();
  hoveredLinks_.clear();
}

void Form1::OnMouseDown(MouseButton button, bool onFreeSpot) {
  if (ended_) return;
  if (button == MouseButton::Left && onFreeSpot) views_.form.StartWindowDrag();
}

void Form1::OnButtonClick(int id) {
  if (ended_) return;
  RunStep([&] {
    switch (id) {
      case kCloseId: Close(); break;
      case kImportId: import_.Import(); break;
      case kViewId: View(); break;
      case kBootIdId: players_.Load(); break;
      case kAddId: workspace_.Add(); break;
      case kResetId: workspace_.Reset(); break;
      case kClearId: workspace_.Clear(); break;
      case kMinimiseId: views_.form.Minimise(); break;
      default: break;
    }
  });
}

void Form1::Close() {
  // Each clean-up is its own step, so an error in closing the about box still lets the engine
  // unload, and End is reached in either case.
  RunStep([&] { about_.Close(); });
  RunStep([&] { import_.UnloadEngine(); });
  End();
}

void Form1::View() {
  // Errors thrown further down are caught by the step in OnButtonClick.
  if (!Chk()) return;
  const ToolCommand view = ViewCommand(lp_);
  ports_.shell.Open(view.program, ArgumentText(view, [&](const std::string& p) { return ports_.processes.ShortPath(p); }),
                    view.folder, view.show);
}

void Form1::OnLinkClick(int index) {
  if (ended_) return;
  RunStep([&] {
    switch (index) {
      case 0:
        ports_.shell.Open("explorer.exe", " " + lp_, lp_, ShowMode::Normal);
        break;
      case 1:
        ports_.shell.Open("explorer.exe", " " + lp_ + "data\\", lp_ + "data\\", ShowMode::Normal);
        break;
      case 2: {
        const std::string guide = lp_ + "QUOR\\Tarvex.pdf";
        // Without the guide, the readme in the tool folder is opened instead.
        if (ports_.fs.IsPlainFile(guide))
          ports_.shell.Open(guide, "", lp_ + "QUOR\\", ShowMode::Normal);
        else
          ports_.shell.Open("notepad.exe", " readme.txt", toolFolder_, ShowMode::Normal);
        break;
      }
      case 3: ports_.shell.Open(HomePageAddress, "", toolFolder_, ShowMode::Normal); break;
      case 4: ports_.shell.Open(CommunitySiteAddress, "", toolFolder_, ShowMode::Normal); break;
      case 5: about_.Open({kAppTitle, vr_, build_, toolFolder_}); break;
      default: break;
    }
  });
}

void Form1::OnTimer(int id) {
  if (ended_) return;
  // These four ids belong to the import; any other id goes to the banners.
  if (id == kTimerT1 || id == kTimerT2 || id == kTimerT3 || id == kTimerT4) {
    RunStep([&] { import_.OnTimer(id); });
    return;
  }
  RunStep([&] { banners_.OnTimer(id); });
}

}  // namespace tarvex
