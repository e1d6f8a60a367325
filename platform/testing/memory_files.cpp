/*
 * Keeps files as nodes in a map sorted by normalized path, and the folders made as a set of such
 * keys, so what lies under a folder is one contiguous run of keys. Where an operation calls Touch,
 * it does so before it looks nodes up, because the hook may change the files. Counted changes go
 * through CrashesHere; at the chosen one Crash throws, after undoing what `loseUnflushedWrites`
 * treats as not yet durable. Writes through open files and renames leave records for that undoing
 * until a flush drops them.
 */
#include "platform/testing/memory_files.h"
#include "base/text_match.h"

#include <algorithm>

namespace tarvex {

// Gives the one spelling under which a path is stored and looked up: "C:/Game//Data/" becomes
// "c:\game\data". A lone "\" stays. Names put straight into `unreadable` or `heldByOthers` must
// have this form, or the lookups miss them.
std::string MemoryFileSystem::Key(const std::string& path) {
  std::string k;
  k.reserve(path.size());
  for (char c : path) {
    char d = (c == '/') ? '\\' : AsciiLower(c);
    if (d == '\\' && !k.empty() && k.back() == '\\') continue;  // "a\\b" is "a\b"
    k += d;
  }
  while (k.size() > 1 && k.back() == '\\') k.pop_back();
  return k;
}

// Cuts off the last component: "d\sub\f" gives "d\sub". A key without a separator gives the empty
// key, which FolderExists takes as present, so a bare "f" can be written without AddFolder.
static std::string ParentKey(const std::string& key) {
  auto slash = key.rfind('\\');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

// The hook may remove or replace files, so a Node pointer found before this call may dangle after
// it.
void MemoryFileSystem::Touch(const std::string& op, const std::string& path) {
  if (onAccess) onAccess(op, path);
}

// Call it once per change, when the checks that refuse the operation have passed. The test is for
// equality, so changes after the crash point go on without throwing until `changes` is reset.
bool MemoryFileSystem::CrashesHere(std::size_t bytes) {
  if (keepChangeSizes) changeSizes.push_back(bytes);
  return ++changes == crashAtChange;
}

// Makes the writes recorded for this key permanent: a later crash finds nothing to undo for them.
// The bytes themselves stay as they are.
void MemoryFileSystem::DropUnflushed(const std::string& key) {
  std::erase_if(unflushed_, [&](const Unflushed& u) { return u.key == key; });
}

// The last write is kept, over all open files together, so a single record leaves nothing to undo.
// Example: {1,2,3,3,3} gets {7,7} at 0, then {8,8} at 4. Undoing both restores the five bytes, and
// repeating the last gives {1,2,3,3,8,8}.
void MemoryFileSystem::Crash() {
  if (loseUnflushedWrites && unflushed_.size() > 1) {
    // Every unflushed write undone, newest first, then the last one again.
    const Unflushed last = unflushed_.back();
    // Each record holds the state just before its own write, so overlapping writes unwind
    // correctly only in reverse order.
    for (auto u = unflushed_.rbegin(); u != unflushed_.rend(); ++u) {
      auto it = files_.find(u->key);
      if (it == files_.end()) continue;
      Bytes& data = it->second.data;
      // After a truncation the file is shorter than the bytes to put back: 4 bytes cut to 1 left 3
      // old bytes at offset 1, so it must grow to 4 before the copy.
      if (data.size() < u->offset + u->old.size()) data.resize(static_cast<std::size_t>(u->offset + u->old.size()));
      std::copy(u->old.begin(), u->old.end(), data.begin() + static_cast<std::ptrdiff_t>(u->offset));
      data.resize(u->oldSize);
    }
    if (auto it = files_.find(last.key); it != files_.end()) {
      Bytes& data = it->second.data;
      // With the earlier writes undone, the last one may start past the end; growing first keeps
      // the copy in bounds and fills the gap with zeros.
      data.resize(std::max(data.size(), static_cast<std::size_t>(last.offset + last.written.size())));
      std::copy(last.written.begin(), last.written.end(), data.begin() + static_cast<std::ptrdiff_t>(last.offset));
      // For a truncation `written` is empty, so this line alone repeats it.
      data.resize(last.newSize);
    }
  }
  unflushed_.clear();
  if (loseUnflushedWrites)
    for (auto r = pendingRenames_.rbegin(); r != pendingRenames_.rend(); ++r) {
      // Newest first, so a chain unwinds: after a to b and b to c, first b comes back, then a.
      // `moved` is the node as it was at the rename, so changes made under the new name since then
      // are lost too.
      if (r->replaced) files_[r->toKey] = *r->replaced;
      else files_.erase(r->toKey);
      files_[r->fromKey] = r->moved;
      ++renamesLost;
    }
  // What is left now counts as on the disk; a second crash must not undo it again.
  pendingRenames_.clear();
  throw SimulatedCrash{changes};
}

MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& path) {
  auto it = files_.find(Key(path));
  return it == files_.end() ? nullptr : &it->second;
}

// A folder exists when it was added or when a stored key starts with its name and a separator. The
// first key not below the prefix settles it, as the map is sorted. The separator keeps
// "g\originals.txt" from standing for a folder "g\originals".
bool MemoryFileSystem::FolderExists(const std::string& key) const {
  if (key.empty() || folders_.count(key)) return true;
  std::string prefix = key + "\\";
  auto it = files_.lower_bound(prefix);
  return it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// Test setup: no hook, no fault and no crash point applies, and a read-only file is overwritten
// too. The read-only flags of an existing node stay as they were.
void MemoryFileSystem::Put(const std::string& path, Bytes data, bool hidden) {
  Node& n = files_[Key(path)];
  n.path = path;
  n.data = std::move(data);
  n.hidden = hidden;
  n.modified = ++clock_;
}

void MemoryFileSystem::PutText(const std::string& path, const std::string& text) {
  Put(path, Bytes(text.begin(), text.end()));
}

void MemoryFileSystem::AddFolder(const std::string& path) { folders_.insert(Key(path)); }

// A missing file is silently ignored, so the file must be stored first.
void MemoryFileSystem::SetReadOnly(const std::string& path, bool readOnly) {
  if (Node* n = Find(path)) n->readOnly = readOnly;
}

void MemoryFileSystem::SetReadOnlyAttribute(const std::string& path, bool readOnly) {
  if (Node* n = Find(path)) n->readOnlyAttribute = readOnly;
}

bool MemoryFileSystem::IsHidden(const std::string& path) const {
  auto it = files_.find(Key(path));
  return it != files_.end() && it->second.hidden;
}

bool MemoryFileSystem::HasReadOnlyAttribute(const std::string& path) const {
  auto it = files_.find(Key(path));
  return it != files_.end() && it->second.readOnlyAttribute;
}

// Works on files and folders alike, without the hook or a counted change; a missing path is no
// error.
void MemoryFileSystem::Remove(const std::string& path) {
  std::string k = Key(path);
  files_.erase(k);
  folders_.erase(k);
  // Removing a folder removes what is in it.
  std::string prefix = k + "\\";
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.rfind(prefix, 0) == 0;)
    it = files_.erase(it);
  for (auto it = folders_.lower_bound(prefix); it != folders_.end() && it->rfind(prefix, 0) == 0;)
    it = folders_.erase(it);
}

bool MemoryFileSystem::Exists(const std::string& path) const { return files_.count(Key(path)) != 0; }

const Bytes* MemoryFileSystem::Get(const std::string& path) const {
  auto it = files_.find(Key(path));
  return it == files_.end() ? nullptr : &it->second.data;
}

// A missing file and an empty one both give an empty string; Exists or Get tells them apart.
std::string MemoryFileSystem::GetText(const std::string& path) const {
  const Bytes* b = Get(path);
  return b ? std::string(b->begin(), b->end()) : std::string();
}

// The order is that of the keys, not of the spellings returned.
std::vector<std::string> MemoryFileSystem::Paths() const {
  std::vector<std::string> out;
  for (const auto& [k, n] : files_) out.push_back(n.path);
  return out;
}

// False for a folder as well, since only stored files have nodes.
bool MemoryFileSystem::IsPlainFile(const std::string& path) {
  Touch("exists", path);
  Node* n = Find(path);
  return n && !n->hidden;
}

Result<std::uint64_t> MemoryFileSystem::WritableFileSize(const std::string& path) {
  Touch("open-write", path);
  Node* n = Find(path);
  if (!n) return MakeError(ErrorKind::NotFound, "cannot open " + path + ": no such file");
  if (n->readOnly || n->readOnlyAttribute)
    return MakeError(ErrorKind::WriteFailed, "cannot open " + path + " for writing: access denied");
  return static_cast<std::uint64_t>(n->data.size());
}

Result<FileStamp> MemoryFileSystem::Stamp(const std::string& path) {
  Touch("size", path);
  Node* n = Find(path);
  if (!n) return MakeError(ErrorKind::NotFound, "cannot read the size of " + path + ": no such file");
  return FileStamp{static_cast<std::uint64_t>(n->data.size()), n->modified};
}

Result<Bytes> MemoryFileSystem::ReadFile(const std::string& path) {
  Touch("read", path);
  Node* n = Find(path);
  if (!n) return MakeError(ErrorKind::NotFound, "cannot open " + path + ": no such file");
  // A missing file is reported before a read fault, and a failed read adds nothing to `bytesRead`.
  if (unreadable.count(Key(path))) return MakeError(ErrorKind::ReadFailed, "cannot read " + path + ": read error");
  bytesRead += n->data.size();
  return n->data;
}

// Refusals come first and count neither as a write nor as a change. After that the file exists
// whatever happens: whole, cut at the crash point, or cut at `failWriteAfter` when the disk is
// full.
Status MemoryFileSystem::WriteFile(const std::string& path, ByteSpan data) {
  Touch("write", path);
  std::string k = Key(path);
  if (!FolderExists(ParentKey(k))) return MakeError(ErrorKind::NotFound, "cannot create " + path + ": no such folder");
  Node* old = Find(path);
  // Windows will not create a file over a read-only one, nor over a hidden
  // one unless asked to keep it hidden.
  if (old && (old->readOnly || old->readOnlyAttribute || old->hidden))
    return MakeError(ErrorKind::WriteFailed, "cannot create " + path + ": access denied");
  ++writes;
  const bool crash = CrashesHere(data.size());
  // The old contents are replaced whole, so undoing earlier writes to them after a crash would
  // damage the new file.
  DropUnflushed(k);
  Node& n = files_[k];
  // An existing file keeps the spelling it was first stored under.
  if (n.path.empty()) n.path = path;
  n.modified = ++clock_;
  if (crash) {
    n.data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(TornSize(data.size())));
    Crash();
  }
  if (data.size() > failWriteAfter) {
    n.data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(failWriteAfter));
    return MakeError(ErrorKind::WriteFailed, "cannot write " + path + ": not enough space on the disk");
  }
  n.data.assign(data.begin(), data.end());
  return {};
}

