// The record of an import (or a restore) under way.
//
// The record is written before the archive step and removed once fifa.fat
// has been rebuilt. A stopped program leaves the archive's table the old or
// the new one (an update writes it last, in one write); a power cut may
// tear it, and then the run's kept ranges (kept_ranges.h) named here put
// the old one back. When the record is found at start-up, that and a quick
// build of the archive as it is make the game consistent again
// (RunDriver::RepairAtStartUp, runs/run_driver.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/sha256.h"
#include "platform/files.h"
#include "layout/game_files.h"
#include "recovery/roll_back.h"

namespace tarvex {

struct ImportRecord {
  std::string operation = "import";  // "import" or "restore"
  FileStamp archiveBefore;            // zdata_04.big before the archive step
  std::vector<std::string> boots;
  // The run's kept ranges of the archive (0: none), and the table the
  // archive update writes: its bytes and their SHA-256.
  int keptRanges = 0;
  std::uint64_t tableAfterBytes = 0;
  Sha256Digest tableAfterDigest{};
  // A restore that rolls the archive back to before the first import, and
  // the files it gives back as they were then (for the check at its end).
  bool rollBack = false;
  std::optional<FirstImportFiles> firstImport{};
  bool operator==(const ImportRecord&) const = default;
};

// "operation import\nsize N\nmodified N\nboots 175 300\n", then, when
// there are, "kept-ranges N\ntable-after BYTES SHA256\nroll-back\n" and
// "first-import SIZE BYTES SHA256 FAT BAK BH\n" (each file's SHA-256, "-"
// for one that was not there); lines
// of other keys are left alone. Fails (Malformed) for a missing operation or a
// number that does not read.
std::string EncodeImportRecord(const ImportRecord& record);
Result<ImportRecord> ParseImportRecord(std::string_view text);

// Written whole (temporary file, then rename).
Status WriteImportRecord(FileSystem& fs, const GameFiles& paths, const ImportRecord& record);
Status RemoveImportRecord(FileSystem& fs, const GameFiles& paths);
bool ImportRecordPresent(FileSystem& fs, const GameFiles& paths);

}  // namespace tarvex
