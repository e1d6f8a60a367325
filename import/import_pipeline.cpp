#include "import/import_pipeline.h"

#include <algorithm>
#include <unordered_set>

#include "base/text_match.h"
#include "import/import_checks.h"
#include "import/package_template.h"
#include "import/tool_launches.h"
#include "recovery/import_record.h"
#include "recovery/originals.h"
#include "recovery/preflight.h"

namespace tarvex {

namespace {

int TimerOf(ImportStage stage) {
  switch (stage) {
    case ImportStage::Packing: return kPackersTimer;
    case ImportStage::Compressing: return kCompressorTimer;
    case ImportStage::Importing: return kArchiveToolTimer;
    case ImportStage::Indexing: return kIndexTimer;
    case ImportStage::Idle: break;
  }
  return 0;
}

const char* StageName(ImportStage stage) {
  switch (stage) {
    case ImportStage::Packing: return "packers";
    case ImportStage::Compressing: return "compressor";
    case ImportStage::Importing: return "archive tool";
    case ImportStage::Indexing: return "index";
    case ImportStage::Idle: break;
  }
  return "idle";
}

// The command line as the log shows it: the program, then each argument
// with its folder.
std::string CommandText(const ToolCommand& command) {
  std::string text = command.program;
  for (const CommandArg& a : command.args) text += " " + a.shortFolder + a.text;
  return text + " (in " + command.folder + ")";
}

std::string StoppedText(const std::string& what) {
  return "The import has stopped: " + what + " did not finish within " +
         std::to_string(kStageTimeLimitMs / 60000) + " minutes.";
}

}  // namespace

QuickBuildFn QuickBuildIn(FileSystem& fs, const std::string& gameRoot) {
  return [&fs, dataFolder = gameRoot + "data"](const std::string& archive, const IndexedTable& table) {
    return QuickBuild(fs, dataFolder, archive, table);
  };
}

ImportPipeline::ImportPipeline(ImportPorts ports, ImportView& view, ImportSetup setup)
    : ports_(ports),
      view_(view),
      setup_(std::move(setup)),
      paths_{setup_.gameRoot, setup_.toolFolder},
      log_(ports_.fs, paths_.LogPath()) {}

void ImportPipeline::Import() {
  if (setup_.checkInstallation && !setup_.checkInstallation()) return;

  // Each boot once, at its first position: two packers must never work on
  // the same package file.
  importList_.clear();
  std::unordered_set<std::string> seen;
  for (const std::string& boot : *setup_.bootList) {
    if (!seen.insert(boot).second) continue;
    if (ports_.fs.IsPlainFile(setup_.toolFolder + "\\texture\\" + boot + ".png")) importList_.push_back(boot);
  }
  if (importList_.empty()) {
    ports_.dialogs.Message(kMissingTextureText, MessageIcon::Error, MessageButtons::Ok);
    return;
  }

  // The stamp goes at bytes 32974 to 32981; a shorter template cannot
  // make a package, so say so before anything is deleted or written.
  const Bytes& tmpl = *setup_.packageTemplate;
  if (tmpl.size() < kMinTemplateSize) {
    ports_.dialogs.Message("The package template temp.btm has " + std::to_string(tmpl.size()) +
                               " bytes; it needs at least " + std::to_string(kMinTemplateSize) +
                               " bytes. Please re-install !",
                           MessageIcon::Error, MessageButtons::Ok);
    return;
  }

  if (ports_.dialogs.Message(kConfirmImportText, MessageIcon::Question, MessageButtons::YesNo) !=
      MessageAnswer::Yes)
    return;

  std::string what = "import";
  for (const std::string& boot : importList_) what += " " + boot;
  log_.Begin(what);
  view_.SetWindowEnabled(false);
  view_.SetStatus(kMakingBootsText);
  if (!CheckBeforeWriting()) return;

  // Old packages go, also ones this program did not write. One that cannot
  // be deleted is either written over below or stops the import there.
  const std::string boots = setup_.toolFolder + "\\boots";
  for (const DirEntry& e : ports_.fs.List(boots, "*.fsh"))
    if (!e.isFolder) (void)ports_.fs.DeleteFile(boots + "\\" + e.name);

  // A package that cannot be written (no boots folder, a locked file)
  // would leave the tools importing nothing or an old package, and the
  // import would still end in "Boot Imported": stop before any tool runs.
  Bytes image = tmpl;
  for (const std::string& boot : importList_) {
    const std::string name = PackageName(boot);
    StampPackage(image, name);
    if (Status written = ports_.fs.WriteFile(boots + "\\" + name, image); !written) {
      Stop("The import has stopped: the package " + name + " was not written: " + written.error().message);
      return;
    }
  }
  // All packers run at the same time, each on its own package.
  for (const std::string& boot : importList_) StartTool(PutTextureCommand(setup_.toolFolder, boot));
  Enter(ImportStage::Packing);
}

bool ImportPipeline::CheckBeforeWriting() {
  if (Status free = CheckGameFilesFree(ports_.fs, paths_, "import"); !free) {
    log_.Line("check game files: " + free.error().message);
    Stop(free.error().kind == ErrorKind::InUse ? free.error().message
                                               : "The import has stopped before anything was written: " +
                                                     free.error().message + ".");
    return false;
  }
  log_.Line("check game files: free to write");
  const auto refused =
      TexturesRefused(ports_.fs, setup_.toolFolder + "\\texture", importList_, *setup_.packageTemplate);
  if (!refused.empty()) {
    log_.Line("check textures: refused " + DescribeFaults(refused));
    Stop("The import has stopped before anything was written: the packer cannot take the texture of boot " +
         DescribeFaults(refused) + ".");
    return false;
  }
  log_.Line("check textures: all " + std::to_string(importList_.size()) + " readable");
  // Room for the packages (in the boots folder and again in the archive)
  // and for the originals to keep. An archive whose table does not read
  // stops the import later, where the archive tool's work is checked.
  std::uint64_t needed = 2 * setup_.packageTemplate->size() * importList_.size();
  if (auto table = ReadBigTable(ports_.fs, paths_.ArchivePath())) {
    std::vector<std::string> names;
    for (const std::string& boot : importList_) names.push_back(PackageName(boot));
    if (auto plan = PlanKeep(ports_.fs, paths_, *table, names)) needed += plan->bytesToWrite;
  }
  if (Status room = CheckFreeSpace(ports_.fs, paths_, needed); !room) {
    log_.Line("check free space: " + room.error().message);
    Stop("The import has stopped before anything was written: " + room.error().message);
    return false;
  }
  log_.Line("check free space: " + std::to_string(needed) + " bytes needed, there is room");
  return true;
}

bool ImportPipeline::PrepareArchiveStep() {
  std::vector<std::string> names;
  for (const std::string& boot : importList_) names.push_back(PackageName(boot));
  auto kept = KeepOriginals(ports_.fs, paths_, names);
  if (!kept) {
    log_.Line("keep originals: " + kept.error().message);
    Stop("The import has stopped before zdata_04.big was changed. " + kept.error().message);
    return false;
  }
  std::string keptText = "keep originals: " + std::to_string(kept->kept.size()) + " kept, " +
                         std::to_string(kept->added.size()) + " new names listed";
  if (kept->keptIndex) keptText += ", fifa.fat kept";
  log_.Line(keptText);
  auto before = ports_.fs.Stamp(paths_.ArchivePath());
  archiveBefore_ = before ? *before : FileStamp{};
  if (Status recorded = WriteImportRecord(ports_.fs, paths_, {"import", archiveBefore_, importList_}); !recorded) {
    log_.Line("record: " + recorded.error().message);
    Stop("The import has stopped before zdata_04.big was changed: the import under way cannot be recorded: " +
         recorded.error().message);
    return false;
  }
  return true;
}

std::string ImportPipeline::ToolSaid(const std::string& tool) {
  auto text = ports_.fs.ReadFile(paths_.LogPath());
  if (!text) return {};
  const std::string said =
      LastToolLine(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), tool);
  return said.empty() ? std::string() : " " + tool + ".exe said: \"" + said + "\".";
}

