/*
 * Converts index records and archive slots between their stored bytes and the structs used in
 * memory. EncodeRecord and DecodeRecord mirror each other; RecordAt, ReadSlotName and
 * ReadFatLayout take pieces out of loaded index bytes after checking that they lie inside.
 * LoadIndex reads the file and ListArchives walks its slots, taking each entry count from the
 * archive itself, and PositionsOf turns those counts into byte positions. The list functions
 * return no error: what went wrong is kept inside the ArchiveList.
 */
#include "index/index_file.h"

#include <algorithm>

#include "base/path_text.h"
#include "formats/big/big_archive.h"

namespace tarvex {

namespace {

// Two entries whose records carry a fixed hash instead of their own: the
// hash values of data/bescene.cs and data/fescene.cs, written as their hash
// texts begin.
struct FixedIndexHash {
  // The text is read as bytes, least significant first: "04AF75B7" gives 0xB775AF04.
  consteval FixedIndexHash(const char* entryName, const char* hashText)
      : name(entryName), hash(FromLittleEndianHex(hashText)) {}
  const char* name;
  std::uint32_t hash;
};
constexpr FixedIndexHash kFixedIndexHashes[] = {
    {"D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs", "04AF75B7"},
    {"D:/cod/ReleasePC/PS2/pc/obj/compressed/fescene.cs", "0884E8CC"},
};

// The index size takes three bytes.
constexpr std::uint32_t kIndexSizeMask = 0xFFFFFF;

}  // namespace

// Both range checks come before the first store, so on an error the record is unchanged. Byte 6 is
// not written on success either and keeps what the caller's record held; DecodeRecord skips it.
Status EncodeRecord(const ScannedEntry& row, int tocIndex, int archiveNumber, FatEntry& record) {
  if (tocIndex < 0 || tocIndex > 0xFFFF)
    return MakeError(ErrorKind::OutOfLimits, "table index " + std::to_string(tocIndex) + " does not fit an index record");
  if (archiveNumber < 0 || archiveNumber > kArchiveNumberMask)
    return MakeError(ErrorKind::OutOfLimits, "archive number " + std::to_string(archiveNumber) +
                     " does not fit an index record");
  std::uint32_t hash = row.hash;
  // The whole name must match, case included. The row itself keeps its own hash; only the stored
  // record gets the fixed one.
  for (const auto& fixed : kFixedIndexHashes)
    if (row.name == fixed.name) hash = fixed.hash;
  StoreU32LE(record.data(), hash);
  StoreU16LE(record.data() + 4, static_cast<std::uint16_t>(tocIndex));
  // The archive number and the packed mark share this byte, which is why a number beyond the mask
  // was refused above: its extra bits could be taken for the mark.
  record[7] = static_cast<std::uint8_t>(archiveNumber | (row.packed ? kPackedMark : 0));
  // Only the low 24 bits are stored, so a size of 0x01000010 goes into the record as 0x000010.
  StoreU24LE(record.data() + 8, row.size & kIndexSizeMask);
  return {};
}

// The name and the size source are not part of a record, so a decoded record cannot give back the
// whole row it was made from.
IndexRecord DecodeRecord(const FatEntry& record) {
  ByteReader r(ByteSpan(record.data(), record.size()));
  IndexRecord decoded;
  decoded.hash = r.U32LE();
  decoded.tocIndex = r.U16LE();
  r.Skip(1);
  const std::uint8_t mark = r.U8();
  decoded.archiveNumber = mark & kArchiveNumberMask;
  decoded.packed = (mark & kPackedMark) != 0;
  decoded.size = r.U24LE();
  return decoded;
}

// k counts from 0 over all records. It is checked against the file's length only, not against the
// record total in the header.
Result<FatEntry> RecordAt(ByteSpan fat, std::size_t k, const std::string& fatPath) {
  ByteReader r(fat, kFatRecordsOffset + kFatRecordSize * k);
  const ByteSpan bytes = r.Take(kFatRecordSize);
  if (!r.ok())
    return MakeError(ErrorKind::Truncated, fatPath + ": index record " + std::to_string(k) +
                     " lies past the end of the file");
  FatEntry record;
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

// The slot must not be negative, since it is converted to an unsigned position. An empty string is
// a valid result and means that the slot's first byte is zero.
Result<std::string> ReadSlotName(ByteSpan fat, int slot, const std::string& fatPath) {
  std::size_t start = kFatSlotBase + kFatSlotSize * static_cast<std::size_t>(slot);
  if (start >= fat.size())
    return MakeError(ErrorKind::Truncated, fatPath + ": archive slot " + std::to_string(slot) + " at " +
                     HexOffset(start) + " lies past the end of the file");
  ByteSpan rest = fat.subspan(start, std::min(fat.size() - start, kMaxSlotNameLength));
  auto zero = std::find(rest.begin(), rest.end(), std::uint8_t{0});
  // Without a closing zero there are two cases. If the full name length was available, the name
  // simply fills it and is accepted; if fewer bytes were left, the file ended inside the name and
  // that is an error.
  if (zero == rest.end() && rest.size() < kMaxSlotNameLength)
    return MakeError(ErrorKind::Truncated, fatPath + ": the name in archive slot " + std::to_string(slot) + " at " +
                     HexOffset(start) + " runs past the end of the file");
  return std::string(reinterpret_cast<const char*>(rest.data()),
                     static_cast<std::size_t>(zero - rest.begin()));
}

Result<FatLayout> ReadFatLayout(ByteSpan fat, const std::string& fatPath) {
  ByteReader r(fat, kFatTotalOffset);
  FatLayout layout;
  layout.total = r.U16LE();
  r.Skip(2);
  // One test after both steps is enough, because it covers the total and the two bytes after it.
  if (!r.ok())
    return MakeError(ErrorKind::Truncated, fatPath + " is cut off: it is " + std::to_string(fat.size()) +
                     " bytes long, records begin at " + std::to_string(kFatRecordsOffset));
  layout.recordsEnd = kFatRecordsOffset + kFatRecordSize * layout.total;
  // Bytes after the last record are allowed; only a file too short for its own total is refused. A
  // total of 0 puts the end right at the start of the records.
  if (layout.recordsEnd > fat.size())
    return MakeError(ErrorKind::Truncated, fatPath + " is cut off: its header counts " + std::to_string(layout.total) +
                     " records, which need " + std::to_string(layout.recordsEnd) +
                     " bytes, but the file is " + std::to_string(fat.size()) + " bytes long");
  return layout;
}

std::string ArchiveListItem::Text() const { return name + "-" + std::to_string(count); }

std::string LeftOutArchive::Text() const {
  return "archive slot " + std::to_string(slot) + " (" + name + "): " + why;
}

// Returns the first item with exactly this name, or null. The pointer leads into `items` and must
// not be kept across a change to that vector.
const ArchiveListItem* ArchiveList::Find(const std::string& name) const {
  for (const auto& item : items)
    if (item.name == name) return &item;
  return nullptr;
}

// Groups are taken to follow each other in list order, and archives that were left out add
// nothing. With counts 3 and 5, index 1 starts three records after the first record position, is
// five records long and has its tail at record eight. An index past the list gives the default
// positions.
GroupPositions PositionsOf(const ArchiveList& list, std::size_t index, std::int64_t indexFileSize) {
  GroupPositions p;
  if (index >= list.items.size()) return p;
  std::int64_t above = 0;
  for (std::size_t i = 0; i < index; ++i) above += list.items[i].count;
  p.start = static_cast<std::int64_t>(kFatRecordsOffset) + static_cast<std::int64_t>(kFatRecordSize) * above;
  p.length = static_cast<std::int64_t>(kFatRecordSize) * list.items[index].count;
  p.tail = p.start + p.length;
  p.total = indexFileSize;
  return p;
}

std::size_t ArchiveList::Total() const {
  std::size_t sum = 0;
  for (const auto& item : items) sum += static_cast<std::size_t>(item.count);
  return sum;
}

ArchiveList LoadIndex(FileSystem& fs, const std::string& dataFolder) {
  return ListArchives(fs, dataFolder, fs.ReadFile(JoinPath(dataFolder, kIndexName)));
}

// A slot has one of four outcomes: an empty name is passed over, an unusable archive goes to
// leftOut with its reason, a good one becomes an item, and an unreadable slot ends the walk. After
// such a stop the items found so far stay in the list, so check stoppedEarly before taking the
// list as complete.
ArchiveList ListArchives(FileSystem& fs, const std::string& dataFolder, const Result<Bytes>& fat) {
  ArchiveList list;
  const std::string fatPath = JoinPath(dataFolder, kIndexName);
  if (!fat) {
    list.stoppedEarly = fat.error();
    return list;
  }
  if (fat->size() < kFatMinLoadSize) {
    list.stoppedEarly = MakeError(ErrorKind::Truncated,
                                  fatPath + " is cut off: it is " + std::to_string(fat->size()) +
                                      " bytes long and does not reach the record total at byte 1604");
    return list;
  }
  for (int slot = kFirstArchiveSlot; slot <= kLastArchiveSlot; ++slot) {
    auto name = ReadSlotName(*fat, slot, fatPath);
    if (!name) {
      list.stoppedEarly = name.error();
      return list;
    }
    if (name->empty()) continue;
    // The default kind suits the name check; the later calls pass on the kind of the error they
    // met.
    auto leaveOut = [&](std::string why, ErrorKind kind = ErrorKind::Malformed) {
      list.leftOut.push_back({slot, *name, std::move(why), kind});
    };
    if (!IsPlainFileName(*name)) {
      leaveOut("not a plain file name in the data folder");
      continue;
    }
    std::string path = JoinPath(dataFolder, *name);
    auto size = UsableArchiveSize(fs, path);
    if (!size) {
      leaveOut(size.error().message, size.error().kind);
      continue;
    }
    auto archive = fs.Open(path, OpenMode::ReadOnly);
    // A failed open is turned into a failed read, so the single check below handles both.
    auto head = archive ? ReadUpTo(**archive, 0, kArchiveProbeSize) : Result<Bytes>(archive.error());
    if (!head) {
      leaveOut(head.error().message, head.error().kind);
      continue;
    }
    auto count = ReadArchiveCount(*head, path);
    if (!count) {
      leaveOut(count.error().message, count.error().kind);
      continue;
    }
    // Slots are visited in rising order, so items are in slot order too, which PositionsOf builds
    // on when it adds up the counts before a group.
    list.items.push_back({*name, *count, slot});
  }
  return list;
}

}  // namespace tarvex
