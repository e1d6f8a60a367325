#include "formats/big/big_builder.h"

#include <cstring>

#include "formats/big/big_archive.h"

namespace tarvex::synth {

Bytes MakeArchiveHead(const std::vector<TocRow>& rows, std::uint32_t archiveSize) {
  std::size_t tocEnd = kBigHeaderBytes;
  for (const auto& r : rows) tocEnd += 8 + r.name.size() + 1;
  Bytes out(tocEnd, 0);
  std::memcpy(out.data(), "BIGF", 4);
  StoreU32LE(out.data() + 4, archiveSize);
  StoreU32BE(out.data() + 8, static_cast<std::uint32_t>(rows.size()));
  StoreU32BE(out.data() + 12, static_cast<std::uint32_t>(tocEnd));
  std::size_t pos = kBigHeaderBytes;
  for (const auto& r : rows) {
    StoreU32BE(out.data() + pos, r.dataOffset);
    StoreU32BE(out.data() + pos + 4, r.dataSize);
    std::memcpy(out.data() + pos + 8, r.name.data(), r.name.size());
    pos += 8 + r.name.size() + 1;
  }
  return out;
}

// Archives carry a short block between their table and the data, which
// also keeps an empty archive above the 32 bytes a usable one needs.
constexpr std::size_t kFillerSize = 24;

Bytes MakeArchive(const std::vector<ArchiveFile>& files) {
  std::size_t offset = kBigHeaderBytes + kFillerSize;
  for (const auto& f : files) offset += 8 + f.name.size() + 1;
  std::vector<TocRow> rows;
  for (const auto& f : files) {
    rows.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(f.data.size()), f.name});
    offset += f.data.size();
  }
  Bytes out = MakeArchiveHead(rows, static_cast<std::uint32_t>(offset));
  const std::size_t filler = out.size();
  out.resize(filler + kFillerSize, 0);
  std::memcpy(out.data() + filler, "L231", 4);
  for (const auto& f : files) out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

Bytes RefPackData(std::uint32_t unpackedSize, std::size_t length) {
  Bytes out(length < 5 ? 5 : length, 0x55);
  out[0] = 0x10;
  out[1] = 0xFB;
  StoreU24BE(out.data() + 2, unpackedSize);
  return out;
}

}  // namespace tarvex::synth
