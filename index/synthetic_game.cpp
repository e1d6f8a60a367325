/*
 * Packs single records, groups of them and a whole fifa.fat from plain numbers and names.
 * MakeGroup calls MakeRecord for each table index, and MakeFatIndex writes given records after the
 * header unchecked, so tests can lay out broken indexes too.
 */
#include "index/synthetic_game.h"


namespace tarvex::synth {

FatEntry MakeRecord(int archiveNumber, int tocIndex, std::uint32_t hash, std::uint32_t size) {
  // Zeroed first, so bytes 6 and 11 and the compression bit stay clear. An archive number above
  // 127 would set that bit.
  FatEntry r{};
  StoreU32LE(r.data(), hash);
  StoreU16LE(r.data() + 4, static_cast<std::uint16_t>(tocIndex));
  r[7] = static_cast<std::uint8_t>(archiveNumber);
  StoreU24LE(r.data() + 8, size);
  return r;
}

std::vector<FatEntry> MakeGroup(int archiveNumber, int count) {
  // Record 1 of archive 2 gets hash 0x0200A001 and size 101.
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
  // Written after the names, which stop short of it. The total wraps above 65535 records.
  StoreU16LE(out.data() + kFatTotalOffset, static_cast<std::uint16_t>(records.size()));
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), kFatEndMarkSize, 0xFF);
  return out;
}

}  // namespace tarvex::synth
