/*
 * Puts a lost index back from the kept copy, and tells by digests whether that copy still belongs
 * to the archive as it stands.
 */
#include "recovery/missing_index.h"

#include "recovery/game_digests.h"

namespace tarvex {

Result<bool> PutBackMissingIndex(FileSystem& fs, const GameFiles& paths) {
  // A hidden fifa.fat, or a folder of its name, is not replaced: only a
  // missing one.
  if (!fs.List(paths.DataFolder(), kIndexName).empty()) return false;
  if (!fs.IsPlainFile(paths.KeptIndexPath())) return false;
  auto kept = fs.ReadFile(paths.KeptIndexPath());
  if (!kept) return kept.error();
  // The copy was read in full before this, so a kept file that does not read leaves the data
  // folder untouched.
  if (Status s = ReplaceWhole(fs, paths.IndexPath(), paths.IndexTempPath(), *kept); !s) return s.error();
  return true;
}

bool KeptIndexFitsArchive(FileSystem& fs, const GameFiles& paths) {
  auto then = ReadGameDigests(fs, paths);
  if (!then || !then->index) return false;
  auto kept = fs.ReadFile(paths.KeptIndexPath());
  if (!kept || Sha256Of(*kept) != *then->index) return false;
  // The size is compared first, which spares hashing an archive that cannot match.
  auto archive = SlicedDigest::Open(fs, paths.ArchivePath());
  if (!archive || archive->size() != then->archiveSize) return false;
  if (auto read = archive->Step(archive->size()); !read) return false;
  return archive->Finish() == then->archive;
}

}  // namespace tarvex
