// The pieces of the quick build that rewrite one archive's group of records
// in fifa.fat: finding the group, encoding the new one, splicing the file
// and replacing it safely. EngineHost (fex.h) drives them.
#pragma once

#include <cstdint>
#include <string>

#include "fatengine/fatindex.h"
#include "fatengine/zbig.h"

namespace tarvex {

// An archive's group of records in fifa.fat, in records from the first.
struct GroupLocation {
  std::size_t first = 0;
  std::size_t count = 0;
};

// Finds the group of the archive whose records carry `archiveNumber` in
// byte +7 bits 0-6: one contiguous run whose table indexes count 0, 1, 2...
// When the index holds no records of the archive, an empty group is placed
// between the records of lower and higher archive numbers. `newCount` is
// the number of records the build will write. Fails, saying why, when the
// records are split, hold more than one group, or an empty group that is
// to receive records has no clear place.
Result<GroupLocation> LocateGroup(ByteSpan fat, const FatLayout& layout, int archiveNumber,
                                  std::size_t newCount, const std::string& archiveName,
                                  const std::string& fatPath);

// The new group: FATREC of each row with tocIndex = row number.
Result<Bytes> EncodeGroup(const ZbigEntryTable& rows, int archiveNumber);

// The new index: the bytes before the group (record total updated), the new
// group, then every byte after the old group. Fails when the total would
// exceed 65535.
Result<Bytes> SpliceIndex(ByteSpan fat, const FatLayout& layout, GroupLocation group,
                          ByteSpan newGroup, const std::string& archiveName,
                          const std::string& fatPath);

// Replaces fifa.fat in the data folder by `newFat` so that it is never left
// half-written: writes and flushes fifa.fat.new, keeps the current index as
// fifa.fat.bak, then renames the new file over fifa.fat. On failure fifa.fat
// is unchanged and the error says so.
Status ReplaceIndexFile(FileSystem& fs, const std::string& dataFolder, ByteSpan newFat);

}  // namespace tarvex
