/*
 * Builds reads by range, file replacement and the emptying of folders out of the FileSystem and
 * RandomAccessFile ports. A replacement is a chain: ReplaceFile picks the temporary name,
 * ReplaceWhole writes and measures that copy, then renames it over the target and flushes the
 * target's folder. A step runs only when the one before it succeeded, and the first error is what
 * the caller gets.
 */
#include "platform/files.h"

#include <algorithm>

namespace tarvex {

Result<Bytes> ReadUpTo(RandomAccessFile& file, std::uint64_t offset, std::size_t length) {
  auto size = file.Size();
  if (!size) return size.error();
  if (offset >= *size || length == 0) return Bytes{};
  // `offset` is below the size here, so the subtraction cannot wrap: 100 bytes asked at offset 90
  // of a 96-byte file become 6.
  Bytes out(static_cast<std::size_t>(std::min<std::uint64_t>(length, *size - offset)));
  if (Status s = file.ReadAt(offset, out); !s) return s.error();
  return out;
}

Status CheckSize(FileSystem& fs, const std::string& path, std::uint64_t expected) {
  auto written = fs.FileSize(path);
  if (!written) return written.error();
  if (*written != expected)
    return MakeError(ErrorKind::WriteFailed,
                     path + " holds " + std::to_string(*written) + " of " + std::to_string(expected) + " bytes");
  return {};
}

Status WriteWhole(FileSystem& fs, const std::string& path, ByteSpan data) {
  if (Status s = fs.WriteFile(path, data); !s) return s;
  return CheckSize(fs, path, data.size());
}

Status RenameDurably(FileSystem& fs, const std::string& from, const std::string& to) {
  if (Status s = fs.Rename(from, to); !s) return s;
  const std::size_t slash = to.find_last_of("\\/");
  return fs.FlushFolder(slash == std::string::npos ? std::string(".") : to.substr(0, slash));
}

Status ReplaceWhole(FileSystem& fs, const std::string& path, const std::string& tempPath, ByteSpan data) {
  Status s = WriteWhole(fs, tempPath, data);
  if (s) s = RenameDurably(fs, tempPath, path);
  // The result is dropped so that the first error survives; the copy may not even exist yet.
  if (!s) (void)fs.DeleteFile(tempPath);
  return s;
}

Status ReplaceFile(FileSystem& fs, const std::string& path, ByteSpan data) {
  return ReplaceWhole(fs, path, path + kReplacingSuffix, data);
}

void DeleteFilesUnder(FileSystem& fs, const std::string& folder) {
  for (const DirEntry& entry : fs.List(folder, "*")) {
    const std::string path = folder + "\\" + entry.name;
    if (entry.isFolder)
      DeleteFilesUnder(fs, path);
    else
      (void)fs.DeleteFile(path);
  }
}

}  // namespace tarvex
