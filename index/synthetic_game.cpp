#include "index/synthetic_game.h"

#include <cstring>

#include "formats/big/big_archive.h"

namespace tarvex::synth {

Bytes MakeArchiveHead(const std::vector<TocRow>& rows, std::uint32_t archiveSize) {
  std::size_t tocEnd = kTocStart;
  for (const auto& r : rows) tocEnd += 8 + r.name.size() + 1;
  Bytes out(tocEnd, 0);
  std::memcpy(out.data(), "BIGF", 4);
  StoreU32LE(out.data() + 4, archiveSize);
  StoreU32BE(out.data() + 8, static_cast<std::uint32_t>(rows.size()));
  StoreU32BE(out.data() + 12, static_cast<std::uint32_t>(tocEnd));
  std::size_t pos = kTocStart;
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
  std::size_t offset = kTocStart + kFillerSize;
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

FatEntry MakeRecord(int archiveNumber, int tocIndex, std::uint32_t hash, std::uint32_t size) {
  FatEntry r{};
  StoreU32LE(r.data(), hash);
  StoreU16LE(r.data() + 4, static_cast<std::uint16_t>(tocIndex));
  r[7] = static_cast<std::uint8_t>(archiveNumber);
  StoreU24LE(r.data() + 8, size);
  return r;
}

std::vector<FatEntry> MakeGroup(int archiveNumber, int count) {
  std::vector<FatEntry> group;
  for (int k = 0; k < count; ++k)
    group.push_back(MakeRecord(archiveNumber, k,
                               (static_cast<std::uint32_t>(archiveNumber) << 24) | 0xA000u |
                                   static_cast<std::uint32_t>(k),
                               static_cast<std::uint32_t>(100 + k)));
  return group;
}

Bytes MakeFatIndex(const std::vector<std::pair<int, std::string>>& slots,
                   const std::vector<FatEntry>& records) {
  Bytes out(kFatRecordsOffset, 0);
  for (std::size_t i = 0; i < 12; ++i) out[i] = static_cast<std::uint8_t>(0xC0 + i);
  for (std::size_t i = 0; i < 16; ++i) out[12 + i] = static_cast<std::uint8_t>(0xD0 + i);
  for (std::size_t i = 0; i < 8; ++i) out[1596 + i] = static_cast<std::uint8_t>(0xE0 + i);
  out[1606] = 0xEE;
  out[1607] = 0xEF;
  for (const auto& [slot, name] : slots) {
    std::size_t at = kFatSlotBase + kFatSlotSize * static_cast<std::size_t>(slot);
    for (std::size_t i = 0; i < name.size() && at + i < kFatTotalOffset; ++i)
      out[at + i] = static_cast<std::uint8_t>(name[i]);
  }
  StoreU16LE(out.data() + kFatTotalOffset, static_cast<std::uint16_t>(records.size()));
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), kFatEndMarkSize, 0xFF);
  return out;
}

}  // namespace tarvex::synth
