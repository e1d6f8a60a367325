// FEx, the index engine's host: a plain object that holds the engine's
// state (the data folder LP, the archive list List4, the record total, the
// group positions, the quick-build queue LQFAT and the status FATSS) and
// raises the same selection events a list box would.
//
// The import pipeline creates one host per program run, queues
// "zdata_04.big" and selects it; the whole quick build runs inside that
// call. Afterwards status() reads "QFAT Ready" on success; on failure it
// keeps "Quick building <name>" and lastError() says what went wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tarvex {

class EngineHost {
 public:
  // `dataFolder` is the game's data folder without a trailing backslash.
  // Construction runs LoadFat(), as loading the host does.
  EngineHost(FileSystem& fs, std::string dataFolder);

  // LOADFAT: rereads fifa.fat and refills the archive list and the total.
  void LoadFat();

  // Appends an archive name to LQFAT.
  void Queue(const std::string& archiveName);
  // Sets the selection of LQFAT; selecting starts the quick build chain.
  void SelectQueued(int index);

  const std::string& dataFolder() const;               // LP
  const std::vector<std::string>& archiveList() const;  // List4 items, "name-count"
  const std::vector<std::string>& queue() const;        // LQFAT
  const std::string& totalText() const;                 // Label1(11)
  const std::string& status() const;                    // FATSS
  const std::string& lastError() const;                 // empty after success
};

}  // namespace tarvex
