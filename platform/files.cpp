#include "platform/files.h"

namespace tarvex {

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

Status ReplaceWhole(FileSystem& fs, const std::string& path, const std::string& tempPath, ByteSpan data) {
  Status s = WriteWhole(fs, tempPath, data);
  if (s) s = fs.Rename(tempPath, path);
  if (!s) (void)fs.DeleteFile(tempPath);
  return s;
}

Status ReplaceFile(FileSystem& fs, const std::string& path, ByteSpan data) {
  return ReplaceWhole(fs, path, path + kReplacingSuffix, data);
}

}  // namespace tarvex
