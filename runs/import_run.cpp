#include "runs/import_run.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/message_text.h"
#include "formats/big/big_update.h"
#include "recovery/game_digests.h"
#include "recovery/import_record.h"
#include "recovery/kept_ranges.h"
#include "recovery/originals.h"
#include "recovery/preflight.h"
#include "runs/archive_step.h"
#include "runs/import_checks.h"
#include "runs/package_template.h"
#include "runs/tool_launches.h"

namespace tarvex {

namespace {

// How much of the archive one step of its digest reads.
constexpr std::uint64_t kDigestSliceBytes = std::uint64_t{4} << 20;

StageTimer TimerOf(ImportStage stage) {
  switch (stage) {
    case ImportStage::Packing: return {kPackersTimer, "packers:"};
    case ImportStage::Compressing: return {kCompressorTimer, "compressor:"};
    case ImportStage::Importing: return {kArchiveToolTimer, "archive tool:"};
    case ImportStage::Closing: return {kIndexTimer, "index:"};
  }
  return {};
}

class ImportRun final : public Run {
 public:
  ImportRun(RunContext& context, std::vector<std::string> boots)
      : d_(context),
        fs_(context.fs()),
        paths_(context.paths()),
        boots_(std::move(boots)),
        stamped_(Template()),
        step_(fs_, paths_, context.log()) {}

  // From the confirmation: the run begins, its first stage Packing.
  void Start();
  void Tick() override;
  ImportStage stage() const { return stage_; }

 private:
  const Bytes& Template() const { return *d_.setup().packageTemplate; }
  RunError Error(RunFailure code, std::string detail = {}) const {
    return MakeRunError(code, RunKind::Import, std::move(detail));
  }
  // Packing's steps (PackPhase), the ones over the boots done a few per
  // tick.
  // False (the run failed) when the system cannot start a tool at the
  // game's depth.
  bool ToolsCanStart();
  bool CheckedBeforeWriting();
  // Before the first import: the digests of the game's files, the archive
  // a slice at a time while `timeLeft`; true once kept (or not needed).
  template <class TimeLeft>
  bool DigestedBeforeFirstImport(const TimeLeft& timeLeft);
  bool DigestsNotKept(const tarvex::Error& e);
  // The digests of the first import, written beside the originals.
  bool KeepDigests();
  bool WritePackage(const std::string& boot);
  void PackersDone();
  bool PrepareArchiveStep();
  // Plans the archive tool's update and keeps what it will overwrite.
  bool KeepOverwritten(bool firstImport);
  // The archive tool did not store every package (or the archive does not
  // read): fifa.fat rebuilt when the archive changed, and the run stops.
  void StopNotStored(const Result<IndexedTable>& table, RunError error);
  void TickPacking();
  void TickCompressing();
  void TickImporting();

  void Enter(ImportStage stage) {
    stage_ = stage;
    d_.Enter(TimerOf(stage));
  }
  // How far the import is: a step for each boot the packers are done with,
  // then one each for the compressor, the archive step and the index. A
  // count that would go back (a packer of another program seen running) is
  // not shown.
  void Progress(std::size_t done) {
    if (done <= shown_) return;
    shown_ = done;
    d_.SetProgress(done, boots_.size() + 3);
  }
  void Packed(std::size_t started, std::size_t running) {
    Progress(started > running ? started - running : 0);
  }

