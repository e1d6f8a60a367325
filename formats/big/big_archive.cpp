/*
 * Reads the header and table of contents of BIG archives without loading the files stored in them.
 * BigFile supplies reads clamped to a fixed size, ReadToc uses them to fetch the table in growing
 * pieces, and WalkToc parses what has been fetched. ReadBigTable is the strict way in: it checks
 * the kind, the header length and where each entry's data lies. ReadIndexedTable checks none of
 * those, takes the count from two header bytes and also returns the file's stamp. The remaining
 * functions test an archive's size and look up names.
 */
#include "formats/big/big_archive.h"

#include <algorithm>
#include <cstring>

namespace tarvex {

namespace {

// Archives of these kinds have the same header and table.
constexpr const char* kBigKinds[] = {"BIGF", "BIG4", "BIGH"};
// The largest header length taken: far beyond 32767 entries of 111 bytes.
constexpr std::uint32_t kMaxHeaderLength = 64u << 20;
// Each entry takes at least its two numbers and a zero byte.
constexpr std::uint32_t kMinTocEntryBytes = 9;
// A first guess at the bytes one table entry takes: two numbers and a name
// of about 30 characters.
constexpr std::size_t kTypicalTocEntryBytes = 40;

// Up to `length` bytes from `offset`, fewer where the archive (as the
// reader at hand sees it) ends.
using ReadAt = std::function<Result<Bytes>(std::uint64_t offset, std::size_t length)>;

// Walks `count` entries of the table that follows the header bytes in
// `toc`, reading the table in pieces: first as much as a typical table of
// that count takes, then twice as much each time the walk runs past what
// was read, never more than `end` bytes from the archive's start.
Result<std::vector<BigEntry>> ReadToc(const ReadAt& read, Bytes toc, int count, std::size_t end,
                                      const std::string& name) {
  // For 100 entries the first goal is the header plus 4000 bytes. With a count of 0 it is the
  // header alone, which is already in `toc`, so nothing more is read.
  std::size_t want = std::min(end, kBigHeaderBytes + kTypicalTocEntryBytes * static_cast<std::size_t>(count));
  for (;;) {
    bool atEnd = false;
    if (want > toc.size()) {
      const std::size_t asked = want - toc.size();
      auto more = read(toc.size(), asked);
      if (!more) return more.error();
      // A reader gives fewer bytes than asked only where the archive ends, so a further read could
      // not help the walk.
      atEnd = more->size() < asked;
      toc.insert(toc.end(), more->begin(), more->end());
    }
    // Each round parses again from the first entry; doubling the goal keeps the number of rounds
    // small.
    auto entries = WalkToc(toc, count, name);
    // A table cut off in mid-entry fails just as a broken one does, so any error is retried while
    // more can be read. The error returned is that of the last walk.
    if (entries || atEnd || toc.size() >= end) return entries;
    want = std::min(end, 2 * want);
  }
}

}  // namespace

// Nothing is opened until the first Read. Only a pointer to `fs` is kept, so it must outlive this
// object.
BigFile::BigFile(FileSystem& fs, std::string path, std::uint64_t size)
    : fs_(&fs), name_(std::move(path)), size_(size) {}

// The file is borrowed, not owned, and must outlive this object.
BigFile::BigFile(RandomAccessFile& file, std::string name, std::uint64_t size)
    : file_(&file), name_(std::move(name)), size_(size) {}

// A result shorter than `length` is normal and means the end was reached; an offset at or past the
// end gives no bytes and no error. Callers must check the size of what they get.
Result<Bytes> BigFile::Read(std::uint64_t offset, std::size_t length) {
  if (offset >= size_ || length == 0) return Bytes{};
  // With a size of 100, asking for 40 bytes at 90 gives 10.
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  // The file opened here stays open in `opened_`, so later reads use the same handle.
  if (!file_) {
    auto opened = fs_->Open(name_, OpenMode::ReadOnly);
    if (!opened) return opened.error();
    opened_ = std::move(*opened);
    file_ = opened_.get();
  }
  Bytes out(n);
  if (auto s = file_->ReadAt(offset, out); !s) {
    // Reads are clamped to the size given at construction, so a failure may mean the file has
    // shrunk since. Asking for the size again tells that case from other read errors.
    auto now = file_->Size();
    if (now && *now < offset + n)
      return MakeError(ErrorKind::Truncated, name_ + " became shorter while it was being read");
    return s.error();
  }
  bytesRead_ += n;
  return out;
}

// Header checks run before any of the table is read, and entry positions are checked after it. One
// bad entry fails the whole archive.
Result<BigTable> ReadBigTable(BigFile& file) {
  const std::string& what = file.name();
  auto head = file.Read(0, kBigHeaderBytes);
  if (!head) return head.error();
  if (head->size() < kBigHeaderBytes)
    return MakeError(ErrorKind::Truncated, what + ": too short for a BIG archive header");
  ByteReader r(*head);
  BigTable table;
  ByteSpan kind = r.Take(4);
  table.kind.assign(kind.begin(), kind.end());
  table.totalSize = r.U32LE();
  // The byte order is mixed: the total size is little-endian, while the count and header length
  // are big-endian.
  const std::uint32_t count = r.U32BE();
  table.headerLength = r.U32BE();
  if (std::none_of(std::begin(kBigKinds), std::end(kBigKinds),
                   [&](const char* k) { return std::memcmp(kind.data(), k, 4) == 0; }))
    return MakeError(ErrorKind::Malformed,
                     what + ": not a BIG archive (its header begins with neither BIGF, BIG4 nor BIGH)");
  const std::uint32_t length = table.headerLength;
  // A header longer than the file is reported as Truncated, and one that is too small or beyond
  // the limit as Malformed. The lower bound also keeps the subtraction in the count check from
  // wrapping.
  if (length < kBigHeaderBytes || length > file.size() || length > kMaxHeaderLength)
    return MakeError(length > file.size() ? ErrorKind::Truncated : ErrorKind::Malformed,
                     what + ": header length " + std::to_string(length) + " does not fit the file of " +
                         std::to_string(file.size()) + " bytes");
  if (file.size() >= kBigSizeLimit)
    return MakeError(ErrorKind::OutOfLimits, what + ": archives of 2 GiB or more are not supported");
  if (count > kBigMaxEntries)
    return MakeError(ErrorKind::OutOfLimits, what + ": " + std::to_string(count) + " entries, more than 32767");
  // An empty name is read as it is stored, so the count is capped by the
  // table's space.
  if (count > (length - kBigHeaderBytes) / kMinTocEntryBytes)
    return MakeError(ErrorKind::Malformed, what + ": " + std::to_string(count) + " entries cannot fit in a table of " +
                                               std::to_string(length - kBigHeaderBytes) + " bytes");
  // The header bytes already read become the start of the table buffer, and the header length is
  // the end, so names cannot run on into the data area. `kind` points into those bytes and must
  // not be used after the move.
  auto entries = ReadToc([&](std::uint64_t offset, std::size_t n) { return file.Read(offset, n); }, std::move(*head),
                         static_cast<int>(count), length, what);
  if (!entries) return entries.error();
  for (std::size_t k = 0; k < entries->size(); ++k) {
    const BigEntry& e = (*entries)[k];
    // Empty entries may carry any offset. For others the offset is tested before the subtraction,
    // which would otherwise wrap: in a 1000-byte file, 100 bytes at 900 fit and 101 do not.
    if (e.size != 0 && (e.offset < length || e.offset > file.size() || file.size() - e.offset < e.size))
      return MakeError(ErrorKind::Malformed, what + ": entry " + std::to_string(k) + " (\"" + e.name + "\") data at " +
                                                 HexOffset(e.offset) + " size " + std::to_string(e.size) +
                                                 " lies outside the data area (file " + std::to_string(file.size()) +
                                                 " bytes)");
  }
  table.entries = std::move(*entries);
  return table;
}

Result<BigTable> ReadBigTable(FileSystem& fs, const std::string& path) {
  auto size = fs.FileSize(path);
  if (!size) return size.error();
  BigFile file(fs, path, *size);
  return ReadBigTable(file);
}

Result<BigTable> ReadBigTable(RandomAccessFile& file, const std::string& name) {
  auto size = file.Size();
  if (!size) return size.error();
  BigFile big(file, name, *size);
  return ReadBigTable(big);
}

// Reads as if one zero byte followed the archive, so a last name that runs up to the end of the
// file still finds its terminator.
Result<Bytes> ReadIndexedBytes(BigFile& file, std::uint64_t offset, std::size_t length) {
  auto out = file.Read(offset, length);
  if (!out) return out;
  // In a 50-byte file, 20 bytes asked at 40 give 10 real bytes and one zero. A read starting past
  // the end gets no zero, so ReadToc still sees a short read and stops.
  if (out->size() < length && offset + out->size() == file.size()) out->push_back(0);
  return out;
}

// Entry offsets and sizes are returned as stored, without a check against the file. `checkCount`
// may be empty; otherwise it runs before the table is read, so a refused count costs only the
// header read.
Result<IndexedTable> ReadIndexedTable(FileSystem& fs, const std::string& path,
                                      const std::function<Status(int count)>& checkCount) {
  // Taken before reading and returned with the entries, so the stamp describes the file as it was
  // when the read began.
  auto stamp = fs.Stamp(path);
  if (!stamp) return stamp.error();
  if (stamp->size >= kBigSizeLimit)
    return MakeError(ErrorKind::OutOfLimits, path + " is " + std::to_string(stamp->size) +
                                                 " bytes long: archives of 2 GiB or more are not supported");
  BigFile file(fs, path, stamp->size);
  auto header = ReadIndexedBytes(file, 0, kBigHeaderBytes);
  if (!header) return header.error();
  auto count = ReadArchiveCount(*header, path);
  if (!count) return count.error();
  if (*count > kBigMaxEntries)
    return MakeError(ErrorKind::OutOfLimits, path + ": the header counts " + std::to_string(*count) +
                                                 " entries, more than the 32767 an archive can hold");
  if (checkCount)
    if (Status s = checkCount(*count); !s) return s.error();
  // The stored header length is not consulted here, so the bound is the most that this many
  // entries can take.
  auto entries =
      ReadToc([&](std::uint64_t offset, std::size_t n) { return ReadIndexedBytes(file, offset, n); },
              std::move(*header), *count, kBigHeaderBytes + kMaxTocEntryBytes * *count, path);
  if (!entries) return entries.error();
  return IndexedTable{std::move(*entries), *stamp, file.bytesRead()};
}

// Takes only the low half of the count that ReadBigTable reads as 32 bits: bytes 8 to 11 holding
// 00 01 00 02 give 2 here and 65538 there.
Result<std::uint16_t> ReadArchiveCount(ByteSpan header, const std::string& archiveName) {
  ByteReader r(header, 10);
  std::uint16_t count = r.U16BE();
  if (!r.ok())
    return MakeError(ErrorKind::Truncated, archiveName + ": the archive header is cut off (" +
                                               std::to_string(header.size()) +
                                               " bytes, the entry count is at bytes 10 and 11)");
  return count;
}

// `archive` must start at the archive's first byte, though it may end early. Either all `count`
// entries are returned or an error; offsets and sizes are not judged.
Result<std::vector<BigEntry>> WalkToc(ByteSpan archive, int count, const std::string& archiveName) {
  if (count < 0 || count > kBigMaxEntries)
    return MakeError(ErrorKind::OutOfLimits, archiveName + ": the header counts " + std::to_string(count) +
                     " entries, more than the 32767 an archive can hold");
  std::vector<BigEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  std::size_t pos = kBigHeaderBytes;
  for (int k = 0; k < count; ++k) {
    // Captures by reference, so it names the current entry; `pos` moves on only once the entry has
    // been read in full.
    auto where = [&] {
      return archiveName + ": table of contents entry " + std::to_string(k) + " at " + HexOffset(pos);
    };
    ByteReader r(archive, pos);
    BigEntry e;
    e.offset = r.U32BE();
    e.size = r.U32BE();
    if (!r.ok()) return MakeError(ErrorKind::Truncated, where() + " runs past the end of the archive");
    // The name ends at the first zero byte within 103 bytes.
    std::size_t avail = std::min(r.remaining(), kBigMaxNameLength + 1);
    ByteSpan window = archive.subspan(r.pos(), avail);
    auto zero = std::find(window.begin(), window.end(), std::uint8_t{0});
    if (zero == window.end()) {
      // A full window without a zero byte means the name is too long; a shorter window means the
      // bytes ran out first.
      if (avail > kBigMaxNameLength)
        return MakeError(ErrorKind::OutOfLimits, where() + " has a name longer than 102 characters");
      return MakeError(ErrorKind::Truncated, where() + " runs past the end of the archive (its name has no end)");
    }
    std::size_t length = static_cast<std::size_t>(zero - window.begin());
    e.name.assign(reinterpret_cast<const char*>(window.data()), length);
    // An entry at 16 named "a.o" takes 8 + 3 + 1 bytes, so the next starts at 28.
    pos = r.pos() + length + 1;
    entries.push_back(std::move(e));
  }
  return entries;
}

// Judges by size alone; neither the kind nor the table is looked at.
Result<std::uint64_t> UsableArchiveSize(FileSystem& fs, const std::string& path) {
  auto size = fs.WritableFileSize(path);
  if (!size) return size.error();
  if (*size < kMinUsableArchiveSize)
    return MakeError(ErrorKind::Truncated, path + " is " + std::to_string(*size) +
                                               " bytes long: an archive needs more than 32 bytes");
  if (*size >= kBigSizeLimit)
    return MakeError(ErrorKind::OutOfLimits, path + " is " + std::to_string(*size) +
                     " bytes long: archives of 2 GiB or more are not supported");
  return size;
}

// Drops the reason; call UsableArchiveSize where the user should see it.
bool IsUsableArchive(FileSystem& fs, const std::string& path) {
  return UsableArchiveSize(fs, path).ok();
}

// Names may repeat in a table, so every match is returned, in table order. The comparison is
// exact, including case, and no match gives an empty list.
std::vector<std::size_t> FindEntries(const std::vector<BigEntry>& entries, std::string_view name) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) found.push_back(i);
  return found;
}

}  // namespace tarvex
