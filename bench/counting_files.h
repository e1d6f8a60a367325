// The file port of the machine, counting the bytes read from and written to
// each file (a copy counts as both): the benchmarks report what an
// operation reads and writes besides how long it takes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/system_files.h"

namespace tarvex::bench {

// Passes calls on to the system's files and adds up the data bytes per path on the way. Whole-file
// calls are counted here, while Open wraps the file it gets in a CountingFile that adds its own
// reads and writes to the same two maps. Sizes, stamps, listings, renames and truncations go
// through uncounted. The maps have no lock, and Reset empties both so that one object can serve
// several measurements.
class CountingFileSystem final : public FileSystem {
 public:
  FileSystem& disk = SystemFiles();
  // Keyed by the path text as the caller gave it: two spellings of one file make two entries, and
  // a rename leaves the counts under the old name.
  std::map<std::string, std::uint64_t> bytesRead, bytesWritten;

  std::uint64_t TotalRead() const { return Sum(bytesRead); }
  std::uint64_t TotalWritten() const { return Sum(bytesWritten); }
  void Reset() { bytesRead.clear(), bytesWritten.clear(); }

  bool IsPlainFile(const std::string& p) override { return disk.IsPlainFile(p); }
  Result<std::uint64_t> WritableFileSize(const std::string& p) override { return disk.WritableFileSize(p); }
  Result<FileStamp> Stamp(const std::string& p) override { return disk.Stamp(p); }
  Result<Bytes> ReadFile(const std::string& p) override { return Count(p, disk.ReadFile(p)); }
  Status WriteFile(const std::string& p, ByteSpan d) override {
    // Added before the disk is asked, so a write that fails still counts in full.
    bytesWritten[p] += d.size();
    return disk.WriteFile(p, d);
  }
  Status Rename(const std::string& f, const std::string& t) override { return disk.Rename(f, t); }
  Status FlushFolder(const std::string& folder) override { return disk.FlushFolder(folder); }
  Status CopyFile(const std::string& f, const std::string& t) override {
    // The one condition guards both additions: without a size neither side is counted, yet the
    // copy is still tried. A 100-byte file adds 100 to each map.
    if (auto size = disk.FileSize(f)) bytesRead[f] += *size, bytesWritten[t] += *size;
    return disk.CopyFile(f, t);
  }
  Status MakePlainFile(const std::string& p) override { return disk.MakePlainFile(p); }
  Status DeleteFile(const std::string& p) override { return disk.DeleteFile(p); }
  std::vector<DirEntry> List(const std::string& f, const std::string& pat) override { return disk.List(f, pat); }
  Result<std::unique_ptr<RandomAccessFile>> Open(const std::string& p, OpenMode mode) override {
    auto file = disk.Open(p, mode);
    if (!file) return file.error();
    return std::unique_ptr<RandomAccessFile>(std::make_unique<CountingFile>(*this, p, std::move(*file)));
  }
  Status CheckWriteAlone(const std::string& p) override { return disk.CheckWriteAlone(p); }
  Result<std::uint64_t> FreeSpace(const std::string& f) override { return disk.FreeSpace(f); }
  Status MakeFolders(const std::string& f) override { return disk.MakeFolders(f); }
  Status RemoveEmptyFolder(const std::string& f) override { return disk.RemoveEmptyFolder(f); }
  Status AppendFile(const std::string& p, ByteSpan d) override {
    bytesWritten[p] += d.size();
    return disk.AppendFile(p, d);
  }

 private:
  // Keeps a reference to the file system that opened it, which must therefore outlive it, and owns
  // the wrapped file.
  class CountingFile final : public RandomAccessFile {
   public:
    CountingFile(CountingFileSystem& fs, std::string path, std::unique_ptr<RandomAccessFile> file)
        : fs_(fs), path_(std::move(path)), file_(std::move(file)) {}
    Result<std::uint64_t> Size() override { return file_->Size(); }
    Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
      Status s = file_->ReadAt(offset, out);
      // Unlike a write, a read counts only once it has succeeded, with the full length of the
      // span.
      if (s) fs_.bytesRead[path_] += out.size();
      return s;
    }
    Status WriteAt(std::uint64_t offset, ByteSpan data) override {
      fs_.bytesWritten[path_] += data.size();
      return file_->WriteAt(offset, data);
    }
    Status Flush() override { return file_->Flush(); }
    Status Truncate(std::uint64_t size) override { return file_->Truncate(size); }

   private:
    CountingFileSystem& fs_;
    std::string path_;
    std::unique_ptr<RandomAccessFile> file_;
  };

  static std::uint64_t Sum(const std::map<std::string, std::uint64_t>& counts) {
    std::uint64_t total = 0;
    for (const auto& [path, n] : counts) total += n;
    return total;
  }
  // Tests the result before touching the map, so a failed read adds no entry.
  Result<Bytes> Count(const std::string& p, Result<Bytes> r) {
    if (r) bytesRead[p] += r->size();
    return r;
  }
};

}  // namespace tarvex::bench
