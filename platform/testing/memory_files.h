// An in-memory FileSystem for tests, with switches that make operations
// fail the way a real disk does (full, locked, read-only, gone).
//
// Paths compare as Windows compares them: letter case ignored, "/" and "\"
// alike. Folders exist implicitly for every stored file and explicitly via
// AddFolder.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <set>

#include "platform/files.h"

namespace tarvex {

// What a crash point throws: the program stops there, as if the machine
// lost its power; what reached the files stays.
struct SimulatedCrash {
  std::uint64_t change = 0;  // the crash point's number
};

class MemoryFileSystem final : public FileSystem {
 public:
  struct Node {
    std::string path;  // as first written
    Bytes data;
    bool hidden = false;
    bool readOnly = false;  // also stands for "locked by another program"
    // The read-only attribute alone, which MakePlainFile clears; writes
    // fail as with `readOnly`.
    bool readOnlyAttribute = false;
    std::int64_t modified = 0;  // a new value at every change
  };

  // Setting up.
  void Put(const std::string& path, Bytes data, bool hidden = false);
  void PutText(const std::string& path, const std::string& text);
  void AddFolder(const std::string& path);
  void SetReadOnly(const std::string& path, bool readOnly = true);
  void SetReadOnlyAttribute(const std::string& path, bool readOnly = true);
  // Attributes of a stored file (false for a missing one).
  bool IsHidden(const std::string& path) const;
  bool HasReadOnlyAttribute(const std::string& path) const;
  void Remove(const std::string& path);

  // Looking at the result.
  bool Exists(const std::string& path) const;
  // A folder made, or one that holds a file.
  bool FolderPresent(const std::string& path) const { return FolderExists(Key(path)); }
  const Bytes* Get(const std::string& path) const;
  std::string GetText(const std::string& path) const;
  std::vector<std::string> Paths() const;

  // Faults. Each applies to every later call until cleared.
  std::size_t failWriteAfter = SIZE_MAX;  // a write stores this many bytes, then fails (disk full)
  bool failRename = false;
  bool failCopy = false;
  std::set<std::string> unreadable;       // reads of these paths fail
  std::set<std::string> heldByOthers;     // by Key: open in another program (CheckWriteAlone fails)
  std::uint64_t freeSpace = UINT64_MAX;   // what FreeSpace answers
  // Called before each operation with its name and path; tests use it to
  // change the files in between (another program at work).
  std::function<void(const std::string& op, const std::string& path)> onAccess;

  // Crash points. Every change to a file counts: a whole-file write, a write
  // at an offset, an append, a truncation, a rename, a copy, a deletion,
  // and the flush of an open file that was written since its last flush.
  // The change numbered `crashAtChange` (from 1) is cut: a write stores its
  // first `tornBytes` bytes (all of them when it has fewer), any other
  // change does not happen, and SimulatedCrash is thrown.
  std::uint64_t crashAtChange = UINT64_MAX;
  std::size_t tornBytes = 0;
  // With `loseUnflushedWrites`, the crash also loses what was written to
  // open files (WriteAt, Truncate) since their last Flush, all but the
  // last such write: a disk that wrote its cache in another order; and
  // every rename whose folder was not flushed since (FlushFolder), newest
  // first, counted in `renamesLost`. Whole files and deletions stay as they
  // were done.
  bool loseUnflushedWrites = false;
  int renamesLost = 0;

  // Counters.
  std::uint64_t bytesRead = 0;
  int writes = 0;
  std::uint64_t changes = 0;  // as the crash points count them
  // With `keepChangeSizes`, the bytes each change writes (0 for one that
  // writes none), in order.
  bool keepChangeSizes = false;
  std::vector<std::size_t> changeSizes;

  bool IsPlainFile(const std::string& path) override;
  Result<std::uint64_t> WritableFileSize(const std::string& path) override;
  Result<FileStamp> Stamp(const std::string& path) override;
  Result<Bytes> ReadFile(const std::string& path) override;
  Status WriteFile(const std::string& path, ByteSpan data) override;
  Status Rename(const std::string& from, const std::string& to) override;
  // Makes the renames into the folder durable; one with renames to make
  // durable counts as a change.
  Status FlushFolder(const std::string& folder) override;
  Status CopyFile(const std::string& from, const std::string& to) override;
  Status DeleteFile(const std::string& path) override;
  // Clears `hidden` and `readOnlyAttribute`; a lock (`readOnly`) stays.
  Status MakePlainFile(const std::string& path) override;
  std::vector<DirEntry> List(const std::string& folder, const std::string& pattern) override;
  // The file stays in the file system while it is open: its reads and
  // writes go to the stored bytes (a write past `failWriteAfter` bytes of
  // the file fails, as on a full disk).
  Result<std::unique_ptr<RandomAccessFile>> Open(const std::string& path, OpenMode mode) override;
  Status CheckWriteAlone(const std::string& path) override;
  Result<std::uint64_t> FreeSpace(const std::string& folder) override;
  Status MakeFolders(const std::string& folder) override;
  Status RemoveEmptyFolder(const std::string& folder) override;
  Status AppendFile(const std::string& path, ByteSpan data) override;

  // A file another program holds open.
  void HoldByOther(const std::string& path) { heldByOthers.insert(Key(path)); }

 private:
  class OpenFile;
  static std::string Key(const std::string& path);
  // Counts a change; true when it is the one to crash at.
  bool CrashesHere(std::size_t bytes = 0);
  [[noreturn]] void Crash();
  // What a write to an open file changed, until the file is flushed.
  struct Unflushed {
    std::string key;
    std::uint64_t offset = 0;
    Bytes old;                 // the bytes it wrote over
    std::size_t oldSize = 0;   // the file's length before
    Bytes written;             // what it wrote (a truncation writes none)
    std::size_t newSize = 0;   // the file's length after
  };
  std::vector<Unflushed> unflushed_;
  // A rename not yet made durable: what it moved, and what it replaced.
  struct PendingRename {
    std::string fromKey, toKey;
    Node moved;
    std::optional<Node> replaced;
  };
  std::vector<PendingRename> pendingRenames_;
  void DropUnflushed(const std::string& key);
  // The part of a write of `size` bytes that reaches the file at the crash.
  std::size_t TornSize(std::size_t size) const { return std::min(size, tornBytes); }
  void Touch(const std::string& op, const std::string& path);
  Node* Find(const std::string& path);
  bool FolderExists(const std::string& key) const;

  std::map<std::string, Node> files_;  // by Key
  std::set<std::string> folders_;      // by Key, without trailing separator
  std::int64_t clock_ = 0;             // the last change's time
};

}  // namespace tarvex