// Replaces an existing target, even a hidden one, unless it is read-only. The file keeps its
// contents, attributes and `modified` value; only its path changes.
Status MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  Touch("rename", from);
  Node* src = Find(from);
  if (!src) return MakeError(ErrorKind::NotFound, "cannot rename " + from + ": no such file");
  Node* dst = Find(to);
  if (failRename || (dst && (dst->readOnly || dst->readOnlyAttribute)))
    return MakeError(ErrorKind::WriteFailed, "cannot rename " + from + " to " + to + ": access denied");
  // The crash comes before anything moves, so both names are as they were.
  if (CrashesHere()) Crash();
  // The records name files by key; after the move they would apply to a missing file or to the
  // wrong one.
  DropUnflushed(Key(from));
  DropUnflushed(Key(to));
  Node moved = *src;
  // Both nodes are copied before the map changes, as Crash needs them to restore the two names.
  pendingRenames_.push_back({Key(from), Key(to), *src, dst ? std::optional<Node>(*dst) : std::nullopt});
  moved.path = to;
  // Erasing before inserting matters when only the letter case changes: both names then have one
  // key, and the other order would delete the file.
  files_.erase(Key(from));
  files_[Key(to)] = std::move(moved);
  return {};
}

Status MemoryFileSystem::FlushFolder(const std::string& folder) {
  Touch("flush-folder", folder);
  const std::string k = Key(folder);
  const auto inFolder = [&](const PendingRename& r) { return ParentKey(r.toKey) == k; };
  // With no rename to make durable this is no change, so a needless flush does not shift the crash
  // point numbers.
  if (std::none_of(pendingRenames_.begin(), pendingRenames_.end(), inFolder)) return {};
  // The renames are still pending here, so a crash in the flush can lose them.
  if (CrashesHere()) Crash();
  std::erase_if(pendingRenames_, inFolder);
  return {};
}

