/*
 * Carries out the file port with POSIX calls. Paths keep the caller's spelling until PosixPath
 * converts them for a system call, so messages mostly show them as they were given. A failing call
 * is turned into an Error from errno at once, before another call can change it. A descriptor
 * needed within one method sits in an Fd, which closes it on return; Open instead hands its
 * descriptor to a PosixOpenFile, which keeps it until destroyed. SystemFiles gives out the one
 * shared instance.
 */
#include "platform/posix/files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/text_match.h"
#include "platform/system_files.h"

namespace tarvex {

// The path with every backslash turned into a slash.
static std::string PosixPath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

// "<what> <path>: <system text>" for errno, of the kind the caller names
// (ReadFailed or WriteFailed); NotFound instead when the file or its folder
// is not there.
static Error SysError(ErrorKind kind, const std::string& what, const std::string& path) {
  // Must be called right after the failing call. In a return statement the text is built before
  // the caller's Fd closes, so that close cannot disturb errno.
  return MakeError(errno == ENOENT ? ErrorKind::NotFound : kind, what + " " + path + ": " + std::strerror(errno));
}

namespace {
// Closes a descriptor on every path out of a function.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    // A failed open leaves -1 here, and WriteFile sets -1 after closing by itself.
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same number twice, and by then it might belong to another open file.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};
}  // namespace

