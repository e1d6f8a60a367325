/*
 * Rebuilds the index group of one archive after another, driven by selections. SelectQueued looks
 * a queued name up in the archive list, SelectArchive notes its positions, and Qfat runs the build
 * and then selects the next queued name, so a whole queue runs as nested calls inside the first
 * selection. A failed build stops the chain and leaves its message in `lastError_`. The archive
 * list is a snapshot of the index, which LoadFat renews after a successful build.
 */
#include "fatengine/fex.h"

#include "fatengine/qfat.h"

namespace tarvex {

EngineHost::EngineHost(FileSystem& fs, std::string dataFolder)
    : fs_(fs), dataFolder_(std::move(dataFolder)) {
  LoadFat();
}

void EngineHost::LoadFat() {
  ArchiveList list = LoadArchiveList(fs_, dataFolder_);
  // Taken before the items are moved out of `list`, since Total() adds up their counts.
  const std::size_t total = list.Total();
  archives_ = std::move(list.items);
  archiveTexts_.clear();
  for (const auto& item : archives_) archiveTexts_.push_back(item.Text());
  leftOut_ = std::move(list.leftOut);
  // The old selection was an index into the list just replaced.
  archiveSelection_ = -1;
  if (list.complete)
    totalText_ = std::to_string(total);
  else
    lastError_ = list.error;
}

void EngineHost::Queue(const std::string& archiveName) { queue_.push_back(archiveName); }

void EngineHost::SelectQueued(int index) {
  // This also ends the chain: after the last queued name Qfat asks for one index too many and gets
  // a quiet return, with the selection left on the last name.
  if (index < 0 || static_cast<std::size_t>(index) >= queue_.size()) return;
  queueSelection_ = index;
  const std::string name = queue_[static_cast<std::size_t>(index)];
  for (std::size_t i = 0; i < archives_.size(); ++i) {
    if (archives_[i].name == name) {
      SelectArchive(static_cast<int>(i));
      return;
    }
  }
  // No build starts; say why for whoever waits on it.
  lastError_ = name + " is not in the archive list";
  // Matches the "(name)" that LoadArchiveList puts into each `leftOut` line, so the wording there
  // and this search must change together.
  for (const auto& why : leftOut_)
    if (why.find("(" + name + ")") != std::string::npos) lastError_ += " (" + why + ")";
}

GroupPositions EngineHost::PositionsOf(int index) {
  GroupPositions p;
  if (index < 0 || static_cast<std::size_t>(index) >= archives_.size()) return p;
  std::int64_t above = 0;
  // Counts come from the list, not from the records in the file. With 10 and 5 entries above and 4
  // in the item, the group starts at 1608 + 12 * 15 = 1788, is 48 long and its tail starts at
  // 1836.
  for (int i = 0; i < index; ++i) above += archives_[static_cast<std::size_t>(i)].count;
  p.start = static_cast<std::int64_t>(kFatRecordsOffset) + 12 * above;
  p.length = 12 * static_cast<std::int64_t>(archives_[static_cast<std::size_t>(index)].count);
  p.tail = p.start + p.length;
  auto size = fs_.FileSize(JoinPath(dataFolder_, kFatFileName));
  p.total = size ? static_cast<std::int64_t>(*size) : -1;
  return p;
}

void EngineHost::SelectArchive(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= archives_.size()) return;
  archiveSelection_ = index;
  positions_ = PositionsOf(index);
  Qfat();
}

void EngineHost::Qfat() {
  if (archiveSelection_ < 0 || static_cast<std::size_t>(archiveSelection_) >= archives_.size()) return;
  const ArchiveListItem item = archives_[static_cast<std::size_t>(archiveSelection_)];
  // Cleared at the start of each build, so an earlier message does not outlive a later success.
  lastError_.clear();
  status_ = kQuickBuilding + item.name;
  if (Status s = QuickBuild(item); !s) {
    // Returning here skips both the next queued build and the reload, and `status_` keeps naming
    // the archive that failed.
    lastError_ = s.error().message;
    return;
  }
  status_ = kQfatReady;
  // Advancing the queue selection starts the next build, nested in this one.
  if (queueSelection_ >= 0) SelectQueued(queueSelection_ + 1);
  // Reached once the nested builds have returned: three queued archives build in the order 1, 2, 3
  // and reload in the order 3, 2, 1. A complete load leaves `lastError_` alone, so the message of
  // a nested failure survives.
  LoadFat();
}

// Scans, encodes and splices in memory first, so a failure in any of those steps returns before
// the companion file or the index is written.
Status EngineHost::QuickBuild(const ArchiveListItem& item) {
  const std::string fatPath = JoinPath(dataFolder_, kFatFileName);
  auto fat = fs_.ReadFile(fatPath);
  if (!fat) return fat.error();
  auto layout = ReadFatLayout(*fat, fatPath);
  if (!layout) return layout.error();

  auto scan = ScanArchive(fs_, dataFolder_, item.name);
  if (!scan) return scan.error();
  // Kept as soon as the scan succeeds, so entryTable() shows these rows even when a later step
  // fails.
  table_ = scan->rows;

  // The archive's number is its slot, whatever lower slots hold.
  const int archiveNumber = item.slot;
  auto group = LocateGroup(*fat, *layout, archiveNumber, scan->rows.size(), item.name, fatPath);
  if (!group) return group.error();
  auto encoded = EncodeGroup(scan->rows, archiveNumber);
  if (!encoded) return encoded.error();
  auto newFat = SpliceIndex(*fat, *layout, *group, *encoded, item.name, fatPath);
  if (!newFat) return newFat.error();

  // The companion file goes first: if it fails, the index is not replaced. If replacing the index
  // fails, the new companion file has already been written.
  if (Status s = WriteCompanionFile(fs_, dataFolder_, item.name, scan->companion); !s) return s;
  return ReplaceIndexFile(fs_, dataFolder_, *newFat);
}

const std::string& EngineHost::dataFolder() const { return dataFolder_; }
const std::vector<std::string>& EngineHost::archiveList() const { return archiveTexts_; }
const std::vector<std::string>& EngineHost::queue() const { return queue_; }
const std::string& EngineHost::totalText() const { return totalText_; }
const std::string& EngineHost::status() const { return status_; }
const std::string& EngineHost::lastError() const { return lastError_; }

}  // namespace tarvex
