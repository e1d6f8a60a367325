// Where Tarvex keeps what it needs to give the game back: the originals of
// the entries an import replaced, the list of entries it added, the record
// of an import under way and the log, all under the tool folder QUOR\BOOT.
#pragma once

#include <string>

namespace tarvex {

// The archive an import stores its packages in.
inline constexpr const char* kRecoveredArchive = "zdata_04.big";
inline constexpr const char* kRecoveredCompanion = "zdata_04.bh";

struct RecoveryPaths {
  std::string gameRoot;    // with a trailing backslash
  std::string toolFolder;  // QUOR\BOOT, without a trailing backslash

  std::string DataFolder() const { return gameRoot + "data"; }
  std::string ArchivePath() const { return gameRoot + "data\\" + kRecoveredArchive; }
  std::string IndexPath() const { return gameRoot + "data\\fifa.fat"; }
  std::string CompanionPath() const { return gameRoot + "data\\" + kRecoveredCompanion; }
  std::string OriginalsRoot() const { return toolFolder + "\\originals"; }
  // One file per kept entry, named as the entry.
  std::string OriginalsFolder() const { return OriginalsRoot() + "\\" + kRecoveredArchive; }
  std::string OriginalPath(const std::string& entryName) const { return OriginalsFolder() + "\\" + entryName; }
  // The names Tarvex added to the archive, one a line.
  std::string AddedListPath() const { return OriginalsRoot() + "\\" + kRecoveredArchive + ".added.txt"; }
  // fifa.fat and the companion file as they were before the first import.
  std::string KeptIndexPath() const { return OriginalsRoot() + "\\fifa.fat"; }
  std::string KeptCompanionPath() const { return OriginalsRoot() + "\\" + kRecoveredCompanion; }
  // Present while an import or a restore changes the archive.
  std::string RecordPath() const { return toolFolder + "\\import_under_way.txt"; }
  std::string LogPath() const { return toolFolder + "\\tarvex.log"; }
  std::string TexturePath(const std::string& boot) const { return toolFolder + "\\texture\\" + boot + ".png"; }
};

}  // namespace tarvex
