// The file port of the machine, counting the bytes read from each file:
// the benchmarks report what an operation reads besides how long it takes.
#pragma once

#include <map>
#include <string>

#include "platform/system_files.h"

namespace tarvex::bench {

class CountingFileSystem final : public FileSystem {
 public:
  FileSystem& disk = SystemFiles();
  std::map<std::string, std::uint64_t> bytesRead;

  bool IsPlainFile(const std::string& p) override { return disk.IsPlainFile(p); }
  Result<std::uint64_t> WritableFileSize(const std::string& p) override { return disk.WritableFileSize(p); }
  Result<FileStamp> Stamp(const std::string& p) override { return disk.Stamp(p); }
  Result<Bytes> ReadFile(const std::string& p) override { return Count(p, disk.ReadFile(p)); }
  Result<Bytes> ReadRange(const std::string& p, std::uint64_t o, std::size_t n) override {
    return Count(p, disk.ReadRange(p, o, n));
  }
  Status WriteFile(const std::string& p, ByteSpan d) override { return disk.WriteFile(p, d); }
  Status Rename(const std::string& f, const std::string& t) override { return disk.Rename(f, t); }
  Status CopyFile(const std::string& f, const std::string& t) override { return disk.CopyFile(f, t); }
  Status DeleteFile(const std::string& p) override { return disk.DeleteFile(p); }
  std::vector<DirEntry> List(const std::string& f, const std::string& pat) override { return disk.List(f, pat); }
  Result<std::unique_ptr<RandomAccessFile>> Open(const std::string& p, OpenMode mode) override {
    return disk.Open(p, mode);
  }
  Status CheckWriteAlone(const std::string& p) override { return disk.CheckWriteAlone(p); }
  Result<std::uint64_t> FreeSpace(const std::string& f) override { return disk.FreeSpace(f); }
  Status MakeFolders(const std::string& f) override { return disk.MakeFolders(f); }
  Status AppendFile(const std::string& p, ByteSpan d) override { return disk.AppendFile(p, d); }

 private:
  Result<Bytes> Count(const std::string& p, Result<Bytes> r) {
    if (r) bytesRead[p] += r->size();
    return r;
  }
};

}  // namespace tarvex::bench
