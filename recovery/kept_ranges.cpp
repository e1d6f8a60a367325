/*
 * Saves the archive bytes that an update is about to overwrite, one checksummed file per run, and
 * later uses them to tell which state the archive is in and to restore the old bytes.
 * KeepRangesOfUpdate has to run before the update, because it reads the old bytes and the old
 * table from the archive itself. EncodeKeptRanges and ParseKeptRanges hold the file format.
 * Afterwards FindArchive compares the archive with the kept marks and tables, and PutRangesBack
 * writes the ranges back and cuts the archive to its former size.
 */
#include "recovery/kept_ranges.h"

#include <algorithm>
#include <cstring>

namespace tarvex {

namespace {

constexpr char kMagic[] = "TVXRANGE";
constexpr std::size_t kMagicBytes = 8;
constexpr std::size_t kStateBytes = 8 + 8 + 32;
// 8 + 4 + 4 + 2 * 48 + 4 = 116 bytes: magic, version, flags, the states before and after, and the
// number of ranges. That number is the last field, hence the kHeadBytes - 4 in the parser's
// errors.
constexpr std::size_t kHeadBytes = kMagicBytes + 4 + 4 + 2 * kStateBytes + 4;
constexpr std::size_t kRangeBytes = 16;
constexpr std::size_t kChecksumBytes = 32;
constexpr std::size_t kReadChunk = 1u << 20;

// Least significant byte first on every machine: 0x01020304 is stored as 04 03 02 01.
void PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU64(Bytes& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t U64LE(ByteReader& r) {
  // The low half is read in a statement of its own, since C++ does not fix the order in which the
  // two sides of | are evaluated.
  const std::uint64_t low = r.U32LE();
  return low | std::uint64_t{r.U32LE()} << 32;
}
void PutState(Bytes& out, const ArchiveState& s) {
  PutU64(out, s.size);
  PutU64(out, s.table.bytes);
  out.insert(out.end(), s.table.digest.begin(), s.table.digest.end());
}
// ParseKeptRanges checks for the whole head first, so both states are there in full when this
// runs.
ArchiveState ReadState(ByteReader& r) {
  ArchiveState s;
  s.size = U64LE(r);
  s.table.bytes = U64LE(r);
  const ByteSpan digest = r.Take(32);
  if (digest.size() == 32) std::copy(digest.begin(), digest.end(), s.table.digest.begin());
  return s;
}

// Reads `ranges` of the archive (open, as it is before the update, of
// `before.size` bytes) and writes them as the next run's file, flushed.
Result<KeepRangesReport> KeepOverwrittenRanges(FileSystem& fs, const GameFiles& paths, RandomAccessFile& archive,
                                               const ArchiveState& before, const ArchiveState& after,
                                               const std::vector<ByteRange>& ranges, std::vector<Bytes> tables,
                                               bool firstImport) {
  KeepRangesReport report;
  KeptRanges kept{firstImport, before, after, {}, std::move(tables)};
  for (const ByteRange& range : ranges) {
    KeptRange k{range.offset, Bytes(static_cast<std::size_t>(range.size))};
    // A read that fails ends the run here, before a folder or file has been made.
    if (auto s = archive.ReadAt(range.offset, k.data); !s) return s.error();
    report.bytesRead += k.data.size();
    kept.ranges.push_back(std::move(k));
  }
  const std::vector<int> runs = KeptRangeRuns(fs, paths);
  // One past the highest run, not the first gap: after runs 1 and 3 comes 4. This relies on
  // KeptRangeRuns returning them sorted.
  report.run = runs.empty() ? 1 : runs.back() + 1;
  if (auto made = fs.MakeFolders(paths.KeptRangesFolder()); !made) return made.error();
  const Bytes file = EncodeKeptRanges(kept);
  // Written whole and flushed (the file port's WriteFile), then renamed:
  // a file that is there is a whole one.
  if (auto s = ReplaceFile(fs, paths.KeptRangesPath(report.run), file); !s) return s.error();
  report.bytesWritten = file.size();
  return report;
}

}  // namespace

std::uint64_t KeptRanges::DataBytes() const {
  std::uint64_t n = 0;
  for (const auto& r : ranges) n += r.data.size();
  return n;
}

TableMark MarkOfTable(ByteSpan encoded) { return {encoded.size(), Sha256Of(encoded)}; }

Result<TableMark> ReadTableMark(RandomAccessFile& file, std::uint64_t bytes) {
  auto size = file.Size();
  if (!size) return size.error();
  // A file shorter than `bytes` is no error: the mark then carries the smaller count, which shows
  // that this is not the table looked for.
  const std::uint64_t have = std::min(bytes, *size);
  Sha256 sha;
  Bytes buffer;
  for (std::uint64_t at = 0; at < have;) {
    buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, have - at)));
    if (auto s = file.ReadAt(at, buffer); !s) return s.error();
    sha.Add(buffer);
    at += buffer.size();
  }
  return TableMark{have, sha.Finish()};
}

