#include "index/archive_scan.h"

#include <functional>

#include <algorithm>
#include <cstring>

#include "index/name_hash.h"
#include "index/quick_build.h"
#include "base/path_text.h"

namespace tarvex {

const std::array<SizeOverrideRule, 39> kSizeOverrideTable = {{
    {"m228", "109E08", nullptr},
    {"m228__morph_base.o", "109E08", nullptr},
    {"m228__morph_target.o", "40732A", nullptr},
    {"m432", "90CA04", nullptr},
    {"m728", "50E500", nullptr},
    {"setplays.big", "E57300", "0"},
    {"script.bin", "073A00", "0"},
    {"m222", "507C01", nullptr},
    {"m316", "D06800", nullptr},
    {"m44_", "E04900", nullptr},
    {"m43_", "604400", nullptr},
    {"m43__1_0_0.o", "904900", nullptr},
    {"m43__1_0_1.o", "904900", nullptr},
    {"m43__1_1_0.o", "904900", nullptr},
    {"m43__1_2_0.o", "904900", nullptr},
    {"m43__1_3_0.o", "904900", nullptr},
    {"m43__2_0_0.o", "904900", nullptr},
    {"m43__2_0_1.o", "904900", nullptr},
    {"m43__2_1_0.o", "904900", nullptr},
    {"m43__2_2_0.o", "904900", nullptr},
    {"m43__2_3_0.o", "904900", nullptr},
    {"m43__3_0_0.o", "904900", nullptr},
    {"m43__3_0_1.o", "904900", nullptr},
    {"m43__3_1_0.o", "904900", nullptr},
    {"m43__3_2_0.o", "904900", nullptr},
    {"m43__3_3_0.o", "904900", nullptr},
    {"m726", "904000", nullptr},
    {"m727", "703200", nullptr},
    {"m495", "90CA04", nullptr},
    {"m723__1_0_0.o", "409800", nullptr},
    {"m723__1_1_0.o", "409800", nullptr},
    {"m723__1_2_0.o", "F04300", nullptr},
    {"m723__1_3_0.o", "409800", nullptr},
    {"m723__1_4_0.o", "409800", nullptr},
    {"m723__0_1_1.o", "409800", nullptr},
    {"m723__0_3_0.o", "409800", nullptr},
    {"m723__1_0_1.o", "409800", nullptr},
    {"m723__2_3_0.o", "409800", nullptr},
    {"m723__1_3_1.o", "409800", nullptr},
}};

const std::array<FixedIndexHash, 2> kFixedIndexHashes = {{
    {"D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs", "04AF75B7"},
    {"D:/cod/ReleasePC/PS2/pc/obj/compressed/fescene.cs", "0884E8CC"},
}};

namespace {

// RefPack streams begin with these two bytes, then the uncompressed size
// as 24-bit big-endian.
constexpr std::uint8_t kRefPackSignature[2] = {0x10, 0xFB};
// The first bytes of an entry's data the scan looks at.
constexpr std::size_t kDataProbeSize = 5;
// A first guess at the bytes one table entry takes: two numbers and a name
// of about 30 characters.
constexpr std::size_t kTypicalTocEntryBytes = 40;

void AppendHexByte(std::string& s, std::uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  s += kDigits[b >> 4];
  s += kDigits[b & 15];
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Parses `count` byte pairs from the start of `text` into `out`.
bool ParseHexBytes(const std::string& text, std::size_t count, std::uint8_t* out) {
  if (text.size() < 2 * count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    int hi = HexDigit(text[2 * i]);
    int lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return true;
}

// Up to `length` bytes from `offset`, as the scan sees the archive: the
// file followed by one zero byte.
Result<Bytes> ReadAsScanned(FileSystem& fs, const std::string& path, std::uint64_t offset,
                            std::size_t length, std::uint64_t fileSize, std::uint64_t& bytesRead) {
  if (offset > fileSize) return Bytes{};
  Bytes out;
  if (offset < fileSize) {
    auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, fileSize - offset));
    auto got = fs.ReadRange(path, offset, want);
    if (!got) return got.error();
    if (got->size() != want)
      return MakeError(ErrorKind::Truncated, offset, path + " became shorter while it was being read");
    bytesRead += want;
    out = std::move(*got);
  }
  if (out.size() < length && offset + out.size() == fileSize) out.push_back(0);
  return out;
}

std::string EntryText(const TocEntry& toc) {
  return "table of contents entry " + std::to_string(toc.tocIndex) + " (" + toc.name + ")";
}

}  // namespace

void ApplySizeOverrides(ScannedEntry& entry) {
  for (const auto& rule : kSizeOverrideTable) {
    if (entry.name.rfind(rule.prefix, 0) != 0) continue;
    entry.sizeText = rule.sizeText;
    if (rule.packed) entry.packed = rule.packed;
  }
}

Result<ScannedEntry> DeriveEntry(const TocEntry& toc, ByteSpan data) {
  ScannedEntry e;
  e.name = toc.name;
  e.hash = HashName(toc.name);
  for (int i = 0; i < 4; ++i) AppendHexByte(e.sizeText, static_cast<std::uint8_t>(toc.dataSize >> (8 * i)));
  e.packed = "0";
  if (toc.dataSize != 0) {
    ByteReader r(data);
    std::uint8_t b0 = r.U8();
    std::uint8_t b1 = r.U8();
    if (!r.ok())
      return MakeError(ErrorKind::Truncated, toc.dataOffset, EntryText(toc) + ": its data at " + HexOffset(toc.dataOffset) +
                       " lies past the end of the archive");
    if (b0 == kRefPackSignature[0] && b1 == kRefPackSignature[1]) {
      std::uint32_t unpacked = r.U24BE();
      if (!r.ok())
        return MakeError(ErrorKind::Truncated, toc.dataOffset, EntryText(toc) + ": its compression header at " +
                         HexOffset(toc.dataOffset) + " runs past the end of the archive");
      e.packed = "1";
      e.sizeText.clear();
      for (int i = 0; i < 3; ++i) AppendHexByte(e.sizeText, static_cast<std::uint8_t>(unpacked >> (8 * i)));
    }
  }
  ApplySizeOverrides(e);
  return e;
}

Result<std::string> CompanionFileName(const std::string& archiveName) {
  if (archiveName.size() <= 4)
    return MakeError(ErrorKind::Malformed, "the archive name \"" + archiveName +
                     "\" is too short to name a header companion file");
  return archiveName.substr(0, archiveName.size() - 4) + ".bh";
}

Result<ArchiveToc> ReadArchiveToc(FileSystem& fs, const std::string& path,
                                  const std::function<Status(int count)>& checkCount) {
  auto size = fs.FileSize(path);
  if (!size) return size.error();
  if (*size >= kBigSizeLimit)
    return MakeError(ErrorKind::OutOfLimits, path + " is " + std::to_string(*size) +
                     " bytes long: archives of 2 GiB or more are not supported");

  std::uint64_t bytesRead = 0;
  auto header = ReadAsScanned(fs, path, 0, kBigHeaderBytes, *size, bytesRead);
  if (!header) return header.error();
  auto count = ReadArchiveCount(*header, path);
  if (!count) return count.error();
  if (*count > kBigMaxEntries)
    return MakeError(ErrorKind::OutOfLimits, path + ": the header counts " + std::to_string(*count) +
                     " entries, more than the 32767 an archive can hold");
  if (checkCount)
    if (Status s = checkCount(*count); !s) return s.error();

  // Read the table of contents and little more: start from a typical
  // length and grow towards the most the table can take.
  const std::size_t tocBound = kBigHeaderBytes + kMaxTocEntryBytes * *count;
  Bytes toc = std::move(*header);
  std::size_t want = std::min(tocBound, kBigHeaderBytes + kTypicalTocEntryBytes * *count);
  Result<std::vector<TocEntry>> entries = std::vector<TocEntry>{};
  for (;;) {
    // The header read may already hold the padding zero; reread from there.
    if (toc.size() > *size) toc.resize(static_cast<std::size_t>(*size));
    if (want > toc.size()) {
      auto more = ReadAsScanned(fs, path, toc.size(), want - toc.size(), *size, bytesRead);
      if (!more) return more.error();
      toc.insert(toc.end(), more->begin(), more->end());
    }
    entries = WalkToc(toc, *count, path);
    bool complete = toc.size() >= tocBound || toc.size() > *size;
    if (entries || complete) break;
    want = std::min(tocBound, 2 * want);
  }
  if (!entries) return entries.error();
  return ArchiveToc{*size, std::move(toc), std::move(*entries), bytesRead};
}

Result<ArchiveScan> ScanArchive(FileSystem& fs, const std::string& dataFolder,
                             const std::string& archiveName) {
  if (!IsPlainFileName(archiveName))
    return MakeError(ErrorKind::Malformed, "\"" + archiveName + "\" is not a plain file name in the data folder");
  auto companionName = CompanionFileName(archiveName);
  if (!companionName) return companionName.error();
  std::string path = JoinPath(dataFolder, archiveName);

  auto read = ReadArchiveToc(fs, path, [&](int count) -> Status {
    if (count > kMaxCompanionEntries)
      return MakeError(ErrorKind::OutOfLimits, path + ": the archive has " + std::to_string(count) +
                       " entries, more than the 8189 a header companion file can describe; "
                       "nothing was written");
    return {};
  });
  if (!read) return read.error();
  const Bytes& toc = read->toc;
  const std::vector<TocEntry>& entries = read->entries;

  ArchiveScan scan;
  scan.bytesRead = read->bytesRead;
  scan.rows.reserve(entries.size());
  const std::size_t length = 16 + 8 * entries.size();
  scan.companion.assign(length, 0);
  for (const TocEntry& t : entries) {
    Bytes data;
    if (t.dataSize != 0) {
      auto got = ReadAsScanned(fs, path, t.dataOffset, kDataProbeSize, read->fileSize, scan.bytesRead);
      if (!got) return got.error();
      data = std::move(*got);
    }
    auto row = DeriveEntry(t, data);
    if (!row) return Error{path + ": " + row.error().message, row.error().kind, row.error().offset};
    scan.rows.push_back(std::move(*row));
    // The entry's two number fields, copied unchanged (big-endian).
    ByteSpan fields = ByteSpan(toc).subspan(static_cast<std::size_t>(t.entryPosition), 8);
    std::copy(fields.begin(), fields.end(),
              scan.companion.begin() + static_cast<std::ptrdiff_t>(16 + 8 * static_cast<std::size_t>(t.tocIndex)));
  }
  std::memcpy(scan.companion.data(), "BINF", 4);
  StoreU16LE(scan.companion.data() + 4, static_cast<std::uint16_t>(length));
  StoreU16BE(scan.companion.data() + 14, static_cast<std::uint16_t>(length));
  return scan;
}

Status WriteCompanionFile(FileSystem& fs, const std::string& dataFolder,
                          const std::string& archiveName, ByteSpan companion) {
  auto name = CompanionFileName(archiveName);
  if (!name) return name.error();
  // Through a temporary file, so that a full disk never leaves half a
  // companion file behind.
  const std::string path = JoinPath(dataFolder, *name);
  return ReplaceWhole(fs, path, path + ".new", companion);
}

Result<int> ScanArchiveAndWriteCompanion(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                     ScannedEntries& table) {
  auto scan = ScanArchive(fs, dataFolder, archiveName);
  if (!scan) return scan.error();
  if (Status s = WriteCompanionFile(fs, dataFolder, archiveName, scan->companion); !s)
    return s.error();
  int n = static_cast<int>(scan->rows.size());
  table = std::move(scan->rows);
  return n;
}

Status EncodeRecord(const ScannedEntry& row, int tocIndex, int archiveNumber, FatEntry& record) {
  if (tocIndex < 0 || tocIndex > 0xFFFF)
    return MakeError(ErrorKind::OutOfLimits, "table index " + std::to_string(tocIndex) + " does not fit an index record");
  if (archiveNumber < 0 || archiveNumber > kArchiveNumberMask)
    return MakeError(ErrorKind::OutOfLimits, "archive number " + std::to_string(archiveNumber) +
                     " does not fit an index record");
  std::string hash = row.hash;
  for (const auto& fixed : kFixedIndexHashes)
    if (row.name == fixed.name) hash = fixed.hashText;
  std::uint8_t hashBytes[4];
  std::uint8_t sizeBytes[3];
  if (!ParseHexBytes(hash, 4, hashBytes))
    return MakeError(ErrorKind::Malformed, row.name + ": hash text \"" + hash + "\" is not hexadecimal");
  if (!ParseHexBytes(row.sizeText, 3, sizeBytes))
    return MakeError(ErrorKind::Malformed, row.name + ": size text \"" + row.sizeText + "\" is not hexadecimal");
  std::copy(hashBytes, hashBytes + 4, record.begin());
  StoreU16LE(record.data() + 4, static_cast<std::uint16_t>(tocIndex));
  record[7] = static_cast<std::uint8_t>(archiveNumber | (row.packed == "1" ? kPackedMark : 0));
  std::copy(sizeBytes, sizeBytes + 3, record.begin() + 8);
  return {};
}

}  // namespace tarvex
