/*
 * Carries out the file system's operations with Win32 calls. Each path is converted by
 * FileCallPath just before the system sees it, while error messages are built from the unconverted
 * path. Failures come back in the Result or Status, except that IsPlainFile answers false and List
 * an empty list. The path methods finish their work within one call; Open instead hands out a
 * Win32OpenFile, which keeps its handle until it is destroyed.
 */
#include "platform/win/files_win.h"

#include <algorithm>

#include "base/text_match.h"
#include "platform/system_files.h"
#include "platform/win/wide_text.h"
#include "platform/win/win_error.h"
#include "platform/win/windows_lean.h"

namespace tarvex {

namespace {

// Closes a file handle on every path out of a function.
class Handle {
 public:
  // Takes over the handle: from here on the caller must not close it.
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  // A copy would close the same handle a second time.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, some other Win32 calls as null; the
  // destructor closes neither.
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    bool ok = CloseHandle(h_) != 0;
    // Forgotten even when the close failed, so that the destructor does not try again.
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

// Sharing deletion also lets other programs rename or delete the file while it is open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  char last = folder.back();
  // A drive's colon gets no separator: "C:" and "*" give "C:*", the current folder of that drive,
  // while "C:\*" would be its root.
  return last == '\\' || last == '/' || last == ':' ? folder + name : folder + "\\" + name;
}

}  // namespace

bool Win32FileSystem::IsPlainFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(FileCallPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Read-only files pass this test, although MakePlainFile clears that attribute as well.
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

Result<std::uint64_t> Win32FileSystem::WritableFileSize(const std::string& path) {
  // Asking for write access is the test itself: a read-only file, or one held by a program that
  // does not share writing, fails here. The content is not touched.
  Handle f(CreateFileW(FileCallPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) return LastWin32Error(ErrorKind::WriteFailed, "cannot open for writing", path);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.get(), &size))
    return LastWin32Error(ErrorKind::ReadFailed, "cannot read the size of", path);
  return static_cast<std::uint64_t>(size.QuadPart);
}

Result<FileStamp> Win32FileSystem::Stamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(FileCallPath(path).c_str(), GetFileExInfoStandard, &data))
    return LastWin32Error(ErrorKind::ReadFailed, "cannot read the size of", path);
  // The attribute query succeeds for folders too, so they are turned away here.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return MakeError(ErrorKind::NotFound, path + " is not a file");
  // The system gives the size in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
  const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const std::uint64_t written =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  // The time stays in Windows file time, steps of 100 nanoseconds since 1601, not seconds since
  // 1970.
  return FileStamp{size, static_cast<std::int64_t>(written)};
}

// Up to `length` bytes from `offset` of the file at `path`.
static Result<Bytes> ReadPart(const std::string& path, std::uint64_t offset, std::size_t length) {
  Handle f(CreateFileW(FileCallPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) return LastWin32Error(ErrorKind::ReadFailed, "cannot open", path);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.get(), &size))
    return LastWin32Error(ErrorKind::ReadFailed, "cannot read the size of", path);
  std::uint64_t total = static_cast<std::uint64_t>(size.QuadPart);
  // Starting at or past the end is a success with no bytes, not an error.
  if (offset >= total) return Bytes{};
  // Comparing with the remainder avoids an overflow in offset + length. Of 100 bytes, 20 asked for
  // at offset 90 become 10.
  if (length > total - offset) length = static_cast<std::size_t>(total - offset);

  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(f.get(), at, nullptr, FILE_BEGIN))
    return LastWin32Error(ErrorKind::ReadFailed, "cannot seek in", path);
  Bytes out(length);
  std::size_t got = 0;
  while (got < length) {
    // The system call takes a 32-bit count, so larger parts are read in steps of at most 1 GiB.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - got, 1u << 30));
    DWORD read = 0;
    if (!::ReadFile(f.get(), out.data() + got, chunk, &read, nullptr))
      return LastWin32Error(ErrorKind::ReadFailed, "cannot read", path);
    // The file became shorter after its size was taken; the result is then cut to what was read.
    if (read == 0) break;
    got += read;
  }
  out.resize(got);
  return out;
}