// The bytes go through WriteFile, so a copy counts as one write and one change, calls the hook
// twice, and meets the same refusals, full disk and torn write.
Status MemoryFileSystem::CopyFile(const std::string& from, const std::string& to) {
  Touch("copy", from);
  Node* src = Find(from);
  if (!src) return MakeError(ErrorKind::NotFound, "cannot copy " + from + ": no such file");
  if (failCopy) return MakeError(ErrorKind::WriteFailed, "cannot copy " + from + " to " + to + ": access denied");
  // Taken by value because WriteFile calls the hook, which may remove the source, and because
  // source and target may be the same file.
  Bytes data = src->data;
  const bool hidden = src->hidden, readOnlyAttribute = src->readOnlyAttribute;
  if (Status written = WriteFile(to, data); !written) return written;
  // As on Windows, the copy takes the source's attributes.
  Node* copy = Find(to);
  copy->hidden = hidden;
  copy->readOnlyAttribute = readOnlyAttribute;
  return {};
}

// Succeeds for a missing file, and is neither a counted change nor a new `modified` value.
Status MemoryFileSystem::MakePlainFile(const std::string& path) {
  Touch("attributes", path);
  if (Node* n = Find(path)) n->hidden = n->readOnlyAttribute = false;
  return {};
}

Status MemoryFileSystem::DeleteFile(const std::string& path) {
  Touch("delete", path);
  Node* n = Find(path);
  if (!n) return MakeError(ErrorKind::NotFound, "cannot delete " + path + ": no such file");
  if (n->readOnly || n->readOnlyAttribute)
    return MakeError(ErrorKind::WriteFailed, "cannot delete " + path + ": access denied");
  if (CrashesHere()) Crash();
  DropUnflushed(Key(path));
  files_.erase(Key(path));
  return {};
}