bool PosixFileSystem::IsPlainFile(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to an ordinary file counts as one.
  return ::stat(PosixPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::uint64_t> PosixFileSystem::WritableFileSize(const std::string& path) {
  // Without O_CREAT and O_TRUNC the test neither creates a missing file nor touches the content of
  // an existing one.
  Fd f(::open(PosixPath(path).c_str(), O_WRONLY));
  if (f.fd < 0) return SysError(ErrorKind::WriteFailed, "cannot open for writing", path);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return SysError(ErrorKind::ReadFailed, "cannot read the size of", path);
  return static_cast<std::uint64_t>(st.st_size);
}

Result<FileStamp> PosixFileSystem::Stamp(const std::string& path) {
  struct stat st {};
  if (::stat(PosixPath(path).c_str(), &st) != 0)
    return SysError(ErrorKind::ReadFailed, "cannot read the size of", path);
  // stat succeeds on a folder too, so it is refused here; FileSize and ReadFile rely on this.
  if (!S_ISREG(st.st_mode)) return MakeError(ErrorKind::NotFound, path + " is not a file");
  // Nanoseconds since the epoch, widened before the multiplication: 2 s and 5 ns give
  // 2,000,000,005.
  const std::int64_t modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return FileStamp{static_cast<std::uint64_t>(st.st_size), modified};
}

// Up to `length` bytes from `offset` of the file at `path`.
static Result<Bytes> ReadPart(const std::string& path, std::uint64_t offset,
                              std::size_t length) {
  Fd f(::open(PosixPath(path).c_str(), O_RDONLY));
  if (f.fd < 0) return SysError(ErrorKind::ReadFailed, "cannot open", path);
  Bytes out(length);
  std::size_t got = 0;
  // pread may deliver less than asked: if 6 of 10 bytes come, the next turn asks for 4 at offset +
  // 6.
  while (got < length) {
    ssize_t r = ::pread(f.fd, out.data() + got, length - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return SysError(ErrorKind::ReadFailed, "cannot read", path);
    }
    // Zero means the end of the file; the buffer is then cut to what arrived.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  return out;
}

Result<Bytes> PosixFileSystem::ReadFile(const std::string& path) {
  auto size = FileSize(path);
  if (!size) return size.error();
  auto data = ReadPart(path, 0, static_cast<std::size_t>(*size));
  // The file can shrink between the size query and the read. One that grew meanwhile is returned
  // up to its earlier size.
  if (data && data->size() != *size) return MakeError(ErrorKind::ReadFailed, "cannot read all of " + path);
  return data;
}

Status PosixFileSystem::WriteFile(const std::string& path, ByteSpan data) {
  // O_TRUNC drops the old content at once, so a failure further down leaves a partial file.
  // ReplaceWhole avoids that for its target by writing to another path first.
  Fd f(::open(PosixPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  if (f.fd < 0) return SysError(ErrorKind::WriteFailed, "cannot create", path);
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t w = ::write(f.fd, data.data() + done, data.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return SysError(ErrorKind::WriteFailed, "cannot write", path);
    }
    done += static_cast<std::size_t>(w);
  }
  // A successful write may have reached only the system's cache; fsync waits for the disk.
  if (::fsync(f.fd) != 0) return SysError(ErrorKind::WriteFailed, "cannot flush", path);
  // Closed by hand because the destructor could not report a failure. The number is given up
  // either way, so that Fd does not close it again.
  if (::close(f.fd) != 0) {
    f.fd = -1;
    return SysError(ErrorKind::WriteFailed, "cannot close", path);
  }
  f.fd = -1;
  return {};
}

// POSIX has no share modes: another program's lock is not seen here, so
// this checks that the file exists and can be opened for writing.
Status PosixFileSystem::CheckWriteAlone(const std::string& path) {
  Fd f(::open(PosixPath(path).c_str(), O_WRONLY));
  if (f.fd < 0) return SysError(ErrorKind::WriteFailed, "cannot open for writing", path);
  return {};
}

Result<std::uint64_t> PosixFileSystem::FreeSpace(const std::string& folder) {
  struct statvfs st {};
  if (::statvfs(PosixPath(folder).c_str(), &st) != 0)
    return SysError(ErrorKind::ReadFailed, "cannot read the free space of", folder);
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 bytes give 4,096,000.
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

Status PosixFileSystem::RemoveEmptyFolder(const std::string& folder) {
  // rmdir itself refuses a folder that still has entries, so no listing is needed first.
  if (::rmdir(PosixPath(folder).c_str()) != 0 && errno != ENOENT)
    return SysError(ErrorKind::WriteFailed, "cannot remove the folder", folder);
  return {};
}

Status PosixFileSystem::MakeFolders(const std::string& folder) {
  const std::string path = PosixPath(folder);
  // Cuts the path at its slashes and once at its end: "a/b/c" makes "a", "a/b" and "a/b/c".
  // Starting at 1 keeps a leading slash from yielding an empty part.
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return SysError(ErrorKind::WriteFailed, "cannot create the folder", part);
  }
  struct stat st {};
  // EEXIST was accepted above even where a file has the name, so the final path is checked to be a
  // folder. An empty path skips the loop and fails here.
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return MakeError(ErrorKind::WriteFailed, "cannot create the folder " + folder + ": a file has its name");
  return {};
}

Status PosixFileSystem::AppendFile(const std::string& path, ByteSpan data) {
  // O_APPEND puts the data at the end the file has at the moment of the write, even if another
  // program has lengthened it since the open.
  Fd f(::open(PosixPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644));
  if (f.fd < 0) return SysError(ErrorKind::WriteFailed, "cannot open for appending", path);
  ssize_t w = ::write(f.fd, data.data(), data.size());
  if (w < 0 || static_cast<std::size_t>(w) != data.size()) return SysError(ErrorKind::WriteFailed, "cannot append to", path);
  return {};
}

Status PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(PosixPath(from).c_str(), PosixPath(to).c_str()) != 0)
    return SysError(ErrorKind::WriteFailed, "cannot rename " + from + " to", to);
  return {};
}

Status PosixFileSystem::FlushFolder(const std::string& folder) {
  // A rename is an entry of its folder: on the disk once the folder is.
  Fd f(::open(PosixPath(folder).c_str(), O_RDONLY | O_DIRECTORY));
  if (f.fd < 0) return SysError(ErrorKind::WriteFailed, "cannot open the folder to flush it:", folder);
  if (::fsync(f.fd) != 0) return SysError(ErrorKind::WriteFailed, "cannot flush the folder", folder);
  return {};
}

Status PosixFileSystem::CopyFile(const std::string& from, const std::string& to) {
  // Holds the whole file in memory and carries over only its bytes: a newly created `to` gets
  // WriteFile's permissions, not those of `from`.
  auto data = ReadFile(from);
  if (!data) return data.error();
  return WriteFile(to, *data);
}

Status PosixFileSystem::MakePlainFile(const std::string& path) {
  struct stat st {};
  if (::stat(PosixPath(path).c_str(), &st) != 0) return {};  // missing: nothing to change
  if (st.st_mode & S_IWUSR) return {};
  // Adds the owner's write bit and keeps the other permissions: 0444 becomes 0644. The mask strips
  // the file type bits that st_mode also holds.
  if (::chmod(PosixPath(path).c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
    return SysError(ErrorKind::WriteFailed, "cannot make a plain file of", path);
  return {};
}

Status PosixFileSystem::DeleteFile(const std::string& path) {
  if (::unlink(PosixPath(path).c_str()) != 0) return SysError(ErrorKind::WriteFailed, "cannot delete", path);
  return {};
}

std::vector<DirEntry> PosixFileSystem::List(const std::string& folder, const std::string& pattern) {
  std::vector<DirEntry> out;
  std::string dir = PosixPath(folder);
  // An empty folder name lists the current folder.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // Without this, a caller that descends into subfolders, as DeleteFilesUnder does, would go
    // round in circles or climb out of its folder.
    if (name == "." || name == "..") continue;
    if (!WildcardMatch(pattern, name)) continue;
    struct stat st {};
    // Adds a slash only where one is needed: "/" gives "/name", and an empty folder the bare name.
    std::string full = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name;
    // An entry that stat cannot reach, such as a dangling link, is still listed, as no folder.
    bool isFolder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    out.push_back({name, isFolder});
  }
  ::closedir(d);
  return out;
}

namespace {

// An open file that owns its descriptor. Reads and writes name their offset and leave the
// descriptor's own position alone, so their order does not matter to it.
class PosixOpenFile final : public RandomAccessFile {
 public:
  // Takes over `fd`, which must be open; the path serves only the error messages.
  PosixOpenFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixOpenFile() override { ::close(fd_); }
  PosixOpenFile(const PosixOpenFile&) = delete;
  PosixOpenFile& operator=(const PosixOpenFile&) = delete;

  Result<std::uint64_t> Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return SysError(ErrorKind::ReadFailed, "cannot read the size of", path_);
    return static_cast<std::uint64_t>(st.st_size);
  }
  Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t got = 0;
    while (got < out.size()) {
      const ssize_t r = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
      if (r < 0 && errno == EINTR) continue;
      // Unlike ReadPart, reaching the end early is an error here, since the port promises the full
      // length. ReadUpTo clips its request to the file's size beforehand for this reason.
      if (r <= 0)
        return MakeError(ErrorKind::ReadFailed,
                         path_ + ": cannot read " + std::to_string(out.size()) + " bytes at " + HexOffset(offset));
      got += static_cast<std::size_t>(r);
    }
    return {};
  }
  Status WriteAt(std::uint64_t offset, ByteSpan data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t w = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (w < 0 && errno == EINTR) continue;
      // Zero counts as failure too, as a write that makes no progress would keep the loop turning
      // forever.
      if (w <= 0)
        return MakeError(ErrorKind::WriteFailed, path_ + ": cannot write " + std::to_string(data.size()) +
                                                     " bytes at " + HexOffset(offset) + ": " + std::strerror(errno));
      done += static_cast<std::size_t>(w);
    }
    return {};
  }
  Status Truncate(std::uint64_t size) override {
    // Leaves the descriptor's position where it was, which matters to neither ReadAt nor WriteAt.
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
      return MakeError(ErrorKind::WriteFailed, path_ + ": cannot set its length to " + std::to_string(size) + ": " +
                                                   std::strerror(errno));
    return {};
  }
  Status Flush() override {
    if (::fsync(fd_) != 0)
      return MakeError(ErrorKind::WriteFailed, path_ + ": cannot flush to the disk: " + std::strerror(errno));
    return {};
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<RandomAccessFile>> PosixFileSystem::Open(const std::string& path, OpenMode mode) {
  const bool write = mode == OpenMode::ReadWrite;
  // Neither mode creates the file, so a missing one ends as NotFound.
  const int fd = ::open(PosixPath(path).c_str(), write ? O_RDWR : O_RDONLY);
  if (fd < 0) {
    const ErrorKind failed = write ? ErrorKind::WriteFailed : ErrorKind::ReadFailed;
    return MakeError(errno == ENOENT ? ErrorKind::NotFound : failed,
                     path + (write ? ": cannot open for writing: " : ": cannot open: ") + std::strerror(errno));
  }
  // From here on the returned object closes the descriptor.
  return std::unique_ptr<RandomAccessFile>(new PosixOpenFile(fd, path));
}

FileSystem& SystemFiles() {
  // Built on the first call and kept until the program ends, so the reference may be stored.
  static PosixFileSystem files;
  return files;
}

}  // namespace tarvex
