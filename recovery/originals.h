// The game's own entries of zdata_04.big, kept before an import replaces
// them, and the names of the entries Tarvex added.
//
// Before the archive step of an import, each package the archive holds
// under that exact name whose original is not kept yet is copied, as stored
// (compressed or not), to originals\zdata_04.big\<name>; a kept original is
// never replaced, so it is always the game's own. Names the archive did not
// hold go to the added list. The first import also keeps fifa.fat, the
// companion file and fifa.fat.bak (when there are). Only the archive's table and the replaced entries are
// read; every file is written whole (temporary file, then rename).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "formats/big/big_archive.h"
#include "platform/files.h"
#include "layout/game_files.h"

namespace tarvex {

// The added list: one name a line, "\n" or "\r\n"; blank lines, names twice
// and names that cannot be an entry's file name are left out.
std::vector<std::string> ParseAddedList(std::string_view text);
std::string EncodeAddedList(const std::vector<std::string>& names);

// What keeping will do for these packages, from the archive's table alone.
struct KeepPlan {
  std::vector<BigEntry> toKeep;         // entries whose original is not kept yet
  std::vector<std::string> toAdd;       // names the archive does not hold, not listed yet
  bool keepIndex = false;               // fifa.fat and the companion file not kept yet
  std::uint64_t bytesToWrite = 0;       // all of it, for the free-space check
};
Result<KeepPlan> PlanKeep(FileSystem& fs, const GameFiles& paths, const BigTable& table,
                          const std::vector<std::string>& packageNames);

struct KeepReport {
  std::vector<std::string> kept;   // entry names kept now
  std::vector<std::string> added;  // names listed now
  bool keptIndex = false;
  std::uint64_t archiveBytesRead = 0;
  std::uint64_t bytesWritten = 0;
};
// Reads the archive's table and keeps what PlanKeep finds. Fails, saying
// why, when something cannot be kept; what was kept before stays.
Result<KeepReport> KeepOriginals(FileSystem& fs, const GameFiles& paths,
                                 const std::vector<std::string>& packageNames);
Result<KeepReport> KeepOriginals(FileSystem& fs, const GameFiles& paths, const KeepPlan& plan);

// What is kept now: entry names with an original, and the added list.
struct KeptState {
  std::vector<std::string> originals;
  std::vector<std::string> added;
  bool Empty() const { return originals.empty() && added.empty(); }
  // Whether boot B's package t20__B.fsh has an original.
  bool HasOriginal(const std::string& boot) const;
};
KeptState ReadKeptState(FileSystem& fs, const GameFiles& paths);

}  // namespace tarvex
