// File operations the program needs, as a port: the Win32 and POSIX layers
// implement it for real, tests use MemoryFileSystem.
//
// Paths are written the Windows way ("C:\Games\FIFA 10\data\fifa.fat") and
// are UTF-8, whatever the system's ANSI code page: the Win32 layer hands
// them to the wide calls as UTF-16 and gives names back as UTF-8, so a
// folder named "ФИФА 10" or "国际足联 10" works on a Western system too. The
// POSIX layer reads every backslash as a slash.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"

namespace tarvex {

// A file open for reading (and writing) at any offset, as the in-place
// archive update needs it. Closed when it goes.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual Result<std::uint64_t> Size() = 0;
  // Exactly out.size() bytes, or an error.
  virtual Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  virtual Status WriteAt(std::uint64_t offset, ByteSpan data) = 0;  // may extend the file
  virtual Status Flush() = 0;  // to the disk
  // Cuts the file to `size` bytes (or extends it with zero bytes).
  virtual Status Truncate(std::uint64_t size) = 0;
};

enum class OpenMode { ReadOnly, ReadWrite };

// Tells versions of a file apart without reading it: its length and the
// time of its last change (in the file system's own units).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};

struct DirEntry {
  std::string name;  // without the folder
  bool isFolder = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True for an ordinary file. A folder, a missing path, and a file with the
  // hidden or system attribute all answer false.
  virtual bool IsPlainFile(const std::string& path) = 0;

  // Opens the file for writing (sharing reading and writing with others, as
  // the game and the tools do) and returns its length. Fails when the file is
  // missing, read-only or locked.
  virtual Result<std::uint64_t> WritableFileSize(const std::string& path) = 0;

  // Length and last change of a file. Fails for a missing path and for a
  // folder.
  virtual Result<FileStamp> Stamp(const std::string& path) = 0;

  // Length of a file; fails as Stamp does.
  Result<std::uint64_t> FileSize(const std::string& path) {
    auto stamp = Stamp(path);
    if (!stamp) return stamp.error();
    return stamp->size;
  }

  // The whole file.
  virtual Result<Bytes> ReadFile(const std::string& path) = 0;

  // Creates or replaces the file with `data` and flushes it to the disk.
  virtual Status WriteFile(const std::string& path, ByteSpan data) = 0;

  // Renames `from` to `to`, replacing `to` when it exists. The rename is on
  // the disk once the folder of `to` is flushed (FlushFolder): a power cut
  // before may lose it, on a file system that does not write renames
  // through (RenameDurably does both).
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // Makes the renames into `folder` durable: its entries flushed to the
  // disk.
  virtual Status FlushFolder(const std::string& folder) = 0;

  // Copies `from` to `to`, replacing `to` when it exists.
  virtual Status CopyFile(const std::string& from, const std::string& to) = 0;

  virtual Status DeleteFile(const std::string& path) = 0;

  // Makes an existing file a plain one, whatever attributes it was given or
  // copied with: no read-only, hidden or system attribute (POSIX: its owner
  // may write it). A missing file is no error: there is nothing to change.
  virtual Status MakePlainFile(const std::string& path) = 0;

  // The entries of `folder` whose names match `pattern` ("*" and "?",
  // letter case ignored), hidden and system files included, in the order
  // the folder listing gives them. A missing folder lists nothing.
  virtual std::vector<DirEntry> List(const std::string& folder, const std::string& pattern) = 0;

  // Opens an existing file for access at any offset; with OpenMode::ReadOnly
  // every write fails. The one way to read part of a file: a reader that
  // wants several ranges opens the file once.
  virtual Result<std::unique_ptr<RandomAccessFile>> Open(const std::string& path, OpenMode mode) = 0;

  // Opens the existing file for writing while letting other programs only
  // read it, and closes it again: fails with ErrorKind::InUse when another
  // program holds it open in a way that forbids this (the game, an archive
  // viewer), WriteFailed when it is read-only, NotFound when it is missing.
  virtual Status CheckWriteAlone(const std::string& path) = 0;

  // Bytes free for this program on the disk that holds `folder`.
  virtual Result<std::uint64_t> FreeSpace(const std::string& folder) = 0;

  // Creates `folder` and the folders above it that are missing.
  virtual Status MakeFolders(const std::string& folder) = 0;

  // Removes `folder` when it holds nothing; fails when it holds a file or
  // a folder, or cannot be removed. A missing folder is no error.
  virtual Status RemoveEmptyFolder(const std::string& folder) = 0;

  // Appends `data` to the file (creating it) in one write.
  virtual Status AppendFile(const std::string& path, ByteSpan data) = 0;
};

// Up to `length` bytes from `offset` of an open file: fewer at the end of
// the file, none past it.
Result<Bytes> ReadUpTo(RandomAccessFile& file, std::uint64_t offset, std::size_t length);

// Writes `data` to `path` and checks that the file then holds all of it.
Status WriteWhole(FileSystem& fs, const std::string& path, ByteSpan data);

// Fails, saying so, when the file at `path` is not `expected` bytes long.
Status CheckSize(FileSystem& fs, const std::string& path, std::uint64_t expected);

// Replaces the file at `path` by `data` so that a reader sees either the old
// or the new file: writes `tempPath` whole, then renames it over `path`. On
// failure `path` is as it was and `tempPath` is gone.
Status ReplaceWhole(FileSystem& fs, const std::string& path, const std::string& tempPath, ByteSpan data);

// What ReplaceFile appends to a file's name for the copy it writes first.
inline constexpr const char* kReplacingSuffix = ".tmp~";

// Fs.Rename, then the folder of `to` flushed: what recovery relies on
// having happened stays done after a power cut.
Status RenameDurably(FileSystem& fs, const std::string& from, const std::string& to);

// ReplaceWhole through PATH.tmp~ beside the file.
Status ReplaceFile(FileSystem& fs, const std::string& path, ByteSpan data);

// Deletes every file in `folder` and its subfolders, as far as it can; the
// folders stay.
void DeleteFilesUnder(FileSystem& fs, const std::string& folder);

}  // namespace tarvex
