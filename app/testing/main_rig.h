// MainController and its world for tests: fakes of every view and port, and an
// installation with all required files.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_controller.h"
#include "formats/big/big_builder.h"
#include "index/synthetic_game.h"
#include "runs/package_template.h"
#include "runs/testing/fake_family_tools.h"
#include "layout/game_files.h"
#include "platform/testing/fake_ports.h"
#include "platform/testing/fake_taskbar.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/port_recorders.h"
#include "workspace/testing/fake_workspace_view.h"

namespace tarvex {

inline const std::string kRigRoot = "C:\\Games\\FIFA 10\\";
inline const std::string kRigTool = GameFiles::OfGameRoot(kRigRoot).ToolFolder();

class FakeMainView final : public MainView, public RunView {
 public:
  std::map<int, ButtonPicture> pictures;
  std::map<int, Rgb> links;
  std::vector<std::string> calls;  // drags, minimise, end
  std::vector<std::string> statuses;
  bool enabled = true;

  void ShowButtonPicture(int id, ButtonPicture p) override { pictures[id] = p; }
  void SetLinkColour(int index, Rgb c) override { links[index] = c; }
  void StartWindowDrag() override { calls.push_back("drag"); }
  void Minimise() override { calls.push_back("minimise"); }
  void EndProgram() override { calls.push_back("end"); }
  void SetStatus(const std::string& t) override { statuses.push_back(t); }
  void SetWindowEnabled(bool e) override { enabled = e; }
};

class FakePlayerView final : public PlayerPanelView {
 public:
  std::vector<std::string> names;
  std::string searchText = kPlayerSearchPrompt;
  void SetNames(const std::vector<std::string>& n) override { names = n; }
  void SelectName(int) override {}
  void SetIdLine(const std::string&) override {}
  void SetResults(const std::vector<std::string>&) override {}
  void SetResultExtentFor(const std::string&) override {}
  void SetSearchText(const std::string& t) override { searchText = t; }
};

class FakeBannerView final : public BannerStripView {
 public:
  int draws = 0;
  void SetSize(int, int) override {}
  void SetHandCursor(bool) override {}
  void DrawFade(const PictureRef&, const PictureRef&, int) override { ++draws; }
};

// Every about box window made, with what happened to it.
struct AboutWindows {
  struct Window {
    std::string title;
    bool shown = false, closed = false;
  };
  std::vector<std::shared_ptr<Window>> made;
};

class FakeAboutView final : public AboutView {
 public:
  explicit FakeAboutView(std::shared_ptr<AboutWindows::Window> w) : w_(std::move(w)) {}
  void SetTitle(const std::string& t) override { w_->title = t; }
  void SetVersion(const std::string&) override {}
  void SetBuild(const std::string&) override {}
  void Show() override { w_->shown = true; }
  void Close() override { w_->closed = true; }

 private:
  std::shared_ptr<AboutWindows::Window> w_;
};

// Whether the taskbar was given the progress of one run: from nothing done
// to all of it, never going back, through at least one step between, and
// then cleared, as its last call.
inline ::testing::AssertionResult ProgressedThenCleared(const FakeTaskbar& taskbar) {
  const std::vector<FakeTaskbar::Call> progress = taskbar.Progress();
  if (progress.size() < 3) return ::testing::AssertionFailure() << progress.size() << " progress calls";
  if (progress.front().done != 0) return ::testing::AssertionFailure() << "began at " << progress.front().done;
  if (progress.back().done != progress.back().total || progress.back().total == 0)
    return ::testing::AssertionFailure() << "ended at " << progress.back().done << " of " << progress.back().total;
  bool between = false;
  for (std::size_t k = 1; k < progress.size(); ++k) {
    const FakeTaskbar::Call& a = progress[k - 1];
    const FakeTaskbar::Call& b = progress[k];
    // a.done / a.total <= b.done / b.total, in whole numbers.
    if (a.done * b.total > b.done * a.total)
      return ::testing::AssertionFailure() << "went back from " << a.done << " of " << a.total << " to " << b.done
                                           << " of " << b.total;
    between = between || (b.done > 0 && b.done < b.total);
  }
  if (!between) return ::testing::AssertionFailure() << "no step between nothing and all";
  if (taskbar.calls.back().kind != FakeTaskbar::Kind::Clear) return ::testing::AssertionFailure() << "not cleared last";
  return ::testing::AssertionSuccess();
}

// MainController with every port and view faked; the family tools do their
// work on the in-memory game (runs/testing/fake_family_tools.h); the
// import's quick build is a stand-in that always succeeds unless
// `quickBuild` is emptied (then the real index engine runs on the
// in-memory game).
struct MainRig {
  explicit MainRig(const std::string& tool = kRigTool) : toolFolder(tool) {
    const GameFiles files{kRigRoot, kRigTool};
    for (const auto& file : files.RequiredFiles()) fs.PutText(file, "x");
    fs.Put(files.TemplatePath(), *BuildPackageTemplate());
    fs.Put(files.ArchivePath(), synth::MakeArchive({}));
    fs.Put(files.IndexPath(), synth::MakeFatIndex({{4, "zdata_04.big"}}, {}));
    processes.onStart = WorkingFamilyTools(fs);
    fs.AddFolder(files.BootsFolder());
    fs.AddFolder(files.TextureFolder());
  }
  MainController& controller() {
    if (!built)
      built = std::make_unique<MainController>(
          MainPorts{fs, dialogs, processes, shell, decoder, timers, clock, instance, menus, taskbar, {}},
          MainViews{view, wsView, view, playerView, leftBanner, rightBanner,
                    [this]() -> std::unique_ptr<AboutView> {
                      about.made.push_back(std::make_shared<AboutWindows::Window>());
                      return std::make_unique<FakeAboutView>(about.made.back());
                    }},
          toolFolder, quickBuild);
    return *built;
  }

  // Clicks IMPORT and ticks the stage timers, `msPerTick` apart, as the
  // window would, until none is on. False when the import never ended.
  bool Import(std::uint64_t msPerTick = 1, int maxTicks = 100) {
    controller().OnButtonClick(kImportButton);
    for (int ticks = 0; ticks < maxTicks; ++ticks) {
      int on = 0;
      for (int id : kStageTimers)
        if (timers.IsRunning(id)) on = id;
      if (on == 0) return true;
      clock.now += msPerTick;
      controller().OnTimer(on);
    }
    return false;
  }

  std::string toolFolder;
  MemoryFileSystem fs;
  DialogRecorder dialogs;
  FakeProcesses processes;
  ShellRecorder shell;
  FakePictureDecoder decoder{fs};
  TimerRecorder timers;
  ManualClock clock;
  FakeInstanceGuard instance;
  MenuRecorder menus;
  FakeTaskbar taskbar;
  FakeMainView view;
  FakeWorkspaceView wsView;
  FakePlayerView playerView;
  FakeBannerView leftBanner, rightBanner;
  AboutWindows about;
  QuickBuildFn quickBuild = [](const std::string& archive, const IndexedTable&) -> Result<QuickBuildReport> {
    QuickBuildReport report;
    report.archive = archive;
    return report;
  };
  std::unique_ptr<MainController> built;
};

}  // namespace tarvex
