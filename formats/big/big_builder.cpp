/*
 * Computes each entry's data offset from the name and data lengths first, then encodes the head
 * with the update's own encoder and appends filler and data in the order those offsets assume.
 */
#include "formats/big/big_builder.h"

#include <algorithm>
#include <cstring>

#include "formats/big/big_update.h"
#include "formats/refpack/refpack.h"

namespace tarvex::synth {

Bytes MakeArchiveHead(const std::vector<BigEntry>& entries, std::uint32_t archiveSize) {
  BigTable table;
  table.totalSize = archiveSize;
  table.headerLength = static_cast<std::uint32_t>(BigTableEnd(entries));
  table.entries = entries;
  return EncodeBigTable(table);
}

// Archives carry a short block between their table and the data, which
// also keeps an empty archive above the 32 bytes a usable one needs.
constexpr std::size_t kFillerSize = 24;

Bytes MakeArchive(const std::vector<ArchiveFile>& files) {
  // Data begins after header, table and filler: a single 10-byte file "a.o" gives 16 + 24 + 8 + 3
  // + 1 = 52, its table ending at 28 and the archive at 62.
  std::size_t offset = kBigHeaderBytes + kFillerSize;
  for (const auto& f : files) offset += 8 + f.name.size() + 1;
  std::vector<BigEntry> entries;
  for (const auto& f : files) {
    entries.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(f.data.size()), f.name});
    offset += f.data.size();
  }
  Bytes out = MakeArchiveHead(entries, static_cast<std::uint32_t>(offset));
  const std::size_t filler = out.size();
  out.resize(filler + kFillerSize, 0);
  std::memcpy(out.data() + filler, "L231", 4);
  for (const auto& f : files) out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

Bytes RefPackData(std::uint32_t unpackedSize, std::size_t length) {
  // A `length` below the RefPack header's size is raised to it.
  Bytes out(std::max(length, kRefPackHeaderBytes), 0x55);
  std::copy(std::begin(kRefPackSignature), std::end(kRefPackSignature), out.begin());
  StoreU24BE(out.data() + 2, unpackedSize);
  return out;
}

}  // namespace tarvex::synth