Result<ArchiveState> ReadArchiveState(RandomAccessFile& file, const std::string& what) {
  auto size = file.Size();
  if (!size) return size.error();
  // The table is parsed just to learn its length; the mark is then taken of the bytes as they
  // stand in the file, not of a table encoded anew.
  auto table = ReadBigTable(file, what);
  if (!table) return table.error();
  auto mark = ReadTableMark(file, BigTableBytes(*table));
  if (!mark) return mark.error();
  return ArchiveState{*size, *mark};
}

Bytes EncodeKeptRanges(const KeptRanges& kept) {
  // A set of version 1 is written back as version 1, which has neither the second flag nor the
  // planned tables.
  const bool v1 = kept.version == 1;
  Bytes out(kMagic, kMagic + kMagicBytes);
  PutU32(out, v1 ? 1 : kKeptRangesVersion);
  // Bit 0 is firstImport and bit 1 otherLayout, so a set with both gives 3.
  PutU32(out, (kept.firstImport ? 1 : 0) | (!v1 && kept.otherLayout ? 2 : 0));
  PutState(out, kept.before);
  PutState(out, kept.after);
  PutU32(out, static_cast<std::uint32_t>(kept.ranges.size()));
  for (const auto& r : kept.ranges) {
    // The offsets and lengths come before the first data byte, so the parser can check the sizes
    // against the file before it copies data.
    PutU64(out, r.offset);
    PutU64(out, r.data.size());
  }
  if (!v1) {
    PutU32(out, static_cast<std::uint32_t>(kept.tables.size()));
    for (const Bytes& t : kept.tables) PutU64(out, t.size());
  }
  for (const auto& r : kept.ranges) out.insert(out.end(), r.data.begin(), r.data.end());
  if (!v1)
    for (const Bytes& t : kept.tables) out.insert(out.end(), t.begin(), t.end());
  // Covers everything before it, the magic included, so it must be taken after the last byte of
  // data is in.
  const Sha256Digest sum = Sha256Of(out);
  out.insert(out.end(), sum.begin(), sum.end());
  return out;
}

