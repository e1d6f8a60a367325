// Files for the family tools: random access for in-place archive updates,
// whole-file reads, and replacing a file through a temporary one so that a
// reader sees either the old or the new file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "fatengine/big_update.h"
#include "fatengine/bytes.h"
#include "fatengine/result.h"
#include "platform/files.h"

namespace tarvex {

class StdioFile final : public RandomAccessFile {
 public:
  // Opens an existing file for reading and writing, or for reading only
  // (then writes fail).
  enum class Mode { ReadWrite, ReadOnly };
  static Result<std::unique_ptr<StdioFile>> Open(const std::string& path, Mode mode = Mode::ReadWrite);
  ~StdioFile() override;

  Result<std::uint64_t> Size() override;
  Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  Status WriteAt(std::uint64_t offset, ByteSpan data) override;
  Status Flush() override;

 private:
  StdioFile(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
  std::FILE* file_;
  std::string path_;
};

Result<Bytes> ReadWholeFile(const std::string& path);

// Writes `data` to a temporary file beside `path`, flushes it to the disk
// and renames it over `path`.
Status WriteFileAtomically(const std::string& path, ByteSpan data);

}  // namespace tarvex
