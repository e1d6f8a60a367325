// The file port over the Win32 file calls.
#pragma once

#include "platform/files.h"

namespace tarvex {

// Reaches files and folders through Win32, taking paths as UTF-8. The class declares no fields, so
// its calls share nothing but the disk. Calls that return a Result or Status report a failure with
// a kind that tells a missing path from a refused read or write.
class Win32FileSystem final : public FileSystem {
 public:
  bool IsPlainFile(const std::string& path) override;
  Result<std::uint64_t> WritableFileSize(const std::string& path) override;
  Result<FileStamp> Stamp(const std::string& path) override;
  Result<Bytes> ReadFile(const std::string& path) override;
  Status WriteFile(const std::string& path, ByteSpan data) override;
  Status FlushFolder(const std::string& folder) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status CopyFile(const std::string& from, const std::string& to) override;
  Status DeleteFile(const std::string& path) override;
  // A missing file counts as success, so this can run before a first write.
  Status MakePlainFile(const std::string& path) override;
  std::vector<DirEntry> List(const std::string& folder, const std::string& pattern) override;
  Result<std::unique_ptr<RandomAccessFile>> Open(const std::string& path, OpenMode mode) override;
  // Answers InUse while another handle writes the file or denies write sharing.
  Status CheckWriteAlone(const std::string& path) override;
  Result<std::uint64_t> FreeSpace(const std::string& folder) override;
  Status MakeFolders(const std::string& folder) override;
  Status RemoveEmptyFolder(const std::string& folder) override;
  Status AppendFile(const std::string& path, ByteSpan data) override;
};

}  // namespace tarvex
