#include "cli/recovery_commands.h"

#include <iostream>

#include "cli/game_entry_printed.h"
#include "formats/fsh/boot_package.h"
#include "platform/system_clock.h"
#include "platform/system_files.h"
#include "platform/system_processes.h"
#include "recovery/game_digests.h"
#include "recovery/originals.h"
#include "runs/restore_run.h"
#include "runs/unattended.h"

namespace tarvex {

namespace {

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
  if (kept->keptIndex) {
    // With the digests of the game's files, as an import keeps them.
    auto digests = DigestGameFiles(fs, paths);
    if (Status written = digests ? WriteGameDigests(fs, paths, *digests) : Status(digests.error()); !written) {
      std::cerr << "tarvex-cli: " << written.error().message << "\n";
      return 1;
    }
    std::cout << "fifa.fat: kept as before the first import\n";
  }
  return 0;
}

}  // namespace

int RunRecoveryCommand(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "restore" && args[0] != "keep")) return -1;
  if (args.size() < 2 || args[1].empty() || (args[0] == "keep" && args.size() < 3)) return 2;
  // Made whole, in the system's own writing of paths.
  const GameFiles paths = GameFiles::OfGameRoot(AbsolutePath(args[1]));
  FileSystem& fs = SystemFiles();

  // The same runs as the window's, ticked here until each ends.
  ListedTimers timers;
  NoRunView view;
  AnsweringMessages messages;
  // The process list, for the repair's wait for the family tools.
  const std::unique_ptr<Processes> processes = MakeSystemProcesses("");
  RunDriver driver({fs, *processes, messages, timers, SystemClock()}, view, CommandLineSetup(paths));
  // The way in: the restore puts back a missing fifa.fat and repairs a run
  // left behind first; the keep is a step of an import made by hand, whose
  // record may say that import is under way. Neither starts a family tool,
  // so neither needs the installation check of an import; both need the
  // game itself, and say so of a folder that holds none.
  const bool restore = args[0] == "restore";
  GameEntry entry;
  entry.checkInstallation = false;
  entry.checkGameFiles = true;
  entry.putBackMissingIndex = restore;
  entry.repairLeftBehind = restore;
  if (!EnterGame(driver, entry)) return 1;
  if (args[0] == "keep") return Keep(fs, paths, {args.begin() + 2, args.end()});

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
