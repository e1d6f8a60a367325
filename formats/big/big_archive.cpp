#include "formats/big/big_archive.h"

#include <algorithm>

namespace tarvex {

Result<std::uint64_t> UsableArchiveSize(FileSystem& fs, const std::string& path) {
  auto size = fs.WritableFileSize(path);
  if (!size) return size.error();
  if (*size < kMinUsableArchiveSize)
    return MakeError(ErrorKind::Truncated, *size, path + " is " + std::to_string(*size) +
                     " bytes long: an archive needs more than 32 bytes");
  if (*size >= kBigSizeLimit)
    return MakeError(ErrorKind::OutOfLimits, path + " is " + std::to_string(*size) +
                     " bytes long: archives of 2 GiB or more are not supported");
  return size;
}

bool IsUsableArchive(FileSystem& fs, const std::string& path) {
  return UsableArchiveSize(fs, path).ok();
}

Result<std::uint16_t> ReadArchiveCount(ByteSpan header, const std::string& archiveName) {
  ByteReader r(header, 10);
  std::uint16_t count = r.U16BE();
  if (!r.ok())
    return MakeError(ErrorKind::Truncated, header.size(), archiveName + ": the archive header is cut off (" +
                     std::to_string(header.size()) + " bytes, the entry count is at bytes 10 and 11)");
  return count;
}

Result<std::vector<TocEntry>> WalkToc(ByteSpan archive, int count, const std::string& archiveName) {
  if (count < 0 || count > kBigMaxEntries)
    return MakeError(ErrorKind::OutOfLimits, archiveName + ": the header counts " + std::to_string(count) +
                     " entries, more than the 32767 an archive can hold");
  std::vector<TocEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  std::size_t pos = kBigHeaderBytes;
  for (int k = 0; k < count; ++k) {
    std::string where = archiveName + ": table of contents entry " + std::to_string(k) + " at " +
                        HexOffset(pos);
    ByteReader r(archive, pos);
    TocEntry e;
    e.tocIndex = static_cast<std::int16_t>(k);
    e.entryPosition = static_cast<std::int32_t>(std::min<std::size_t>(pos, kBigSizeLimit - 1));
    e.dataOffset = r.U32BE();
    e.dataSize = r.U32BE();
    if (!r.ok()) return MakeError(ErrorKind::Truncated, pos, where + " runs past the end of the archive");
    // The name ends at the first zero byte within 103 bytes.
    std::size_t avail = std::min(r.remaining(), kBigMaxNameLength + 1);
    ByteSpan window = archive.subspan(r.pos(), avail);
    auto zero = std::find(window.begin(), window.end(), std::uint8_t{0});
    if (zero == window.end()) {
      if (avail > kBigMaxNameLength)
        return MakeError(ErrorKind::OutOfLimits, pos, where + " has a name longer than 102 characters");
      return MakeError(ErrorKind::Truncated, pos, where + " runs past the end of the archive (its name has no end)");
    }
    std::size_t length = static_cast<std::size_t>(zero - window.begin());
    e.name.assign(reinterpret_cast<const char*>(window.data()), length);
    pos = r.pos() + length + 1;
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace tarvex
