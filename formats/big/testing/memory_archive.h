// An archive file in memory for tests and fuzzing of the archive reader and
// the in-place update. After `failAfterWrites` writes every write fails, as
// when the disk fills up or the machine stops: what was written before
// stays. A write that would reach past the largest archive the format
// allows is refused and remembered in `wroteOutOfRange`, so callers can
// treat it as a bug.
#pragma once

#include <cstring>

#include "formats/big/big_update.h"

namespace tarvex {

class MemoryArchiveFile final : public RandomAccessFile {
 public:
  explicit MemoryArchiveFile(Bytes initial, int failAfter = 1 << 30)
      : data(std::move(initial)), failAfterWrites(failAfter) {}

  Result<std::uint64_t> Size() override { return std::uint64_t{data.size()}; }
  Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset > data.size() || data.size() - offset < out.size()) return MakeError("read past the end");
    std::memcpy(out.data(), data.data() + offset, out.size());
    return {};
  }
  Status WriteAt(std::uint64_t offset, ByteSpan in) override {
    if (writes++ >= failAfterWrites) return MakeError("not enough space on the disk");
    if (offset >= kBigSizeLimit || in.size() >= kBigSizeLimit - offset) {
      wroteOutOfRange = true;
      return MakeError("write past the largest archive size");
    }
    if (data.size() < offset + in.size()) data.resize(offset + in.size());
    std::memcpy(data.data() + offset, in.data(), in.size());
    return {};
  }
  Status Flush() override { return {}; }
  Status Truncate(std::uint64_t size) override {
    if (writes++ >= failAfterWrites) return MakeError("not enough space on the disk");
    data.resize(static_cast<std::size_t>(size));
    return {};
  }

  Bytes data;
  int writes = 0;
  int failAfterWrites;
  bool wroteOutOfRange = false;
};

// The table of an archive held in memory, as ReadBigTable reads it.
inline Result<BigTable> ReadBigTable(const Bytes& archive, const std::string& name) {
  MemoryArchiveFile file(archive);
  return ReadBigTable(file, name);
}

}  // namespace tarvex