Status MemoryFileSystem::CheckWriteAlone(const std::string& path) {
  Touch("check", path);
  Node* n = Find(path);
  if (!n) return MakeError(ErrorKind::NotFound, "cannot open " + path + ": no such file");
  if (heldByOthers.count(Key(path))) return MakeError(ErrorKind::InUse, path + " is in use by another program");
  if (n->readOnly) return MakeError(ErrorKind::WriteFailed, "cannot open " + path + " for writing: access denied");
  return {};
}

Result<std::uint64_t> MemoryFileSystem::FreeSpace(const std::string& folder) {
  Touch("free", folder);
  return freeSpace;
}

// Succeeds for a folder that does not exist. Since keys are sorted, the first file and the first
// folder at or after the prefix are enough to tell whether it holds something.
Status MemoryFileSystem::RemoveEmptyFolder(const std::string& folder) {
  Touch("rmdir", folder);
  const std::string k = Key(folder);
  if (files_.count(k)) return MakeError(ErrorKind::WriteFailed, "cannot remove the folder " + folder + ": a file");
  const std::string prefix = k + "\\";
  auto file = files_.lower_bound(prefix);
  auto sub = folders_.lower_bound(prefix);
  if ((file != files_.end() && file->first.compare(0, prefix.size(), prefix) == 0) ||
      (sub != folders_.end() && sub->compare(0, prefix.size(), prefix) == 0))
    return MakeError(ErrorKind::WriteFailed, "cannot remove the folder " + folder + ": it is not empty");
  folders_.erase(k);
  return {};
}

Status MemoryFileSystem::MakeFolders(const std::string& folder) {
  Touch("mkdir", folder);
  std::string k = Key(folder);
  while (!k.empty() && k.back() == '\\') k.pop_back();
  // The folder and its parents are all checked before one is added, so a refusal leaves no folder
  // behind. "a\b\c" is tried as "a\b\c", "a\b" and "a".
  for (std::string part = k; !part.empty(); part = ParentKey(part))
    if (files_.count(part))
      return MakeError(ErrorKind::WriteFailed, "cannot create the folder " + folder + ": a file has its name");
  for (std::string part = k; !part.empty(); part = ParentKey(part)) folders_.insert(part);
  return {};
}

