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

#include "fatengine/fatindex.h"
#include "fatengine/zbig.h"
#include "platform/files.h"

namespace tarvex {

inline constexpr char kQfatReady[] = "QFAT Ready";
inline constexpr char kQuickBuilding[] = "Quick building ";

// The position labels of the group being rebuilt, as the archive list
// places it: P (group start), S (group length), F (tail start), T (length
// of fifa.fat; -1 when it could not be read).
struct GroupPositions {
  std::int64_t start = 0;
  std::int64_t length = 0;
  std::int64_t tail = 0;
  std::int64_t total = 0;
};

class EngineHost {
 public:
  // `dataFolder` is the game's data folder without a trailing backslash.
  // Construction runs LoadFat(), as loading the host does.
  EngineHost(FileSystem& fs, std::string dataFolder);

  // LOADFAT: rereads fifa.fat and refills the archive list and the total.
  // When the load stops early (index missing, cut off, a slot name running
  // off its end) the items listed so far stay, the total keeps its previous
  // text and lastError() says what is wrong.
  void LoadFat();

  // Appends an archive name to LQFAT.
  void Queue(const std::string& archiveName);
  // Sets the selection of LQFAT; selecting starts the quick build chain.
  void SelectQueued(int index);

  // Selects item `index` of List4: computes the positions and runs QFAT.
  void SelectArchive(int index);
  // QFAT: rebuilds the group of the archive selected in List4.
  void Qfat();

  // The positions item `index` of List4 would get (all zero for no item).
  GroupPositions PositionsOf(int index);

  const std::string& dataFolder() const;               // LP
  const std::vector<std::string>& archiveList() const;  // List4 items, "name-count"
  const std::vector<std::string>& queue() const;        // LQFAT
  const std::string& totalText() const;                 // Label1(11)
  const std::string& status() const;                    // FATSS
  const std::string& lastError() const;                 // empty after success

  const std::vector<ArchiveListItem>& archives() const { return archives_; }
  // Why named archives are missing from the list, one line each.
  const std::vector<std::string>& leftOut() const { return leftOut_; }
  const GroupPositions& positions() const { return positions_; }  // Label1(6) to (9)
  int queueSelection() const { return queueSelection_; }
  int archiveSelection() const { return archiveSelection_; }
  // The rows of the last scan (the ZbigEntryTable).
  const ZbigEntryTable& entryTable() const { return table_; }

 private:
  Status QuickBuild(const ArchiveListItem& item);

  FileSystem& fs_;
  std::string dataFolder_;
  std::vector<ArchiveListItem> archives_;
  std::vector<std::string> archiveTexts_;
  std::vector<std::string> leftOut_;
  std::vector<std::string> queue_;
  int queueSelection_ = -1;
  int archiveSelection_ = -1;
  std::string totalText_ = "0";
  std::string status_;
  std::string lastError_;
  GroupPositions positions_;
  ZbigEntryTable table_;
};

}  // namespace tarvex
