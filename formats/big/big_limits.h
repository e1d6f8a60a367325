// The BIG archive's fixed header size and the limits every reader and
// writer of archives here keeps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex {

// Kind, archive size, entry count and header length; the table follows.
inline constexpr std::size_t kBigHeaderBytes = 16;
// The engine counts entries in 16-bit signed arithmetic.
inline constexpr int kBigMaxEntries = 32767;
// The longest entry name the engine's name scan takes.
inline constexpr std::size_t kBigMaxNameLength = 102;
// Sizes and offsets are signed 32-bit numbers: archives and their entries
// stay below 2 GiB.
inline constexpr std::uint64_t kBigSizeLimit = 0x80000000u;

}  // namespace tarvex