void ImportPipeline::StartTool(const ToolCommand& command) {
  log_.Line("start " + CommandText(command));
  ports_.processes.Start(command);
}

void ImportPipeline::Enter(ImportStage stage) {
  if (stage_ != ImportStage::Idle) {
    ports_.timers.Stop(TimerOf(stage_));
    log_.Line(std::string("stage ") + StageName(stage_) + ": " + std::to_string(ports_.clock.NowMs() - stageStart_) +
              " ms");
  }
  stage_ = stage;
  stageStart_ = ports_.clock.NowMs();
  if (stage != ImportStage::Idle) ports_.timers.Start(TimerOf(stage), kStageTickMs);
}

void ImportPipeline::OnTimer(int id) {
  // A tick that was already queued when its stage ended is dropped.
  if (stage_ == ImportStage::Idle || id != TimerOf(stage_)) return;
  switch (stage_) {
    case ImportStage::Packing: TickPacking(); break;
    case ImportStage::Compressing: TickCompressing(); break;
    case ImportStage::Importing: TickImporting(); break;
    case ImportStage::Indexing: TickIndexing(); break;
    case ImportStage::Idle: break;
  }
}

bool ImportPipeline::TimedOut(const std::string& what) {
  if (ports_.clock.NowMs() - stageStart_ <= kStageTimeLimitMs) return false;
  Stop(StoppedText(what));
  return true;
}

void ImportPipeline::Stop(const std::string& message) {
  Enter(ImportStage::Idle);
  log_.Line(std::string("shown: ") + kImportFailedText + ": " + message);
  view_.SetWindowEnabled(true);
  view_.SetStatus(kImportFailedText);
  ports_.dialogs.Message(message, MessageIcon::Error, MessageButtons::Ok);
}