Result<KeptRanges> ParseKeptRanges(ByteSpan data, const std::string& what) {
  const auto fail = [&](ErrorKind kind, const std::string& why, std::uint64_t at) {
    return MakeError(kind, what + ": " + why + " at " + HexOffset(at));
  };
  // At least 116 + 32 = 148 bytes; the comparison of the magic and the reads of the head below
  // depend on it.
  if (data.size() < kHeadBytes + kChecksumBytes) return fail(ErrorKind::Truncated, "the file ends", data.size());
  if (std::memcmp(data.data(), kMagic, kMagicBytes) != 0)
    return fail(ErrorKind::Malformed, "not a file of kept ranges", 0);
  // The reader stops short of the checksum, so remaining() counts just the lists and the data, and
  // the exact comparison with `total` further down works.
  ByteReader r(data.first(data.size() - kChecksumBytes), kMagicBytes);
  KeptRanges kept;
  kept.version = r.U32LE();
  if (kept.version != 1 && kept.version != kKeptRangesVersion)
    return fail(ErrorKind::Malformed, "version " + std::to_string(kept.version) + " is not 1 or 2", kMagicBytes);
  const std::uint32_t flags = r.U32LE();
  // Version 1 knows flags 0 and 1, version 2 flags 0 to 3.
  if (flags > (kept.version == 1 ? 1u : 3u)) return fail(ErrorKind::Malformed, "unknown flags", kMagicBytes + 4);
  kept.firstImport = (flags & 1) != 0;
  kept.otherLayout = (flags & 2) != 0;
  kept.before = ReadState(r);
  kept.after = ReadState(r);
  const std::uint32_t count = r.U32LE();
  // Checked before the loop, so a damaged count cannot drive it; dividing the remaining bytes
  // avoids a product that might overflow.
  if (count > kMaxKeptRanges || count > r.remaining() / kRangeBytes)
    return fail(ErrorKind::OutOfLimits, std::to_string(count) + " ranges cannot fit", kHeadBytes - 4);
  std::uint64_t end = 0, total = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = r.pos();
    const std::uint64_t offset = U64LE(r), length = U64LE(r);
    // Ascending and apart, inside the archive as it was: nothing else is a
    // range an update overwrote.
    if (offset < end || length == 0 || length > kMaxKeptBytes || offset > kept.before.size ||
        length > kept.before.size - offset)
      return fail(ErrorKind::Malformed, "range " + std::to_string(i) + " is out of order or outside the archive", at);
    // The sum cannot wrap, as the checks above keep the range inside the archive. Ranges may
    // touch: after offset 100 and length 50 the next may start at 150, but not at 149.
    end = offset + length;
    total += length;
    spans.emplace_back(offset, length);
  }
  std::vector<std::uint64_t> tableLengths;
  if (kept.version != 1) {
    const std::size_t at = r.pos();
    const std::uint32_t tables = r.U32LE();
    // Each table has an 8-byte length in the list.
    if (tables > kMaxKeptTables || tables > r.remaining() / 8)
      return fail(ErrorKind::OutOfLimits, std::to_string(tables) + " tables cannot fit", at);
    for (std::uint32_t i = 0; i < tables; ++i) {
      const std::uint64_t length = U64LE(r);
      if (length > kMaxKeptBytes)
        return fail(ErrorKind::OutOfLimits, "table " + std::to_string(i) + " is too long", at);
      total += length;
      tableLengths.push_back(length);
    }
    if (kept.otherLayout && !spans.empty())
      return fail(ErrorKind::Malformed, "ranges of an archive in another layout", kHeadBytes - 4);
  }
  if (!r.ok() || total > kMaxKeptBytes || total != r.remaining())
    return fail(ErrorKind::Truncated, "the ranges' bytes do not fill the file", r.pos());
  // The data follows in the order of the lists, first the ranges' bytes and then the tables',
  // without gaps.
  for (const auto& [offset, length] : spans) {
    const ByteSpan bytes = r.Take(static_cast<std::size_t>(length));
    kept.ranges.push_back({offset, Bytes(bytes.begin(), bytes.end())});
  }
  for (std::uint64_t length : tableLengths) {
    const ByteSpan bytes = r.Take(static_cast<std::size_t>(length));
    kept.tables.emplace_back(bytes.begin(), bytes.end());
  }
  if (!r.ok()) return fail(ErrorKind::Truncated, "the file ends", data.size());
  // Hashed last, once the structure fits; a set is returned only when the sum matches.
  const Sha256Digest sum = Sha256Of(data.first(data.size() - kChecksumBytes));
  if (std::memcmp(sum.data(), data.data() + data.size() - kChecksumBytes, kChecksumBytes) != 0)
    return fail(ErrorKind::Malformed, "the checksum does not match", data.size() - kChecksumBytes);
  return kept;
}

// The size EncodeKeptRanges gives for version 2, the extra 4 being the number of tables. One range
// of 100 bytes and one table of 50 make 116 + 32 + 4 + 58 + 116 = 326. The two must change
// together.
std::uint64_t KeptRangesFileBytes(const std::vector<ByteRange>& ranges, const std::vector<Bytes>& tables) {
  std::uint64_t n = kHeadBytes + kChecksumBytes + 4;
  for (const Bytes& t : tables) n += 8 + t.size();
  for (const auto& r : ranges) n += kRangeBytes + r.size;
  return n;
}

std::vector<int> KeptRangeRuns(FileSystem& fs, const GameFiles& paths) {
  std::vector<int> runs;
  for (const DirEntry& e : fs.List(paths.KeptRangesFolder(), "*"))
    if (!e.isFolder)
      if (auto run = RunOfKeptRanges(e.name)) runs.push_back(*run);
  std::sort(runs.begin(), runs.end());
  return runs;
}

Result<KeptRanges> ReadKeptRanges(FileSystem& fs, const GameFiles& paths, int run) {
  const std::string path = paths.KeptRangesPath(run);
  auto data = fs.ReadFile(path);
  if (!data) return data.error();
  return ParseKeptRanges(*data, path);
}

Result<KeptUpdate> KeepRangesOfUpdate(FileSystem& fs, const GameFiles& paths, const BigPlan& plan,
                                      std::vector<Bytes> tables, bool firstImport) {
  auto archive = fs.Open(paths.ArchivePath(), OpenMode::ReadOnly);
  if (!archive) return archive.error();
  auto before = ReadArchiveState(**archive, paths.ArchivePath());
  if (!before) return before.error();
  KeptUpdate kept;
  kept.before = *before;
  // With several planned tables the last one is the state the update ends in; without them the
  // plan's own table is encoded. This has to come before `tables` is moved from below.
  kept.after = {plan.fileSize, tables.empty() ? MarkOfTable(EncodeBigTable(plan.table)) : MarkOfTable(tables.back())};
  const std::vector<ByteRange> ranges = OverwrittenRanges(plan, before->size);
  kept.ranges = ranges.size();
  for (const auto& r : ranges) kept.rangeBytes += r.size;
  auto report =
      KeepOverwrittenRanges(fs, paths, **archive, *before, kept.after, ranges, std::move(tables), firstImport);
  if (!report) return report.error();
  kept.report = *report;
  return kept;
}

