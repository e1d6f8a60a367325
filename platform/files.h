// File operations the program needs, as a port: the Win32 and POSIX layers
// implement it for real, tests use MemoryFileSystem.
//
// Paths are written the Windows way ("C:\Games\FIFA 10\data\fifa.fat"); the
// POSIX layer reads every backslash as a slash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fatengine/bytes.h"
#include "fatengine/result.h"

namespace tarvex {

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

  virtual Result<std::uint64_t> FileSize(const std::string& path) = 0;

  // The whole file.
  virtual Result<Bytes> ReadFile(const std::string& path) = 0;

  // Up to `length` bytes from `offset`; fewer at the end of the file, none
  // past it.
  virtual Result<Bytes> ReadRange(const std::string& path, std::uint64_t offset,
                                  std::size_t length) = 0;

  // Creates or replaces the file with `data` and flushes it to the disk.
  virtual Status WriteFile(const std::string& path, ByteSpan data) = 0;

  // Renames `from` to `to`, replacing `to` when it exists.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;

  // Copies `from` to `to`, replacing `to` when it exists.
  virtual Status CopyFile(const std::string& from, const std::string& to) = 0;

  virtual Status DeleteFile(const std::string& path) = 0;

  // The entries of `folder` whose names match `pattern` ("*" and "?",
  // letter case ignored), hidden and system files included, in the order
  // the folder listing gives them. A missing folder lists nothing.
  virtual std::vector<DirEntry> List(const std::string& folder, const std::string& pattern) = 0;
};

// The last component of a path written with "\" or "/".
std::string BaseName(const std::string& path);

// "*" and "?" matching with letter case ignored, as Windows matches names.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace tarvex
