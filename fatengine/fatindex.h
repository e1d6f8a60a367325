// fifa.fat, the game's archive index, and the archive list the loader
// builds from it.
//
// Little-endian throughout. Bytes 0-11 and slot 0 are carried over as they
// are; slots 1 to 98 (12 + 16 * n) name the archives; bytes 1604-1605 hold
// the record total N; 12-byte records follow from 1608, grouped by archive
// in slot order; the file ends with four 0xFF bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fatengine/bytes.h"
#include "fatengine/result.h"
#include "platform/files.h"

namespace tarvex {

inline constexpr std::size_t kFatSlotBase = 12;
inline constexpr std::size_t kFatSlotSize = 16;
inline constexpr int kFirstArchiveSlot = 1;
inline constexpr int kLastArchiveSlot = 98;
inline constexpr std::size_t kMaxSlotNameLength = 101;
inline constexpr std::size_t kFatTotalOffset = 1604;
inline constexpr std::size_t kFatRecordsOffset = 1608;
inline constexpr std::size_t kFatRecordSize = 12;
inline constexpr std::size_t kFatEndMarkSize = 4;
inline constexpr std::size_t kMaxFatRecords = 65535;
// The loader needs the file to reach the record total.
inline constexpr std::size_t kFatMinLoadSize = 1606;
// Bytes the loader reads of each archive.
inline constexpr std::size_t kArchiveProbeSize = 17;

inline constexpr char kFatFileName[] = "fifa.fat";
inline constexpr char kFatBackupName[] = "fifa.fat.bak";
inline constexpr char kFatTempName[] = "fifa.fat.new";

// One 12-byte index record: hash (u32 LE), tocIndex (u16 LE), +6 unused,
// +7 archive number in bits 0-6 and the compressed mark in bit 7, size
// (u24 LE), +11 unused.
using FatEntry = std::array<std::uint8_t, kFatRecordSize>;

inline constexpr std::uint8_t kPackedMark = 0x80;
inline constexpr std::uint8_t kArchiveNumberMask = 0x7F;

// "folder\name".
std::string JoinPath(const std::string& folder, const std::string& name);

// True for a name that stays inside the data folder: not empty, not "." or
// "..", and free of path separators, drive colons, wildcard characters and
// control characters. The engine opens and writes only such names.
bool IsPlainFileName(const std::string& name);

// The name in archive slot `slot`: the bytes from 12 + 16 * slot up to the
// first zero byte, at most 101 of them (a long name runs on into the next
// slot). Fails when the file ends before the name does.
Result<std::string> ReadSlotName(ByteSpan fat, int slot, const std::string& fatPath);

// The record total and where the records end, checked against the length.
struct FatLayout {
  std::size_t total = 0;       // N
  std::size_t recordsEnd = 0;  // 1608 + 12 * N
};
Result<FatLayout> ReadFatLayout(ByteSpan fat, const std::string& fatPath);

// One usable archive of the archive list.
struct ArchiveListItem {
  std::string name;
  int count = 0;  // entry count from the archive's header
  int slot = 0;   // its slot in fifa.fat, 1 to 98
  std::string Text() const;  // "zdata_04.big-1234"
};

// What LOADFAT finds: the usable archives in slot order, why the others
// were left out, and whether the load ran to its end.
struct ArchiveList {
  std::vector<ArchiveListItem> items;
  std::vector<std::string> leftOut;  // one line per named archive that is not listed
  bool complete = false;
  std::string error;  // why the load stopped early; empty when complete
  std::size_t Total() const;
};

// Reads fifa.fat in the data folder and lists its usable archives; of each
// archive it reads only the first 17 bytes. Never writes.
ArchiveList LoadArchiveList(FileSystem& fs, const std::string& dataFolder);

}  // namespace tarvex
