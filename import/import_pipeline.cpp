#include "import/import_pipeline.h"

#include <algorithm>
#include <unordered_set>

#include "base/text_match.h"
#include "import/import_checks.h"
#include "import/package_template.h"
#include "import/tool_launches.h"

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
    : ports_(ports), view_(view), setup_(std::move(setup)) {}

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

  view_.SetWindowEnabled(false);
  view_.SetStatus(kMakingBootsText);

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

void ImportPipeline::StartTool(const ToolCommand& command) { ports_.processes.Start(command); }

void ImportPipeline::Enter(ImportStage stage) {
  if (stage_ != ImportStage::Idle) ports_.timers.Stop(TimerOf(stage_));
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
         DescribeFaults(notPut) + ". Nothing in the game was changed.");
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
  view_.SetStatus(kImportingBootsText);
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
    Stop("The import has stopped before fifa.fat was rebuilt: " +
         (notStored ? "the archive tool gfxpak.exe did not store the package of boot " + DescribeFaults(*notStored) +
                          " in " + kImportArchive
                    : "after the archive import, " + notStored.error().message) +
         ". fifa.fat is unchanged.");
    return;
  }
  view_.SetStatus(kRebuildingText);
  // The quick build runs to its end within this tick.
  auto built = setup_.quickBuild(kImportArchive, *table);
  if (!built) {
    Stop("The import has stopped: the quick build of fifa.fat failed: " + built.error().message);
    return;
  }
  Enter(ImportStage::Indexing);
}

void ImportPipeline::TickIndexing() {
  Enter(ImportStage::Idle);
  view_.SetWindowEnabled(true);
  view_.SetStatus(kBootImportedText);
}

bool ImportPipeline::ToolRunning(const std::string& name) {
  const std::vector<ProcessInfo> running = ports_.processes.Snapshot();
  return std::any_of(running.begin(), running.end(),
                     [&](const ProcessInfo& p) { return AnsiStartsNoCase(p.imageName, name); });
}

}  // namespace tarvex
