#include "runs/game_door.h"

#include <algorithm>
#include <optional>

#include "index/quick_build.h"
#include "recovery/missing_index.h"
#include "runs/repair_run.h"

namespace tarvex {

namespace {

// The files the check wants, each as the front door has it.
std::vector<std::string> InstallationFiles(const GameFiles& paths, const GameEntry& entry) {
  std::vector<std::string> files = paths.RequiredFiles();
  if (entry.checkTexturePacker) files.push_back(paths.TexturePackerPath());
  if (!entry.programFile) return files;
  const std::vector<std::string> tools{paths.PackerPath(), paths.CompressorPath(), paths.ViewerPath(),
                                       paths.TexturePackerPath()};
  for (std::string& file : files)
    if (std::find(tools.begin(), tools.end(), file) != tools.end()) file = entry.programFile(file);
  return files;
}

// A fresh install holds the sample list in place of id.txt, so that a
// newer release copied over an older one never replaces the player's own
// list: the sample becomes id.txt where nothing of that name is there (a
// hidden id.txt, or a folder of that name, stays and counts as missing).
void PutSamplePlayerListInPlace(RunContext& context) {
  FileSystem& fs = context.fs();
  const GameFiles& paths = context.paths();
  if (fs.Stamp(paths.PlayerListPath()) || !fs.List(paths.ToolFolder(), kPlayerListName).empty()) return;
  if (!fs.IsPlainFile(paths.SamplePlayerListPath())) return;
  if (!fs.CopyFile(paths.SamplePlayerListPath(), paths.PlayerListPath())) return;
  context.log().Begin("installation check");
  context.log().Line("no " + paths.PlayerListPath() + ": the sample list " + paths.SamplePlayerListPath() +
                     " copied in its place");
}

// The first of `files` that is not a plain file, or nothing.
std::optional<std::string> FirstMissing(FileSystem& fs, const std::vector<std::string>& files) {
  for (const std::string& file : files)
    if (!fs.IsPlainFile(file)) return file;
  return std::nullopt;
}

}  // namespace

bool CheckInstallation(RunDriver& driver, const GameEntry& entry, std::string* reason) {
  RunContext& context = driver.context();
  PutSamplePlayerListInPlace(context);
  for (const std::string& path : InstallationFiles(context.paths(), entry)) {
    if (context.fs().IsPlainFile(path)) continue;
    // The log says why Tarvex ended, when its folder can take it.
    const std::string missing = MissingFileText(path);
    context.log().Begin("installation check");
    context.log().Line("shown: " + missing);
    context.log().Line(std::string("shown: ") + kReinstallText);
    context.log().Line("Tarvex ends");
    if (context.door() == FrontDoor::Window) {
      context.dialogs().Message(missing, MessageIcon::Error, MessageButtons::Ok);
      context.dialogs().Message(kReinstallText, MessageIcon::Error, MessageButtons::Ok);
    }
    if (reason) *reason = MissingFilesReason(path);
    return false;
  }
  return true;
}

OpenedGame OpenGame(RunDriver& driver, const GameEntry& entry) {
  RunContext& context = driver.context();
  FileSystem& fs = context.fs();
  const GameFiles& paths = context.paths();
  OpenedGame opened;
  if (entry.checkInstallation && !CheckInstallation(driver, entry, &opened.reason)) return opened;
  if (entry.checkGameFiles)
    if (auto missing = FirstMissing(fs, {paths.GameProgramPath(), paths.DatabasePath(), paths.ArchivePath()})) {
      opened.reason = NoGameReason(paths.GameRoot(), *missing);
      return opened;
    }

  // A fifa.fat gone while the game's own copy is kept: that copy first,
  // before the repair or the run reads the index, then brought up to date
  // with the archive (by the repair, when there is one to make).
  bool putBack = false;
  if (entry.putBackMissingIndex) {
    auto put = PutBackMissingIndex(fs, paths);
    if (!put) {
      opened.reason = IndexNotPutBackReason(put.error().message);
      return opened;
    }
    putBack = *put;
    if (putBack) {
      context.log().Begin("put back fifa.fat");
      context.log().Line("missing: " + paths.IndexPath() + "; " + paths.KeptIndexPath() + " put back in its place");
    }
  }

  if (entry.checkGameFiles)
    if (auto missing = FirstMissing(fs, {paths.IndexPath()})) {
      opened.reason = NoGameReason(paths.GameRoot(), *missing);
      return opened;
    }

  // A run that did not finish left fifa.fat describing another table of
  // zdata_04.big: rebuilt before anything else reads the game.
  const bool repaired = entry.repairLeftBehind && RepairAtStartUp(driver);
  if (repaired && driver.outcome()->error) {
    const RunError& error = *driver.outcome()->error;
    // A tool of that run may still write the game: nothing may change it
    // before the repair, which the next start makes.
    opened.ready = context.door() == FrontDoor::Window && error.code != RunFailure::ToolsStillRunning;
    opened.reason = driver.outcome()->shown;
    return opened;
  }
  if (putBack) {
    // The kept copy itself when the archive is still the one it was kept
    // with; rebuilt only when it is not.
    const bool exact = !repaired && KeptIndexFitsArchive(fs, paths);
    if (!repaired && !exact)
      if (auto built = QuickBuild(fs, paths.DataFolder(), kArchiveName); !built) {
        opened.reason = IndexNotUpToDateReason(built.error().message);
        return opened;
      }
    if (exact) context.log().Line("zdata_04.big is as when fifa.fat was kept: the copy stays as it is");
    opened.said.push_back(exact ? kIndexPutBackExactText : kIndexPutBackText);
  }
  if (repaired) opened.said.push_back(driver.outcome()->shown);
  opened.ready = true;
  return opened;
}

}  // namespace tarvex
