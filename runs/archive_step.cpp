/*
 * Plans a change to the archive, saves the bytes it will overwrite, carries it out and compares
 * the result with the plan. Plan fills plan_, tables_ and sizeBefore_, from which Keep writes the
 * kept ranges and learns the states expected before and after. Record then copies the run number
 * and the planned table into the import record, and Check measures the archive against those two
 * states. Keep must come before any write to the archive, since it saves the old bytes. While
 * keptRun_ is 0, Record adds no ranges and Check compares nothing.
 */
#include "runs/archive_step.h"

namespace tarvex {

namespace {

std::string StateText(const ArchiveState& s) {
  return std::to_string(s.size) + " bytes, table of " + std::to_string(s.table.bytes) + " bytes sha256 " +
         Sha256Text(s.table.digest).substr(0, 16);
}

}  // namespace

Status ArchiveStep::Plan(const std::vector<BigPackageSize>& packages, const std::vector<std::string>& removing) {
  auto archive = fs_.Open(paths_.ArchivePath(), OpenMode::ReadOnly);
  if (!archive) return archive.error();
  auto size = (*archive)->Size();
  if (!size) return size.error();
  auto plan = PlanBigUpdate(**archive, packages, paths_.ArchivePath());
  if (!plan) return plan.error();
  // Members change only from here on, after every step that can fail, so a failed Plan leaves an
  // earlier plan whole.
  plan_ = std::move(*plan);
  removing_ = removing;
  sizeBefore_ = *size;
  tables_.clear();
  // One table per write that CarryOut will make, in its order: packages and removals give two,
  // removals alone give one. With neither, the planned table is still listed, so tables_ is never
  // empty after a plan.
  if (!packages.empty() || removing.empty()) tables_.push_back(EncodeBigTable(plan_.table));
  if (!removing.empty()) tables_.push_back(EncodeBigTableWithout(plan_.table, removing));
  planned_ = true;
  return {};
}

std::uint64_t ArchiveStep::KeptFileBytes() const {
  return KeptRangesFileBytes(OverwrittenRanges(plan_, sizeBefore_), tables_);
}

Status ArchiveStep::Keep(bool firstImport) {
  auto kept = KeepRangesOfUpdate(fs_, paths_, plan_, tables_, firstImport);
  if (!kept) {
    log_.Line("keep overwritten ranges: " + kept.error().message);
    return kept.error();
  }
  log_.Line("keep overwritten ranges: " + std::to_string(kept->ranges) + " ranges, " +
            std::to_string(kept->rangeBytes) + " bytes of " + kArchiveName + " (" +
            std::to_string(kept->report.bytesWritten) + " bytes written, run " + std::to_string(kept->report.run) +
            ")");
  // Set only on success: after a first Keep that fails, keptRun_ stays 0 and Check answers
  // NothingKept.
  keptRun_ = kept->report.run;
  before_ = kept->before;
  after_ = kept->after;
  return {};
}

Status ArchiveStep::Record(ImportRecord& record) {
  if (keptRun_) {
    record.keptRanges = keptRun_;
    record.tableAfterBytes = after_.table.bytes;
    record.tableAfterDigest = after_.table.digest;
  }
  Status written = WriteImportRecord(fs_, paths_, record);
  if (!written) log_.Line("record: " + written.error().message);
  return written;
}

Status ArchiveStep::CarryOut(const std::vector<BigPackage>& packages) {
  auto file = fs_.Open(paths_.ArchivePath(), OpenMode::ReadWrite);
  if (!file) return file.error();
  // The update must run before the removal, because the second table was encoded from the plan's
  // table with the removed names taken out.
  if (!packages.empty())
    if (auto stored = UpdateBigArchive(**file, packages, paths_.ArchivePath()); !stored) return stored.error();
  if (!removing_.empty())
    if (auto removed = RemoveBigEntries(**file, removing_, paths_.ArchivePath()); !removed) return removed.error();
  return {};
}

ArchiveChecked ArchiveStep::Check() {
  if (!keptRun_) return ArchiveChecked::NothingKept;
  auto archive = fs_.Open(paths_.ArchivePath(), OpenMode::ReadOnly);
  if (!archive) {
    log_.Line("archive check: " + archive.error().message);
    return ArchiveChecked::Unreadable;
  }
  // The planned table's bytes read once: when they are there whole, the
  // header and the table are the planned ones.
  const auto is = [&](const ArchiveState& state) {
    // A size or mark that cannot be read counts as no match, so the slower diagnosis below decides
    // what is wrong.
    auto size = (*archive)->Size();
    auto mark = ReadTableMark(**archive, state.table.bytes);
    return size && mark && *size == state.size && *mark == state.table;
  };
  // The expected outcomes go unlogged: the log says what was not.
  if (is(after_)) return ArchiveChecked::AsPlanned;
  if (is(before_)) return ArchiveChecked::Unchanged;
  auto now = ReadArchiveState(**archive, paths_.ArchivePath());
  auto kept = ReadKeptRanges(fs_, paths_, keptRun_);
  // A failure to read the kept ranges is carried in found, so both kinds of failure leave through
  // the one branch below.
  auto found = kept ? FindArchive(**archive, *kept, paths_.ArchivePath()) : Result<ArchiveFound>(kept.error());
  archive->reset();
  if (!found) {
    log_.Line("archive check: " + found.error().message);
    return ArchiveChecked::Unreadable;
  }
  if (*found == ArchiveFound::Torn) {
    log_.Line("archive check: zdata_04.big's table is half written; its kept ranges stay for the repair");
    return ArchiveChecked::Torn;
  }
  if (*found == ArchiveFound::Unreadable || !now) {
    // FindArchive can answer Unreadable although ReadArchiveState succeeded, so the error text is
    // added only when there is one.
    log_.Line("archive check: zdata_04.big's table does not read" + (now ? std::string() : ": " + now.error().message));
    return ArchiveChecked::Unreadable;
  }
  // A size or a table the plan did not make: the kept ranges were taken
  // for another layout, and would only do harm over this one.
  log_.Line("archive check: zdata_04.big is not as planned (" + StateText(*now) + ", planned " + StateText(after_) +
            "): it was laid out otherwise, so the kept ranges of run " + std::to_string(keptRun_) +
            " will not be put back");
  // A failed mark is logged but does not change the answer.
  if (Status marked = MarkOtherLayout(fs_, paths_, keptRun_); !marked)
    log_.Line("archive check: " + marked.error().message);
  return ArchiveChecked::OtherLayout;
}

}  // namespace tarvex
