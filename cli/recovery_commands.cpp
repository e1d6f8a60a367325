#include "cli/recovery_commands.h"

#include <iostream>

#include "formats/fsh/boot_package.h"
#include "platform/system_clock.h"
#include "platform/system_files.h"
#include "platform/system_processes.h"
#include "index/quick_build.h"
#include "recovery/missing_index.h"
#include "recovery/originals.h"
#include "runs/restore_run.h"
#include "runs/unattended.h"

namespace tarvex {

namespace {

// The command line has no window to disable nor a status line.
class NoWindow final : public RunView {
 public:
  void SetStatus(const std::string&) override {}
  void SetWindowEnabled(bool) override {}
};

int Keep(FileSystem& fs, const GameFiles& paths, const std::vector<std::string>& boots) {
  std::vector<std::string> names;
  for (const auto& boot : boots) names.push_back(PackageName(boot));
  auto kept = KeepOriginals(fs, paths, names);
  if (!kept) {
    std::cerr << "tarvex-cli: " << kept.error().message << "\n";
    return 1;
  }
  for (const auto& name : kept->kept) std::cout << name << ": the game's own kept\n";
  for (const auto& name : kept->added) std::cout << name << ": not in the archive, listed as added\n";
  if (kept->keptIndex) std::cout << "fifa.fat: kept as before the first import\n";
  return 0;
}

}  // namespace

int RunRecoveryCommand(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "restore" && args[0] != "keep")) return -1;
  if (args.size() < 2 || args[1].empty() || (args[0] == "keep" && args.size() < 3)) return 2;
  std::string root = args[1];
  if (root.back() != '\\' && root.back() != '/') root += '\\';
  const GameFiles paths{root, root + "QUOR\\BOOT"};
  FileSystem& fs = SystemFiles();
  if (args[0] == "keep") return Keep(fs, paths, {args.begin() + 2, args.end()});

  // The same runs as the window's, ticked here until each ends.
  ListedTimers timers;
  NoWindow view;
  // The process list, where there is one, for the repair's wait for the
  // family tools.
  RunDriver driver({fs, SystemProcesses(), nullptr, timers, SystemClock()}, view, CommandLineSetup(paths));
  // A fifa.fat gone while the game's own copy is kept: that copy first,
  // before the repair or the restore reads the index, then brought up to
  // date with the archive (by the repair, when there is one to make).
  auto putBack = PutBackMissingIndex(fs, paths);
  if (!putBack) {
    std::cerr << "tarvex-cli: fifa.fat is missing, and the kept copy could not be put back: "
              << putBack.error().message << "\n";
    return 1;
  }
  if (*putBack) {
    driver.log().Begin("put back fifa.fat");
    driver.log().Line("missing: " + paths.IndexPath() + "; " + paths.KeptIndexPath() + " put back in its place");
  }
  const bool repaired = driver.RepairAtStartUp();
  if (repaired) {
    const RunOutcome& repair = *driver.outcome();
    if (repair.error) {
      std::cerr << "tarvex-cli: " << repair.shown << "\n";
      return 1;
    }
  }
  if (*putBack) {
    if (!repaired)
      if (auto built = QuickBuild(fs, paths.DataFolder(), kArchiveName); !built) {
        std::cerr << "tarvex-cli: fifa.fat was missing; the kept copy is back, but it could not be brought up to "
                     "date with zdata_04.big: "
                  << built.error().message << "\n";
        return 1;
      }
    std::cout << kIndexPutBackText << "\n";
  }
  if (repaired) std::cout << driver.outcome()->shown << "\n";

  StartRestore(driver, {args.begin() + 2, args.end()});
  RunUntilIdle(driver, timers, SystemClock());
  const RunOutcome& restored = *driver.outcome();
  if (restored.error) {
    std::cerr << "tarvex-cli: " << restored.shown << "\n";
    return 1;
  }
  for (const std::string& line : restored.lines) std::cout << line << "\n";
  std::cout << restored.shown << "\n";
  return 0;
}

}  // namespace tarvex