Result<Bytes> Win32FileSystem::ReadFile(const std::string& path) {
  auto size = FileSize(path);
  if (!size) return size.error();
  auto data = ReadPart(path, 0, static_cast<std::size_t>(*size));
  // Catches a file that shrank between the two steps, and a size that did not fit in size_t. Bytes
  // added after the size was taken are left out without an error.
  if (data && data->size() != *size) return MakeError(ErrorKind::ReadFailed, "cannot read all of " + path);
  return data;
}

Status Win32FileSystem::WriteFile(const std::string& path, ByteSpan data) {
  // An existing file is emptied at once, so a later failure leaves it incomplete. Share mode 0
  // keeps other programs out until the close. CREATE_ALWAYS is refused for an existing read-only,
  // hidden or system file; MakePlainFile clears those attributes.
  Handle f(CreateFileW(FileCallPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
  if (!f.valid()) return LastWin32Error(ErrorKind::WriteFailed, "cannot create", path);
  std::size_t done = 0;
  while (done < data.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    // The "::" reaches the Win32 function, which this method's own name hides. A write of no bytes
    // counts as a failure, since the loop would otherwise never end.
    if (!::WriteFile(f.get(), data.data() + done, chunk, &written, nullptr) || written == 0)
      return LastWin32Error(ErrorKind::WriteFailed, "cannot write", path);
    done += written;
  }
  // Success is reported only after the system has been told to put the data on the disk.
  if (!FlushFileBuffers(f.get())) return LastWin32Error(ErrorKind::WriteFailed, "cannot flush", path);
  // Closed by hand because the destructor would drop the result of a failed close.
  if (!f.Close()) return LastWin32Error(ErrorKind::WriteFailed, "cannot close", path);
  return {};
}

// GENERIC_WRITE with FILE_SHARE_READ fails with a sharing violation while
// another program has the file open for writing, or open in any way that
// does not share writing (the game reads its archives so).
Status Win32FileSystem::CheckWriteAlone(const std::string& path) {
  Handle f(CreateFileW(FileCallPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  // The handle closes on return, so the answer holds for this moment only and nothing stays
  // reserved. OPEN_EXISTING leaves the content as it was.
  if (f.valid()) return {};
  const DWORD code = GetLastError();
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
    return MakeError(ErrorKind::InUse, path + " is in use by another program");
  // Building strings or other calls may change the thread's last error, so the saved code is put
  // back for LastWin32Error, which is not handed one.
  SetLastError(code);
  return LastWin32Error(ErrorKind::WriteFailed, "cannot open for writing", path);
}

Result<std::uint64_t> Win32FileSystem::FreeSpace(const std::string& folder) {
  // This is the space open to the calling user, which a disk quota can make smaller than the free
  // space of the whole disk.
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(FileCallPath(folder).c_str(), &available, nullptr, nullptr))
    return LastWin32Error(ErrorKind::ReadFailed, "cannot read the free space of", folder);
  return static_cast<std::uint64_t>(available.QuadPart);
}

Status Win32FileSystem::RemoveEmptyFolder(const std::string& folder) {
  if (!::RemoveDirectoryW(FileCallPath(folder).c_str())) {
    const DWORD error = ::GetLastError();
    // A folder that is already gone counts as removed. One that still has entries is refused by
    // the system and ends in the error below.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    ::SetLastError(error);
    return LastWin32Error(ErrorKind::WriteFailed, "cannot remove the folder", folder);
  }
  return {};
}

Status Win32FileSystem::MakeFolders(const std::string& folder) {
  std::string path = folder;
  std::replace(path.begin(), path.end(), '/', '\\');
  // Each folder from the top; the drive ("C:") and a share's name take no
  // creating, and a folder that is there already is fine.
  for (std::size_t at = 0; at <= path.size(); ++at) {
    // Stops at each backslash and once more at the end of the text: "C:\a\b" yields "C:", "C:\a"
    // and "C:\a\b".
    if (at < path.size() && path[at] != '\\') continue;
    const std::string part = path.substr(0, at);
    if (part.empty() || part.back() == ':' || part.size() <= 2) continue;
    // An existing folder can answer "access denied" when the user may not create anything beside
    // it, so that code does not end the loop; the check after the loop decides.
    if (!CreateDirectoryW(FileCallPath(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
        GetLastError() != ERROR_ACCESS_DENIED)
      return LastWin32Error(ErrorKind::WriteFailed, "cannot create the folder", part);
  }
  // A file bearing the wanted name also answers "already exists", so only the attributes show that
  // a folder is really there.
  const DWORD attributes = GetFileAttributesW(FileCallPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return MakeError(ErrorKind::WriteFailed, "cannot create the folder " + folder);
  return {};
}

Status Win32FileSystem::AppendFile(const std::string& path, ByteSpan data) {
  // With append access alone, the system puts each write at the current end of the file, even if
  // another program has added to it meanwhile. A missing file is created.
  Handle f(CreateFileW(FileCallPath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) return LastWin32Error(ErrorKind::WriteFailed, "cannot open for appending", path);
  DWORD written = 0;
  if (!::WriteFile(f.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr) || written != data.size())
    return LastWin32Error(ErrorKind::WriteFailed, "cannot append to", path);
  // Unlike WriteFile, this does not flush, so the data may still be in the system's cache on
  // return.
  if (!f.Close()) return LastWin32Error(ErrorKind::WriteFailed, "cannot close", path);
  return {};
}

Status Win32FileSystem::Rename(const std::string& from, const std::string& to) {
  // Replaces an existing target. Without MOVEFILE_COPY_ALLOWED, a move to another volume fails
  // instead of turning into a copy and a deletion.
  if (!MoveFileExW(FileCallPath(from).c_str(), FileCallPath(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return LastWin32Error(ErrorKind::WriteFailed, "cannot rename " + from + " to", to);
  return {};
}

Status Win32FileSystem::FlushFolder(const std::string&) {
  // Rename moves with MOVEFILE_WRITE_THROUGH: on the disk when it returns.
  return {};
}

Status Win32FileSystem::CopyFile(const std::string& from, const std::string& to) {
  // FALSE lets the copy overwrite an existing target. The system copies the attributes too, so a
  // read-only source gives a read-only copy.
  if (!::CopyFileW(FileCallPath(from).c_str(), FileCallPath(to).c_str(), FALSE))
    return LastWin32Error(ErrorKind::WriteFailed, "cannot copy " + from + " to", to);
  return {};
}

Status Win32FileSystem::MakePlainFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(FileCallPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};  // missing: nothing to change
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if ((attributes & kNotPlain) == 0) return {};
  // Clears just these three attributes; others, such as the archive bit, stay as they were.
  if (!SetFileAttributesW(FileCallPath(path).c_str(), attributes & ~kNotPlain))
    return LastWin32Error(ErrorKind::WriteFailed, "cannot make a plain file of", path);
  return {};
}

Status Win32FileSystem::DeleteFile(const std::string& path) {
  // A missing file is an error here, unlike a missing folder in RemoveEmptyFolder. Windows also
  // refuses to delete a read-only file.
  if (!::DeleteFileW(FileCallPath(path).c_str())) return LastWin32Error(ErrorKind::WriteFailed, "cannot delete", path);
  return {};
}

std::vector<DirEntry> Win32FileSystem::List(const std::string& folder, const std::string& pattern) {
  // The system's own pattern search also matches the 8.3 short names
  // ("*.htm" finds "page.html"), so list everything and match the long names.
  std::vector<DirEntry> out;
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW(FileCallPath(JoinFolder(folder, "*")).c_str(), &found);
  // A folder that cannot be listed gives the same empty list as one where nothing matches.
  if (h == INVALID_HANDLE_VALUE) return out;
  // The first entry came with the handle, so it is handled before the next is asked for. Entries
  // keep the order in which the system gives them.
  do {
    std::string name = Utf8FromWide(found.cFileName);
    if (name == "." || name == "..") continue;
    if (!WildcardMatch(pattern, name)) continue;
    out.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(h, &found));
  // A search handle needs FindClose, not CloseHandle, which is why the Handle class is not used
  // here.
  FindClose(h);
  return out;
}

namespace {

// Reads and writes at given offsets through one owned handle. Each transfer first moves the
// handle's single file position, so calls from several threads on one object need a lock around
// them.
class Win32OpenFile final : public RandomAccessFile {
 public:
  Win32OpenFile(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}

  Result<std::uint64_t> Size() override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h_.get(), &size))
      return LastWin32Error(ErrorKind::ReadFailed, "cannot read the size of", path_);
    return static_cast<std::uint64_t>(size.QuadPart);
  }
  // Fills the whole span or fails: reaching the end of the file early is an error, where ReadPart
  // returns fewer bytes. An empty span succeeds without touching the file.
  Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t got = 0;
    while (got < out.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 30));
      DWORD read = 0;
      if (!Seek(offset + got) || !::ReadFile(h_.get(), out.data() + got, chunk, &read, nullptr) || read == 0)
        return MakeError(ErrorKind::ReadFailed,
                         path_ + ": cannot read " + std::to_string(out.size()) + " bytes at " + HexOffset(offset));
      got += read;
    }
    return {};
  }
  // Writing past the end lengthens the file. If a later step fails, the bytes of earlier steps
  // stay written.
  Status WriteAt(std::uint64_t offset, ByteSpan data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
      DWORD written = 0;
      if (!Seek(offset + done) || !::WriteFile(h_.get(), data.data() + done, chunk, &written, nullptr) || written == 0)
        return MakeError(ErrorKind::WriteFailed, path_ + ": cannot write " + std::to_string(data.size()) +
                                                     " bytes at " + HexOffset(offset) + ": " +
                                                     Win32ErrorText(GetLastError()));
      done += written;
    }
    return {};
  }
  Status Truncate(std::uint64_t size) override {
    // SetEndOfFile works at the current position, hence the seek. A size beyond the present end
    // lengthens the file.
    if (!Seek(size) || !SetEndOfFile(h_.get()))
      return MakeError(ErrorKind::WriteFailed, path_ + ": cannot set its length to " + std::to_string(size) + ": " +
                                                   Win32ErrorText(GetLastError()));
    return {};
  }
  Status Flush() override {
    // Needs a file opened for writing; the system refuses to flush a handle with read access only.
    if (!FlushFileBuffers(h_.get()))
      return MakeError(ErrorKind::WriteFailed, path_ + ": cannot flush to the disk: " + Win32ErrorText(GetLastError()));
    return {};
  }

 private:
  bool Seek(std::uint64_t offset) {
    LARGE_INTEGER at{};
    // The system takes a signed offset, so values from 2^63 up turn negative and the seek fails.
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(h_.get(), at, nullptr, FILE_BEGIN) != 0;
  }
  Handle h_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<RandomAccessFile>> Win32FileSystem::Open(const std::string& path, OpenMode mode) {
  const bool write = mode == OpenMode::ReadWrite;
  // Others may go on reading and writing, as the game and the tools do.
  HANDLE h = CreateFileW(FileCallPath(path).c_str(), write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, kShareAll,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Kept at once, before building the message can change the thread's last error.
    const DWORD code = GetLastError();
    const ErrorKind failed = write ? ErrorKind::WriteFailed : ErrorKind::ReadFailed;
    // A missing file is reported as NotFound in both modes, so callers can tell it from one that
    // exists but cannot be opened. OPEN_EXISTING means that no file is created here.
    return MakeError(IsMissingFileCode(code) ? ErrorKind::NotFound : failed,
                     path + (write ? ": cannot open for writing: " : ": cannot open: ") + Win32ErrorText(code));
  }
  // The new object now owns the handle and closes it when destroyed.
  return std::unique_ptr<RandomAccessFile>(new Win32OpenFile(h, path));
}

FileSystem& SystemFiles() {
  // Built on the first call and shared by all callers until the program ends.
  static Win32FileSystem files;
  return files;
}

}  // namespace tarvex
