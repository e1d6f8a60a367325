#include "cli/import_command.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/game_entry_printed.h"
#include "platform/system_clock.h"
#include "platform/system_files.h"
#include "platform/system_processes.h"
#include "runs/game_door.h"
#include "runs/import_run.h"
#include "runs/unattended.h"
#include "workspace/intake.h"

namespace tarvex {

namespace {

// Each status the window would show is a line.
class PrintedStatus final : public RunView {
 public:
  void SetStatus(const std::string& text) override { std::cout << text << "\n" << std::flush; }
  void SetWindowEnabled(bool) override {}
};

int Fail(const std::string& message) {
  std::cerr << "tarvex-cli: " << message << "\n";
  return 1;
}

// The items of the command line for the intake: BOOT=PICTURE for that
// boot, anything else (a picture, a package, a folder) by its files'
// names. Paths are made whole, as the intake tells a folder by the one
// above it.
std::vector<IntakeItem> IntakeItemsOf(const std::vector<std::string>& items) {
  std::vector<IntakeItem> out;
  for (const std::string& item : items) {
    if (const auto eq = item.find('='); eq != std::string::npos && IsBootNumber(item.substr(0, eq)))
      out.push_back({AbsolutePath(item.substr(eq + 1)), item.substr(0, eq)});
    else
      out.push_back({AbsolutePath(item), std::nullopt});
  }
  return out;
}

// The boots whose textures wait in texture\, in number order.
std::vector<std::string> WaitingBoots(FileSystem& fs, const GameFiles& paths) {
  std::vector<std::string> boots;
  for (const DirEntry& e : fs.List(paths.TextureFolder(), "*.png")) {
    if (e.isFolder) continue;
    if (auto boot = BootOfTextureName(e.name)) boots.push_back(*boot);
  }
  std::sort(boots.begin(), boots.end(), [](const std::string& a, const std::string& b) {
    return *WholeNumberOf(a) < *WholeNumberOf(b);
  });
  return boots;
}

}  // namespace

int RunImportCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "import") return -1;
  if (args.size() < 2 || args[1].empty()) return 2;
  // The tools work in the boots folder: every path they are given is whole.
  std::string root = AbsolutePath(args[1]);
  std::size_t next = 2;
  std::string toolsFolder;
  if (next < args.size() && args[next] == "--tools") {
    if (next + 1 >= args.size()) return 2;
    toolsFolder = args[next + 1];
    next += 2;
  }
  const std::vector<std::string> items(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
  const GameFiles paths = GameFiles::OfGameRoot(root);
  FileSystem& fs = SystemFiles();

  // The same run as the window's, ticked here until it ends.
  std::vector<std::string> bootList;  // the boots below, once taken
  Bytes packageTemplate;
  ListedTimers timers;
  PrintedStatus view;
  AnsweringMessages messages;
  const std::unique_ptr<Processes> processes = MakeSystemProcesses(toolsFolder);
  RunSetup setup = CommandLineSetup(paths);
  setup.bootList = &bootList;
  setup.packageTemplate = &packageTemplate;
  RunDriver driver({fs, *processes, messages, timers, SystemClock()}, view, std::move(setup));

  // The way in, as the window's: the installation check (of the family
  // tools, the programs that will start), then the repair of a run left
  // behind.
  GameEntry entry;
  entry.programFile = [&toolsFolder](const std::string& program) { return SystemProgramFile(program, toolsFolder); };
  entry.checkTexturePacker = true;
  std::string missing;
  if (!CheckInstallation(driver, entry, &missing)) return Fail(missing);
  auto readTemplate = fs.ReadFile(paths.TemplatePath());
  if (!readTemplate) return Fail(readTemplate.error().message);
  packageTemplate = std::move(*readTemplate);

  // The files named go through the window's intake: each one refused is
  // named with its reason, the others are stored and imported.
  std::vector<std::string> boots;
  bool someRefused = false;
  if (!items.empty()) {
    const TakenFiles taken = TakeFiles(fs, paths, IntakeItemsOf(items), IntakeRules{});
    for (const RefusedFile& refused : taken.refused) std::cerr << refused.path << ": " << refused.reason << "\n";
    for (std::size_t i = 0; i < taken.boots.size(); ++i) std::cout << taken.boots[i] << ": " << taken.sources[i] << "\n";
    if (taken.transparent > 0) std::cout << TransparentPicturesText(taken.transparent) << "\n";
    if (taken.files == 0) return Fail(kNothingDroppedText);
    if (taken.boots.empty()) return Fail("none of the files named can be imported");
    someRefused = !taken.refused.empty();
    boots = taken.boots;
  } else {
    boots = WaitingBoots(fs, paths);
  }

  bootList = std::move(boots);
  entry.checkInstallation = false;  // checked above, before any texture changed
  if (!EnterGame(driver, entry)) return 1;
  StartImport(driver);
  if (!driver.Busy()) return Fail(messages.told.empty() ? "the import did not start" : messages.told.back());
  RunUntilIdle(driver, timers, SystemClock());
  const RunOutcome& imported = *driver.outcome();
  if (imported.error) return Fail(imported.shown);
  if (someRefused) {
    std::cerr << "tarvex-cli: the files above were not taken; the others are imported\n";
    return kImportSomeRefusedStatus;
  }
  return 0;
}

}  // namespace tarvex