void ImportPipeline::TickPacking() {
  if (ToolRunning(kPackerImage)) {
    TimedOut("the packer gfxpak.exe (putting the textures into the packages)");
    return;
  }
  // A packer that did nothing ends like one that worked: look at what it
  // left before anything goes on towards the game.
  const auto notPut =
      TexturesNotPut(ports_.fs, setup_.toolFolder + "\\boots", importList_, *setup_.packageTemplate);
  if (!notPut.empty()) {
    Stop("The import has stopped: the packer gfxpak.exe did not put the texture into the package of boot " +
         DescribeFaults(notPut) + "." + ToolSaid("gfxpak") + " Nothing in the game was changed.");
    return;
  }
  StartTool(CompressCommand(setup_.gameRoot, setup_.toolFolder));
  Enter(ImportStage::Compressing);
}

void ImportPipeline::TickCompressing() {
  if (ToolRunning(kCompressorImage)) {
    TimedOut("the compressor fifafs.exe");
    return;
  }
  if (std::string said = ToolSaid("fifafs"); !said.empty()) log_.Line("the packages stay uncompressed:" + said);
  view_.SetStatus(kImportingBootsText);
  if (!PrepareArchiveStep()) return;
  StartTool(ImportCommand(setup_.gameRoot, setup_.toolFolder, importList_));
  Enter(ImportStage::Importing);
}

void ImportPipeline::TickImporting() {
  if (ToolRunning(kPackerImage)) {
    TimedOut("the packer gfxpak.exe (importing into zdata_04.big)");
    return;
  }
  // Likewise the archive tool: every package must be in the archive, as
  // made, before the index describes it. The archive's table is read once,
  // for this check and the quick build.
  const std::string archivePath = setup_.gameRoot + "data\\" + kImportArchive;
  auto table = ReadIndexedTable(ports_.fs, archivePath);
  auto notStored = table ? PackagesNotStored(ports_.fs, archivePath, *table, setup_.toolFolder + "\\boots", importList_)
                         : Result<std::vector<PackageFault>>(table.error());
  if (!notStored || !notStored->empty()) {
    log_.Line("check archive: " + (notStored ? "not stored " + DescribeFaults(*notStored) : notStored.error().message));
    Stop(NotStoredMessage(table, notStored ? "the archive tool gfxpak.exe did not store the package of boot " +
                                                 DescribeFaults(*notStored) + " in " + kImportArchive
                                           : "after the archive import, " + notStored.error().message));
    return;
  }
  log_.Line("check archive: every package stored");
  view_.SetStatus(kRebuildingText);
  // The quick build runs to its end within this tick.
  auto built = setup_.quickBuild(kImportArchive, *table);
  if (!built) {
    // The record stays: the next start rebuilds the index.
    Stop("The import has stopped: the quick build of fifa.fat failed: " + built.error().message);
    return;
  }
  (void)RemoveImportRecord(ports_.fs, paths_);
  Enter(ImportStage::Indexing);
}

std::string ImportPipeline::NotStoredMessage(const Result<IndexedTable>& table, const std::string& what) {
  const std::string said = ToolSaid("gfxpak");
  auto now = ports_.fs.Stamp(paths_.ArchivePath());
  // An archive that cannot even be looked at (gone with its folder) is left
  // to the repair at the next start: the record stays.
  if (!now) return "The import has stopped before fifa.fat was rebuilt: " + what + "." + said + " fifa.fat is unchanged.";
  if (*now == archiveBefore_) {
    (void)RemoveImportRecord(ports_.fs, paths_);
    return "The import has stopped before fifa.fat was rebuilt: " + what + "." + said + " fifa.fat is unchanged.";
  }
  // The archive changed, so the index must describe it as it is now,
  // whatever the tool stored of it.
  if (!table) {
    log_.Line("rebuild: the archive's table does not read");
    return "The import has stopped: " + what + "." + said +
           " fifa.fat could not be rebuilt for the changed zdata_04.big; Tarvex tries again at its next start.";
  }
  auto built = setup_.quickBuild(kImportArchive, *table);
  if (!built) {
    log_.Line("rebuild: " + built.error().message);
    return "The import has stopped: " + what + "." + said + " zdata_04.big was changed, and fifa.fat could not be "
           "rebuilt for it: " + built.error().message + ". Tarvex tries again at its next start.";
  }
  (void)RemoveImportRecord(ports_.fs, paths_);
  log_.Line("rebuild: fifa.fat rebuilt for zdata_04.big as it is now");
  return "The import has stopped: " + what + "." + said + " fifa.fat was rebuilt for zdata_04.big as it is now, so "
         "the game is consistent; the boots named were not imported.";
}

void ImportPipeline::TickIndexing() {
  Enter(ImportStage::Idle);
  view_.SetWindowEnabled(true);
  view_.SetStatus(kBootImportedText);
  log_.Line(std::string("shown: ") + kBootImportedText);
}

bool ImportPipeline::ToolRunning(const std::string& name) {
  const std::vector<ProcessInfo> running = ports_.processes.Snapshot();
  return std::any_of(running.begin(), running.end(),
                     [&](const ProcessInfo& p) { return AnsiStartsNoCase(p.imageName, name); });
}

}  // namespace tarvex