// A missing file is handed to WriteFile, which creates it and calls the hook a second time, as
// "write".
Status MemoryFileSystem::AppendFile(const std::string& path, ByteSpan data) {
  Touch("append", path);
  Node* n = Find(path);
  if (!n) return WriteFile(path, data);
  if (n->readOnly) return MakeError(ErrorKind::WriteFailed, "cannot append to " + path + ": access denied");
  ++writes;
  n->modified = ++clock_;
  if (CrashesHere(data.size())) {
    n->data.insert(n->data.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(TornSize(data.size())));
    Crash();
  }
  if (n->data.size() + data.size() > failWriteAfter) {
    // The limit holds for the whole file: with 4 bytes stored and a limit of 6, an append of 5
    // stores 2 and fails. A file already at the limit takes none.
    const std::size_t room = n->data.size() < failWriteAfter ? failWriteAfter - n->data.size() : 0;
    n->data.insert(n->data.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(room));
    return MakeError(ErrorKind::WriteFailed, "cannot write " + path + ": not enough space on the disk");
  }
  n->data.insert(n->data.end(), data.begin(), data.end());
  return {};
}

// Files come first, in key order, then folders by name. Hidden files are listed too, and a missing
// folder gives an empty list.
std::vector<DirEntry> MemoryFileSystem::List(const std::string& folder, const std::string& pattern) {
  Touch("list", folder);
  std::vector<DirEntry> out;
  std::string prefix = Key(folder);
  if (!FolderExists(prefix)) return out;
  prefix += "\\";
  // A set, because many files in one subfolder must give a single entry.
  std::set<std::string> subfolders;
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    // The key tells how long the tail is, the stored path how it is spelled: "r\_com\2.jpg" less
    // the 7 characters of "r\_com\" leaves 5, so the last 5 of the path give "2.JPG".
    std::string rest = it->second.path.substr(it->second.path.size() - (it->first.size() - prefix.size()));
    auto slash = rest.find_first_of("\\/");
    if (slash != std::string::npos) {
      subfolders.insert(rest.substr(0, slash));
      continue;
    }
    if (WildcardMatch(pattern, rest)) out.push_back({rest, false});
  }
  // Folders made explicitly, direct children only. They are known by key alone, so their names
  // come out in lower case.
  for (const auto& f : folders_)
    if (f.rfind(prefix, 0) == 0 && f.find('\\', prefix.size()) == std::string::npos)
      subfolders.insert(f.substr(prefix.size()));
  for (const auto& s : subfolders)
    if (WildcardMatch(pattern, s)) out.push_back({s, true});
  return out;
}

// Holds a path, not a node, and looks the file up at each call: the file may be deleted or renamed
// while it is open, and a kept pointer would dangle.
class MemoryFileSystem::OpenFile final : public RandomAccessFile {
 public:
  OpenFile(MemoryFileSystem& fs, std::string path, bool writable) : fs_(fs), path_(std::move(path)), writable_(writable) {}