Result<ArchiveMatch> MatchArchive(RandomAccessFile& archive, const KeptRanges& kept) {
  auto after = ReadTableMark(archive, kept.after.table.bytes);
  if (!after) return after.error();
  // Tested first, so an update that leaves the table as it was is reported as After. Only the
  // tables are compared, not the archive's size or its other data.
  if (*after == kept.after.table) return ArchiveMatch::After;
  auto before = ReadTableMark(archive, kept.before.table.bytes);
  if (!before) return before.error();
  if (*before == kept.before.table) return ArchiveMatch::Before;
  return ArchiveMatch::Neither;
}

Status MarkOtherLayout(FileSystem& fs, const GameFiles& paths, int run) {
  auto kept = ReadKeptRanges(fs, paths, run);
  if (!kept) return kept.error();
  // Version 1 cannot store the flag, so the set becomes version 2. The ranges are cleared because
  // the parser refuses them together with the flag; the marks and firstImport stay.
  kept->version = kKeptRangesVersion;
  kept->otherLayout = true;
  kept->ranges.clear();
  kept->tables.clear();
  return ReplaceFile(fs, paths.KeptRangesPath(run), EncodeKeptRanges(*kept));
}

Result<ArchiveFound> FindArchive(RandomAccessFile& archive, const KeptRanges& kept, const std::string& what) {
  // A set marked as another layout skips the marks, and what is left to find out is whether the
  // archive's table reads.
  if (!kept.otherLayout) {
    auto match = MatchArchive(archive, kept);
    if (!match) return match.error();
    if (*match == ArchiveMatch::After) return ArchiveFound::After;
    if (*match == ArchiveMatch::Before) return ArchiveFound::Before;
  }
  const bool reads = ReadArchiveState(archive, what).ok();
  if (kept.otherLayout) return reads ? ArchiveFound::OtherLayout : ArchiveFound::Unreadable;
  // Without planned tables, as in version 1, there is nothing to compare byte by byte, so a table
  // that does not read is taken for a torn one.
  if (kept.tables.empty()) return reads ? ArchiveFound::OtherLayout : ArchiveFound::Torn;
  // The region the run's tables are written to, as it is now: a torn write
  // leaves each byte the old one (kept at offset 0) or one of a planned
  // table.
  std::uint64_t region = 0;
  for (const Bytes& t : kept.tables) region = std::max<std::uint64_t>(region, t.size());
  auto size = archive.Size();
  if (!size) return size.error();
  Bytes now(static_cast<std::size_t>(std::min(region, *size)));
  if (auto s = archive.ReadAt(0, now); !s) return s.error();
  // The parser keeps ranges in ascending order, so only the first can start at offset 0.
  const Bytes* old = !kept.ranges.empty() && kept.ranges.front().offset == 0 ? &kept.ranges.front().data : nullptr;
  // With old bytes 1 2 3 and a planned table 1 5 6, an archive of 1 5 3 is torn, each byte having
  // a source. 1 5 9 is not: the 9 has none, and the loop stops there.
  bool torn = true;
  for (std::size_t i = 0; i < now.size() && torn; ++i) {
    torn = old && i < old->size() && (*old)[i] == now[i];
    for (const Bytes& t : kept.tables) torn = torn || (i < t.size() && t[i] == now[i]);
  }
  if (torn) return ArchiveFound::Torn;
  return reads ? ArchiveFound::OtherLayout : ArchiveFound::Unreadable;
}

// Writes fixed bytes at fixed offsets, so running it again after a stop gives the same result.
Status PutRangesBack(RandomAccessFile& archive, const KeptRanges& kept) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const KeptRange& r : kept.ranges)
      if ((r.offset == 0) == (pass == 0))
        if (auto s = archive.WriteAt(r.offset, r.data); !s) return s;
    if (auto s = archive.Flush(); !s) return s;
  }
  // Drops whatever lies past the old end. The ranges lie within before.size, so none of the bytes
  // just written are cut.
  if (auto s = archive.Truncate(kept.before.size); !s) return s;
  return archive.Flush();
}

}  // namespace tarvex