  RunContext& d_;
  FileSystem& fs_;
  const GameFiles& paths_;
  ImportStage stage_ = ImportStage::Packing;
  // The boots of this import, each once, in the boot list's order.
  std::vector<std::string> boots_;
  FileStamp archiveBefore_;
  // Where Packing is, and how far over its boots or old packages.
  enum class PackPhase {
    CheckGameFiles,
    CheckTextures,
    DigestGameFiles,
    DeleteOld,
    WritePackages,
    StartPackers,
    WaitForPackers,
    CheckPackages
  } phase_ = PackPhase::CheckGameFiles;
  std::size_t next_ = 0;
  std::size_t shown_ = 0;  // the progress shown last
  bool archivePrepared_ = false;  // originals kept and the import recorded
  std::vector<PackageFault> refused_, notPut_;
  std::vector<std::string> oldPackages_;
  Bytes stamped_;  // the template, with the stamp of the package written last
  std::optional<SlicedDigest> archiveDigest_;
  FileStamp digestedStamp_;
  std::optional<GameDigests> digests_;
  ArchiveStep step_;
};

void ImportRun::Start() {
  // A long list is cut as messages cut it.
  d_.Begin(RunKind::Import, "import " + ListForMessage(boots_, " "), kMakingBootsText);
  // The work starts at the first tick of the packers' timer, so the
  // window shows "Making boots..." before anything is checked or written.
  d_.SetProgress(0, boots_.size() + 3);
  Enter(ImportStage::Packing);
}

void ImportRun::TickPacking() {
  // Each tick works until kPackingTickWorkMs have gone, then lets the
  // window answer; the next tick goes on where this one stopped.
  const std::uint64_t tickStart = d_.clock().NowMs();
  const auto timeLeft = [&] { return d_.clock().NowMs() - tickStart < kPackingTickWorkMs; };
  for (;;) {
    switch (phase_) {
      case PackPhase::CheckGameFiles:
        if (auto refused = d_.CheckGameFiles()) {
          d_.Fail(std::move(*refused));
          return;
        }
        if (!ToolsCanStart()) return;
        phase_ = PackPhase::CheckTextures;
        break;
      case PackPhase::CheckTextures:
        for (; next_ < boots_.size() && timeLeft(); ++next_) {
          auto faults = TexturesRefused(fs_, paths_.TextureFolder(), {boots_[next_]}, Template());
          refused_.insert(refused_.end(), faults.begin(), faults.end());
        }
        if (next_ < boots_.size()) return;
        if (!CheckedBeforeWriting()) return;
        phase_ = PackPhase::DigestGameFiles;
        break;
      case PackPhase::DigestGameFiles:
        if (!DigestedBeforeFirstImport(timeLeft)) return;
        // Old packages go, also ones this program did not write. One that
        // cannot be deleted is either written over below or stops the
        // import there.
        for (const DirEntry& e : fs_.List(paths_.BootsFolder(), kPackagePattern))
          if (!e.isFolder) oldPackages_.push_back(e.name);
        phase_ = PackPhase::DeleteOld;
        next_ = 0;
        break;
      case PackPhase::DeleteOld:
        for (; next_ < oldPackages_.size() && timeLeft(); ++next_)
          (void)fs_.DeleteFile(paths_.BootsFolder() + "\\" + oldPackages_[next_]);
        if (next_ < oldPackages_.size()) return;
        phase_ = PackPhase::WritePackages;
        next_ = 0;
        break;
      case PackPhase::WritePackages:
        // A package that cannot be written (no boots folder, a locked file)
        // would leave the tools importing nothing or an old package, and
        // the import would still end in "Boot Imported": every package is
        // written before any tool runs.
        for (; next_ < boots_.size() && timeLeft(); ++next_)
          if (!WritePackage(boots_[next_])) return;
        if (next_ < boots_.size()) return;
        phase_ = PackPhase::StartPackers;
        next_ = 0;
        break;
      case PackPhase::StartPackers: {
        // Each packer on its own package, at most one per core at a time:
        // hundreds of processes at once only crowd each other and the disk.
        if (!timeLeft()) return;
        std::size_t running = d_.ToolsRunning(kPackerImage);
        const std::size_t cores = std::max(1u, d_.processes().Cores());
        for (; next_ < boots_.size() && running < cores && timeLeft(); ++next_, ++running)
          d_.StartTool(PutTextureCommand(paths_.ToolFolder(), boots_[next_]));
        Packed(next_, running);
        if (next_ < boots_.size()) {
          // A packer that never ends holds its core for good.
          if (running >= cores) d_.TimedOut(FamilyTool::Packers);
          return;
        }
        phase_ = PackPhase::WaitForPackers;
        break;
      }
      case PackPhase::WaitForPackers:
        if (const std::size_t running = d_.ToolsRunning(kPackerImage)) {
          Packed(boots_.size(), running);
          d_.TimedOut(FamilyTool::Packers);
          return;
        }
        Progress(boots_.size());
        phase_ = PackPhase::CheckPackages;
        next_ = 0;
        break;
      case PackPhase::CheckPackages:
        // A packer that did nothing ends like one that worked: look at what
        // it left before anything goes on towards the game.
        for (; next_ < boots_.size() && timeLeft(); ++next_) {
          auto faults = TexturesNotPut(fs_, paths_.BootsFolder(), {boots_[next_]}, Template());
          notPut_.insert(notPut_.end(), faults.begin(), faults.end());
        }
        if (next_ < boots_.size()) return;
        PackersDone();
        return;
    }
  }
}

bool ImportRun::WritePackage(const std::string& boot) {
  const std::string name = PackageName(boot);
  StampPackage(stamped_, name);
  if (Status written = fs_.WriteFile(paths_.PackagePath(boot), stamped_); !written) {
    RunError error = Error(RunFailure::PackageNotWritten, written.error().message);
    error.detailKind = written.error().kind;
    error.file = name;
    d_.Fail(std::move(error));
    return false;
  }
  return true;
}

bool ImportRun::ToolsCanStart() {
  if (boots_.empty()) return true;
  // Every tool at the game's depth, as the system will be asked to start
  // it: a program or working folder too long even by its short name
  // would start nothing, and a package left as it was would be all that
  // showed of it.
  const std::pair<FamilyTool, ToolCommand> starts[] = {
      {FamilyTool::Packers, PutTextureCommand(paths_.ToolFolder(), boots_.front())},
      {FamilyTool::Compressor, CompressCommand(paths_.GameRoot(), paths_.ToolFolder())},
      {FamilyTool::ArchiveTool, ImportCommand(paths_.GameRoot(), paths_.ToolFolder(), {boots_.front()})},
  };
  for (const auto& [tool, command] : starts) {
    const std::string tooLong = d_.processes().TooLongToStart(command);
    if (tooLong.empty()) continue;
    d_.log().Line("check tool starts: " + tooLong + " is too long to start " + command.program);
    RunError error = Error(RunFailure::PathTooLong);
    error.file = tooLong;
    error.tool = tool;
    d_.Fail(std::move(error));
    return false;
  }
  return true;
}

bool ImportRun::CheckedBeforeWriting() {
  if (!refused_.empty()) {
    d_.log().Line("check textures: refused " + DescribeFaults(refused_));
    RunError error = Error(RunFailure::TexturesRefused);
    error.boots = DescribeFaults(refused_);
    d_.Fail(std::move(error));
    return false;
  }
  d_.log().Line("check textures: all " + std::to_string(boots_.size()) + " readable");
  // The archive and fifa.fat as the archive step and the quick build will
  // take them: a damaged one stops the import before anything is written,
  // not after zdata_04.big holds the boots.
  auto table = ReadBigTable(fs_, paths_.ArchivePath());
  std::size_t added = 0;
  if (table)
    for (const std::string& name : PackageNames(boots_)) added += FindEntries(table->entries, name).empty() ? 1 : 0;
  if (auto damaged = d_.CheckIndexFiles(added)) {
    d_.Fail(std::move(*damaged));
    return false;
  }
  // Room for the packages (in the boots folder and again in the archive)
  // and for the originals to keep.
  std::uint64_t needed = 2 * Template().size() * boots_.size();
  if (table) {
    if (auto plan = PlanKeep(fs_, paths_, *table, PackageNames(boots_))) needed += plan->bytesToWrite;
    // And for what the archive update will overwrite, planned with packages
    // of the template's size; the compressed ones are smaller, and may fill
    // other gaps, each at most a template's worth.
    std::vector<BigPackageSize> packages;
    for (const std::string& name : PackageNames(boots_)) packages.push_back({name, Template().size()});
    if (auto size = fs_.FileSize(paths_.ArchivePath()))
      if (auto update = PlanBigUpdate(*table, *size, packages, paths_.ArchivePath())) {
        const std::uint64_t ranges =
            KeptRangesFileBytes(OverwrittenRanges(*update, *size), {EncodeBigTable(update->table)}) +
            Template().size() * boots_.size();
        d_.log().Line("keep overwritten ranges: up to " + std::to_string(ranges) + " bytes");
        needed += ranges;
      }
  }
  if (auto shortage = d_.CheckFreeSpace(needed)) {
    d_.Fail(std::move(*shortage));
    return false;
  }
  return true;
}

template <class TimeLeft>
bool ImportRun::DigestedBeforeFirstImport(const TimeLeft& timeLeft) {
  // Kept once, with the first import's fifa.fat: what a roll back to before
  // the first import is compared with.
  if (fs_.IsPlainFile(paths_.KeptIndexPath())) return true;
  if (!archiveDigest_) {
    auto opened = SlicedDigest::Open(fs_, paths_.ArchivePath());
    if (!opened) return DigestsNotKept(opened.error());
    archiveDigest_ = std::move(*opened);
    if (auto stamp = fs_.Stamp(paths_.ArchivePath())) digestedStamp_ = *stamp;
  }
  while (!archiveDigest_->done() && timeLeft())
    if (auto read = archiveDigest_->Step(kDigestSliceBytes); !read) return DigestsNotKept(read.error());
  if (!archiveDigest_->done()) return false;
  auto digests = DigestsWith(fs_, paths_, archiveDigest_->size(), archiveDigest_->Finish());
  if (!digests) return DigestsNotKept(digests.error());
  digests_ = std::move(*digests);
  return true;
}

bool ImportRun::DigestsNotKept(const tarvex::Error& e) {
  d_.log().Line("digests of the game's files: " + e.message);
  d_.Fail(Error(RunFailure::OriginalsNotKept,
                "The digests of the game's files, which a restore compares them with, could not be kept: " +
                    WithFullStop(e.message)));
  return false;
}

bool ImportRun::KeepDigests() {
  if (!digests_) return true;
  // The archive read before the packers ran; one changed since is read
  // again, at once.
  if (auto stamp = fs_.Stamp(paths_.ArchivePath()); !stamp || *stamp != digestedStamp_) {
    auto again = DigestGameFiles(fs_, paths_);
    if (!again) return DigestsNotKept(again.error());
    digests_ = std::move(*again);
  }
  // With the run of the first import's kept ranges, by which a restore
  // tells that they went missing.
  digests_->firstRanges = step_.keptRun();
  if (Status kept = WriteGameDigests(fs_, paths_, *digests_); !kept) return DigestsNotKept(kept.error());
  d_.log().Line("digests of the game's files: kept, zdata_04.big sha256 " + Sha256Text(digests_->archive));
  return true;
}

bool ImportRun::PrepareArchiveStep() {
  // What the archive update overwrites first: a stop between the two
  // leaves the first import's kept ranges, whose archive is the one the
  // originals below are then kept from.
  if (!KeepOverwritten(!fs_.IsPlainFile(paths_.KeptIndexPath()))) return false;
  if (!KeepDigests()) return false;
  auto kept = KeepOriginals(fs_, paths_, PackageNames(boots_));
  if (!kept) {
    d_.log().Line("keep originals: " + kept.error().message);
    d_.Fail(Error(RunFailure::OriginalsNotKept, kept.error().message));
    return false;
  }
  std::string keptText = "keep originals: " + std::to_string(kept->kept.size()) + " kept, " +
                         std::to_string(kept->added.size()) + " new names listed";
  if (kept->keptIndex) keptText += ", fifa.fat kept";
  d_.log().Line(keptText);
  auto before = fs_.Stamp(paths_.ArchivePath());
  archiveBefore_ = before ? *before : FileStamp{};
  ImportRecord record;
  record.archiveBefore = archiveBefore_;
  record.boots = boots_;
  if (Status recorded = step_.Record(record); !recorded) {
    d_.Fail(Error(RunFailure::RecordNotWritten, recorded.error().message));
    return false;
  }
  return true;
}

bool ImportRun::KeepOverwritten(bool firstImport) {
  // The archive tool's own plan, from the same table and packages' sizes.
  std::vector<BigPackageSize> packages;
  for (const std::string& boot : boots_) {
    auto size = fs_.FileSize(paths_.PackagePath(boot));
    if (!size) {
      // The archive tool reads every package before it writes: without this
      // one it changes nothing.
      d_.log().Line("keep overwritten ranges: none, the archive tool cannot read " + PackageName(boot));
      return true;
    }
    packages.push_back({PackageName(boot), *size});
  }
  if (Status planned = step_.Plan(packages); !planned) {
    // Nor can the archive tool plan it: it leaves the archive as it is.
    d_.log().Line("keep overwritten ranges: none, " + planned.error().message);
    return true;
  }
  if (Status kept = step_.Keep(firstImport); !kept) {
    d_.Fail(Error(RunFailure::OriginalsNotKept, "The bytes of " + std::string(kArchiveName) +
                                                    " that the import overwrites could not be kept, so nothing in "
                                                    "the game was changed: " + kept.error().message));
    return false;
  }
  return true;
}

void ImportRun::Tick() {
  switch (stage_) {
    case ImportStage::Packing: TickPacking(); break;
    case ImportStage::Compressing: TickCompressing(); break;
    case ImportStage::Importing: TickImporting(); break;
    case ImportStage::Closing:
      if (d_.setup().afterImport) d_.setup().afterImport(boots_);
      d_.Succeed(kBootImportedText);
      break;
  }
}

void ImportRun::PackersDone() {
  if (!notPut_.empty()) {
    RunError error = Error(RunFailure::PackerDidNothing);
    error.boots = DescribeFaults(notPut_);
    const ToolReport said = d_.ReadToolReport(FamilyTool::Packers);
    error.tool = said.tool;
    error.toolSaid = said.reason;
    error.toolNotStarted = said.notStarted;
    d_.Fail(std::move(error));
    return;
  }
  d_.StartTool(CompressCommand(paths_.GameRoot(), paths_.ToolFolder()));
  Enter(ImportStage::Compressing);
}

void ImportRun::TickCompressing() {
  if (!archivePrepared_) {
    if (d_.ToolRunning(kCompressorImage)) {
      d_.TimedOut(FamilyTool::Compressor);
      return;
    }
    if (const ToolReport said = d_.ReadToolReport(FamilyTool::Compressor);
        !said.reason.empty() || !said.notStarted.empty())
      d_.log().Line("the packages stay uncompressed:" + ToolSaidText(said.tool, said.reason, said.notStarted));
    Progress(boots_.size() + 1);
    d_.SetStatus(kImportingBootsText);
    if (!PrepareArchiveStep()) return;
    // The originals of hundreds of boots take a while to keep: the window
    // answers before the archive tool's start, at the next tick.
    archivePrepared_ = true;
    return;
  }
  d_.StartTool(ImportCommand(paths_.GameRoot(), paths_.ToolFolder(), boots_));
  Enter(ImportStage::Importing);
}

void ImportRun::TickImporting() {
  if (d_.ToolRunning(kPackerImage)) {
    d_.TimedOut(FamilyTool::ArchiveTool);
    return;
  }
  // The archive as the tool left it, against the plan: the kept ranges of
  // a layout the tool chose itself are never put back.
  (void)step_.Check();
  // Likewise the archive tool: every package must be in the archive, as
  // made, before the index describes it. The archive's table is read once,
  // for this check and the quick build.
  auto table = ReadIndexedTable(fs_, paths_.ArchivePath());
  auto notStored = table ? PackagesNotStored(fs_, paths_.ArchivePath(), *table, paths_.BootsFolder(), boots_)
                         : Result<std::vector<PackageFault>>(table.error());
  if (!notStored) {
    d_.log().Line("check archive: " + notStored.error().message);
    StopNotStored(table, Error(RunFailure::ArchiveUnreadable, notStored.error().message));
    return;
  }
  if (!notStored->empty()) {
    d_.log().Line("check archive: not stored " + DescribeFaults(*notStored));
    RunError error = Error(RunFailure::NotStored);
    error.boots = DescribeFaults(*notStored);
    StopNotStored(table, std::move(error));
    return;
  }
  d_.log().Line("check archive: every package stored");
  Progress(boots_.size() + 2);
  d_.SetStatus(kRebuildingText);
  // The quick build runs to its end within this tick. When it fails the
  // record stays: the next start rebuilds the index.
  const IndexRebuild rebuilt = d_.RebuildIndex(&*table);
  if (!rebuilt.build) {
    d_.Fail(Error(RunFailure::QuickBuildFailed, rebuilt.build.error().message));
    return;
  }
  Progress(boots_.size() + 3);
  Enter(ImportStage::Closing);
}

void ImportRun::StopNotStored(const Result<IndexedTable>& table, RunError error) {
  const ToolReport said = d_.ReadToolReport(FamilyTool::ArchiveTool);
  error.tool = said.tool;
  error.toolSaid = said.reason;
  error.toolNotStarted = said.notStarted;
  auto now = fs_.Stamp(paths_.ArchivePath());
  if (!now || *now == archiveBefore_) {
    // The archive did not change: nothing to rebuild. One that cannot even
    // be looked at (gone with its folder) is left to the repair at the next
    // start: the record stays.
    error.state = GameState::Unchanged;
    if (now) (void)RemoveImportRecord(fs_, paths_);
  } else if (!table) {
    // The archive changed, so the index must describe it as it is now,
    // whatever the tool stored of it.
    d_.log().Line("rebuild: the archive's table does not read");
    error.state = GameState::IndexNotRebuilt;
  } else {
    d_.RebuildAfterStop(&*table, error);
  }
  d_.Fail(std::move(error));
}

}  // namespace

std::optional<ImportStage> ImportStageOf(const RunDriver& driver) {
  const auto* run = dynamic_cast<const ImportRun*>(driver.current());
  if (!driver.Busy() || !run) return std::nullopt;
  return run->stage();
}

void StartImport(RunDriver& driver) {
  RunContext& context = driver.context();
  const RunSetup& setup = context.setup();
  if (setup.checkInstallation && !setup.checkInstallation()) return;

  // Each boot once, at its first position: two packers must never work on
  // the same package file.
  std::vector<std::string> boots;
  std::unordered_set<std::string> seen;
  for (const std::string& boot : *setup.bootList) {
    if (!seen.insert(boot).second) continue;
    if (context.fs().IsPlainFile(context.paths().TexturePath(boot))) boots.push_back(boot);
  }
  if (boots.empty()) {
    context.dialogs().Message(kMissingTextureText, MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  // The stamp goes at bytes 32974 to 32981; a shorter template cannot
  // make a package, so say so before anything is deleted or written.
  if (setup.packageTemplate->size() < kMinTemplateSize) {
    context.dialogs().Message(ShortTemplateMessage(setup.packageTemplate->size(), kMinTemplateSize),
                              MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  if (context.dialogs().Message(ConfirmImportText(boots), MessageIcon::Question, MessageButtons::YesNo) !=
      MessageAnswer::Yes)
    return;
  auto run = std::make_unique<ImportRun>(context, std::move(boots));
  ImportRun& started = *run;
  context.Adopt(std::move(run));
  started.Start();
}

}  // namespace tarvex
