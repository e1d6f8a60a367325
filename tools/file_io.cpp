/*
 * Carries the family tools' file access over C stdio, with failures returned as messages that name
 * the path. StdioFile keeps one stream open and seeks before each transfer; its writes may stay in
 * buffers until Flush. The whole-file functions open and close their own stream within the call.
 */
#include "tools/file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tarvex {
namespace {

std::string Why() { return std::strerror(errno); }

int Seek(std::FILE* f, std::uint64_t offset) {
#ifdef _WIN32
  // The plain fseek takes a long, which has 32 bits on Windows and cannot reach past 2 GB.
  return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET);
#else
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET);
#endif
}

// Two steps in this order: fflush hands stdio's buffer to the system, then the system is told to
// put its own cache on the disk.
bool SyncToDisk(std::FILE* f) {
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

}  // namespace

Result<std::unique_ptr<StdioFile>> StdioFile::Open(const std::string& path, Mode mode) {
  const bool write = mode == Mode::ReadWrite;
  // "r+b" neither creates a missing file nor empties an existing one.
  std::FILE* f = std::fopen(path.c_str(), write ? "r+b" : "rb");
  if (!f) return MakeError(path + (write ? ": cannot open for writing: " : ": cannot open: ") + Why());
  return std::unique_ptr<StdioFile>(new StdioFile(f, path));
}

// A destructor has no status to return, so a caller who must know that its writes arrived calls
// Flush before.
StdioFile::~StdioFile() { std::fclose(file_); }

Result<std::uint64_t> StdioFile::Size() {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  if (ec) return MakeError(path_ + ": " + ec.message());
  return std::uint64_t{size};
}

Status StdioFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // A read that runs past the end of the file comes back short and counts as a failure. The seek
  // also allows a read to follow a write on the same stream.
  if (Seek(file_, offset) != 0 || std::fread(out.data(), 1, out.size(), file_) != out.size())
    return MakeError(path_ + ": cannot read " + std::to_string(out.size()) + " bytes at " + HexOffset(offset));
  return {};
}

Status StdioFile::WriteAt(std::uint64_t offset, ByteSpan data) {
  if (Seek(file_, offset) != 0 || std::fwrite(data.data(), 1, data.size(), file_) != data.size())
    return MakeError(path_ + ": cannot write " + std::to_string(data.size()) + " bytes at " + HexOffset(offset) + ": " + Why());
  return {};
}

Status StdioFile::Flush() {
  if (!SyncToDisk(file_)) return MakeError(path_ + ": cannot flush to the disk: " + Why());
  return {};
}

Result<Bytes> ReadWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return MakeError(path + ": cannot open: " + Why());
  Bytes data;
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  // fread returns 0 at the end and on an error alike; the stream has to be asked which it was
  // before it is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return MakeError(path + ": read error");
  return data;
}

Status WriteFileAtomically(const std::string& path, ByteSpan data) {
  // Being in the same folder keeps it on the same volume, where a rename can replace the target in
  // one step.
  const std::string temp = path + ".tmp~";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return MakeError(temp + ": cannot create: " + Why());
  const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size() && SyncToDisk(f);
  // Closed even after a failed write, since Windows will not remove or rename a file that stdio
  // holds open.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::remove(temp.c_str());
    return MakeError(temp + ": cannot write: " + Why());
  }
#ifdef _WIN32
  // The C rename on Windows refuses an existing target, hence the replace flag.
  const bool renamed = MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  const bool renamed = std::rename(temp.c_str(), path.c_str()) == 0;
#endif
  if (!renamed) {
    std::remove(temp.c_str());
    return MakeError(path + ": cannot replace the file");
  }
  return {};
}


}  // namespace tarvex