  Result<std::uint64_t> Size() override {
    Node* n = fs_.Find(path_);
    if (!n) return MakeError(ErrorKind::NotFound, "cannot read the size of " + path_ + ": no such file");
    return static_cast<std::uint64_t>(n->data.size());
  }
  Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    fs_.Touch("read", path_);
    if (fs_.unreadable.count(Key(path_)))
      return MakeError(ErrorKind::ReadFailed, "cannot read " + path_ + ": read error");
    Node* n = fs_.Find(path_);
    // Subtracting instead of adding `offset` and the length avoids overflow. With 5 bytes, 2 at
    // offset 4 fail, as 5 - 4 is less than 2; nothing is read in part.
    if (!n || offset > n->data.size() || n->data.size() - offset < out.size())
      return MakeError(ErrorKind::ReadFailed, path_ + ": cannot read " + std::to_string(out.size()) + " bytes at " +
                                                  HexOffset(offset));
    std::copy_n(n->data.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    fs_.bytesRead += out.size();
    return {};
  }
  Status WriteAt(std::uint64_t offset, ByteSpan data) override {
    fs_.Touch("write", path_);
    Node* n = fs_.Find(path_);
    if (!writable_ || !n || n->readOnly || n->readOnlyAttribute)
      return MakeError(ErrorKind::WriteFailed, path_ + ": cannot write: access denied");
    ++fs_.writes;
    // Unlike WriteFile, a full disk stores nothing here. The refusal counts in `writes` but is not
    // a change.
    if (offset > fs_.failWriteAfter || data.size() > fs_.failWriteAfter - offset)
      return MakeError(ErrorKind::WriteFailed, path_ + ": cannot write " + std::to_string(data.size()) +
                                                   " bytes at " + HexOffset(offset) + ": not enough space on the disk");
    n->modified = ++fs_.clock_;
    const bool crash = fs_.CrashesHere(data.size());
    // Cut before the record is made, so that the record holds only the bytes that reached the
    // file.
    if (crash) data = data.first(fs_.TornSize(data.size()));
    Unflushed undo{Key(path_), offset, {}, n->data.size(), Bytes(data.begin(), data.end()), 0};
    // Only bytes that existed can be saved: 3 bytes written at offset 2 of a 4-byte file save 2,
    // with lengths 4 before and 5 after.
    if (offset < n->data.size())
      undo.old.assign(n->data.begin() + static_cast<std::ptrdiff_t>(offset),
                      n->data.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(offset + data.size(), n->data.size())));
    // A write past the end leaves zeros in the gap.
    if (n->data.size() < offset + data.size()) n->data.resize(static_cast<std::size_t>(offset + data.size()));
    std::copy(data.begin(), data.end(), n->data.begin() + static_cast<std::ptrdiff_t>(offset));
    undo.newSize = n->data.size();
    fs_.unflushed_.push_back(std::move(undo));
    // The record is already in the list, so the torn write is the last one, which Crash keeps.
    if (crash) fs_.Crash();
    return {};
  }
  Status Flush() override {
    // A flush of writes is a crash point too: the power may go while the
    // disk writes its cache.
    const std::string key = Key(path_);
    if (std::any_of(fs_.unflushed_.begin(), fs_.unflushed_.end(), [&](const Unflushed& u) { return u.key == key; }) &&
        fs_.CrashesHere())
      fs_.Crash();
    // Dropped only after the crash point, so a crash in the flush can still lose these writes.
    fs_.DropUnflushed(key);
    return {};
  }
  // May also lengthen the file, with zeros. The crash point comes before the change and its
  // record, so a truncation stopped there leaves the length alone.
  Status Truncate(std::uint64_t size) override {
    fs_.Touch("truncate", path_);
    Node* n = fs_.Find(path_);
    if (!writable_ || !n || n->readOnly || n->readOnlyAttribute)
      return MakeError(ErrorKind::WriteFailed, path_ + ": cannot set its length: access denied");
    ++fs_.writes;
    if (fs_.CrashesHere()) fs_.Crash();
    n->modified = ++fs_.clock_;
    Unflushed undo{Key(path_), size, {}, n->data.size(), {}, static_cast<std::size_t>(size)};
    if (size < n->data.size()) undo.old.assign(n->data.begin() + static_cast<std::ptrdiff_t>(size), n->data.end());
    n->data.resize(static_cast<std::size_t>(size));
    fs_.unflushed_.push_back(std::move(undo));
    return {};
  }

 private:
  // Only a reference: the file system must outlive the files opened from it.
  MemoryFileSystem& fs_;
  std::string path_;
  bool writable_;
};

// Does not create a missing file, in either mode. Read-only is checked here and again at each
// write, since it may be set while the file is open.
Result<std::unique_ptr<RandomAccessFile>> MemoryFileSystem::Open(const std::string& path, OpenMode mode) {
  const bool write = mode == OpenMode::ReadWrite;
  Touch(write ? "open-write" : "open", path);
  Node* n = Find(path);
  if (!n) return MakeError(ErrorKind::NotFound, path + ": cannot open: no such file");
  if (write && (n->readOnly || n->readOnlyAttribute)) return MakeError(ErrorKind::WriteFailed, path + ": cannot open for writing: access denied");
  return std::unique_ptr<RandomAccessFile>(new OpenFile(*this, path, write));
}

}  // namespace tarvex
