// Builders of synthetic game files: fifa.fat indexes and their records laid
// out as the game lays them out (the archives: formats/big/big_builder.h).
// Used by the tests, the benchmarks, the demo and the command line's example
// data.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "formats/big/big_builder.h"
#include "index/index_file.h"

namespace tarvex::synth {

// A record of archive `archiveNumber` for table index `tocIndex`, its hash
// field holding `hash`.
FatEntry MakeRecord(int archiveNumber, int tocIndex, std::uint32_t hash, std::uint32_t size = 0);

// `count` records of one archive, table indexes 0 to count - 1, with hashes
// that tell the archive apart (the archive number in the top byte).
std::vector<FatEntry> MakeGroup(int archiveNumber, int count);

// A fifa.fat: the named slots (slot number, name), the records, the record
// total and the end mark. Header bytes 0-11 and slot 0 hold a recognisable
// pattern so tests can see they are carried over.
Bytes MakeFatIndex(const std::vector<std::pair<int, std::string>>& slots,
                   const std::vector<FatEntry>& records);

}  // namespace tarvex::synth
