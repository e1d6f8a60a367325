// A MemoryFileSystem that reports chosen sizes for some files, so tests can
// present archives of 2 GiB or more without holding them in memory.
#pragma once

#include <map>

#include "platform/testing/memory_files.h"

namespace tarvex {

// Wraps an in-memory file system and passes each call through to it, replacing only the size that
// WritableFileSize and Stamp report for a path listed in sizes. The substitute is used only when
// the wrapped call succeeds, so an entry alone does not make a file exist: a test puts the file
// into mem and enters its size under the same path. ReadFile and Open still give the content that
// mem holds, whatever size was reported.
class SizedFileSystem final : public FileSystem {
 public:
  MemoryFileSystem mem;
  // Rename, CopyFile and DeleteFile leave these entries alone, so a chosen size stays with its
  // path and does not follow the file.
  std::map<std::string, std::uint64_t> sizes;  // by exact path

  bool IsPlainFile(const std::string& p) override { return mem.IsPlainFile(p); }
  Result<std::uint64_t> WritableFileSize(const std::string& p) override {
    auto r = mem.WritableFileSize(p);
    if (r && sizes.count(p)) return sizes.at(p);
    return r;
  }
  Result<FileStamp> Stamp(const std::string& p) override {
    auto r = mem.Stamp(p);
    // Only the size is replaced; the rest of the stamp stays as mem gave it.
    if (r && sizes.count(p)) r->size = sizes.at(p);
    return r;
  }
  Result<Bytes> ReadFile(const std::string& p) override { return mem.ReadFile(p); }
  Status WriteFile(const std::string& p, ByteSpan d) override { return mem.WriteFile(p, d); }
  Status Rename(const std::string& f, const std::string& t) override { return mem.Rename(f, t); }
  Status FlushFolder(const std::string& folder) override { return mem.FlushFolder(folder); }
  Status CopyFile(const std::string& f, const std::string& t) override { return mem.CopyFile(f, t); }
  Status MakePlainFile(const std::string& p) override { return mem.MakePlainFile(p); }
  Status DeleteFile(const std::string& p) override { return mem.DeleteFile(p); }
  std::vector<DirEntry> List(const std::string& f, const std::string& pat) override {
    return mem.List(f, pat);
  }
  Result<std::unique_ptr<RandomAccessFile>> Open(const std::string& p, OpenMode mode) override {
    return mem.Open(p, mode);
  }
  Status CheckWriteAlone(const std::string& p) override { return mem.CheckWriteAlone(p); }
  Result<std::uint64_t> FreeSpace(const std::string& f) override { return mem.FreeSpace(f); }
  Status MakeFolders(const std::string& f) override { return mem.MakeFolders(f); }
  Status RemoveEmptyFolder(const std::string& f) override { return mem.RemoveEmptyFolder(f); }
  Status AppendFile(const std::string& p, ByteSpan d) override { return mem.AppendFile(p, d); }
};

}  // namespace tarvex
