/*
 * Turns the command line into a boot export, drives it to its end on the calling thread, and
 * prints what came of it. The game is entered first, then the export is started, and its result is
 * read only once the driver is idle.
 */
#include "cli/export_command.h"

#include <iostream>
#include <memory>

#include "cli/game_entry_printed.h"
#include "layout/game_files.h"
#include "platform/system_clock.h"
#include "platform/system_files.h"
#include "platform/system_processes.h"
#include "runs/export_run.h"
#include "runs/unattended.h"
#include "workspace/intake.h"

namespace tarvex {

int RunExportCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "export") return -1;
  if (args.size() < 3 || args[1].empty() || args[2].empty()) return 2;
  BootExportSetup setup;
  bool replace = false;
  // The flag and the boot numbers may come in any order after the two paths. Anything else ends
  // the command before the game is touched.
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--replace") replace = true;
    else if (IsBootNumber(args[i])) setup.boots.push_back(args[i]);
    else return 2;
  }
  const GameFiles paths = GameFiles::OfGameRoot(AbsolutePath(args[1]));
  setup.archivePath = paths.ArchivePath();
  setup.folder = AbsolutePath(args[2]);
  setup.bootNumber = BootNumberOf;
  FileSystem& fs = SystemFiles();

  // The same run as the window's, ticked here until it ends.
  ListedTimers timers;
  // The view, messages, timers and processes are declared before the driver that is given them, so
  // they are destroyed after it.
  NoRunView view;
  AnsweringMessages messages;
  const std::unique_ptr<Processes> processes = MakeSystemProcesses("");
  RunDriver driver({fs, *processes, messages, timers, SystemClock()}, view, CommandLineSetup(paths));
  // The way in: a run left behind may have left zdata_04.big half
  // written, so it is repaired first; the export starts no family tool and
  // reads no fifa.fat.
  GameEntry entry;
  entry.checkInstallation = false;
  entry.putBackMissingIndex = false;
  entry.repairLeftBehind = true;
  entry.checkGameFiles = true;
  if (!EnterGame(driver, entry)) return 1;

  // An empty text means the export has started; otherwise it is the reason for the refusal.
  if (std::string refused = StartExport(driver, setup, replace ? PicturesThere::Replace : PicturesThere::Keep);
      !refused.empty()) {
    std::cerr << "tarvex-cli: " << refused << "\n";
    return 1;
  }
  RunUntilIdle(driver, timers, SystemClock());
  const BootExport& done = *ExportOf(driver);
  for (const std::string& boot : done.saved())
    std::cout << boot << ": " << TextureName(boot) << "\n";
  // Reasons go to the error output, so standard output holds just the saved boots and the count.
  // With three saved and one skipped, the count line says 3 and the exit status is
  // kExportSomeNotSavedStatus.
  for (const SkippedBoot& skipped : done.skipped()) std::cerr << skipped.boot << ": " << skipped.reason << "\n";
  const std::size_t n = done.saved().size();
  std::cout << "Saved " << n << (n == 1 ? " boot picture" : " boot pictures") << " to " << done.folder() << "\n";
  return done.skipped().empty() ? 0 : kExportSomeNotSavedStatus;
}

}  // namespace tarvex
