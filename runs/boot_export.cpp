/*
 * Exports boot textures from the game's archive as PNG files, in a stepwise run or one at a time.
 * Begin reads the archive's table, settles the list of boots and leaves the archive open; each
 * Step then takes one boot from that list and ends it in saved_ or skipped_. Begin must succeed
 * first, because Step uses the open archive and the pointers that boots_ holds into table_. A boot
 * that fails costs only its own picture, while a failure in Begin goes back to the caller.
 * SaveBootPicture decodes the same way without that state.
 */
#include "runs/boot_export.h"

#include <algorithm>
#include <map>

#include "base/message_text.h"
#include "base/path_text.h"
#include "formats/fsh/boot_package.h"
#include "formats/pictures/picture_codec.h"
#include "layout/game_files.h"

namespace tarvex {

namespace {

// The first entry of the package's name, the one the game reads.
const BigEntry* PackageEntry(const std::vector<BigEntry>& table, const std::string& boot) {
  // The result points into the caller's table and is valid only as long as that table is.
  const std::vector<std::size_t> found = FindEntries(table, PackageName(boot));
  return found.empty() ? nullptr : &table[found.front()];
}

// The picture of one entry of the open archive as a PNG file, or why there
// is none.
Result<Bytes> PictureOfEntry(RandomAccessFile& archive, const BigEntry& entry) {
  // Checked before reading, so a damaged size in the table cannot demand a huge buffer. An entry
  // of exactly 1048576 bytes still passes.
  if (entry.size > kMaxExportedPackageBytes)
    return MakeError(ErrorKind::OutOfLimits, entry.name + ": " + std::to_string(entry.size) +
                                                 " bytes, more than a boot package (" +
                                                 std::to_string(kMaxExportedPackageBytes) + ")");
  auto stored = ReadUpTo(archive, entry.offset, entry.size);
  if (!stored) return Error{entry.name + ": " + stored.error().message, stored.error().kind};
  // A short read is not an error to ReadUpTo, so the length has to be compared here.
  if (stored->size() != entry.size) return MakeError(entry.name + ": its data runs past the end of the archive");
  return BootPictureOfPackage(*stored, entry.name);
}

}  // namespace

Result<Bytes> BootPictureOfPackage(ByteSpan stored, const std::string& what) {
  auto image = DecodeStoredTexture(stored, kBootTextureName, what,
                                   StoredTextureLimits{kMaxExportedPackageUnpacked, kMaxExportedTextureSide});
  if (!image) return image.error();
  return EncodePng(*image);
}

std::vector<GameBoot> GameBootsOf(const std::vector<BigEntry>& table, const BootNumberFn& bootNumber) {
  // Keyed by value, so boot 9 comes before boot 10, which sorting as text would reverse. Names
  // that bootNumber maps to the same value share one place, and the first in the table wins.
  std::map<std::int64_t, GameBoot> byNumber;
  for (const BigEntry& entry : table) {
    const auto boot = BootOfPackage(entry.name);
    const auto number = boot ? bootNumber(*boot) : std::nullopt;
    // The game reads the first entry of a name.
    if (number) byNumber.try_emplace(*number, GameBoot{*boot, &entry});
  }
  std::vector<GameBoot> boots;
  boots.reserve(byNumber.size());
  for (auto& [number, boot] : byNumber) boots.push_back(std::move(boot));
  return boots;
}

BootExport::BootExport(FileSystem& fs, BootExportSetup setup) : fs_(fs), setup_(std::move(setup)) {}

Status BootExport::Begin() {
  auto table = ReadBigTable(fs_, setup_.archivePath);
  if (!table) return table.error();
  // The table moves into its member before the boots are collected, because each GameBoot points
  // at an element of it. table_ must not change afterwards.
  table_ = std::move(table->entries);
  std::vector<GameBoot> all = GameBootsOf(table_, setup_.bootNumber);
  if (setup_.boots.empty()) {
    boots_ = std::move(all);
  } else {
    for (const std::string& boot : setup_.boots) {
      auto found = std::find_if(all.begin(), all.end(), [&](const GameBoot& b) { return b.boot == boot; });
      if (found == all.end()) {
        skipped_.push_back({boot, "no " + PackageName(boot) + " in " + BaseName(setup_.archivePath)});
      } else if (std::none_of(boots_.begin(), boots_.end(), [&](const GameBoot& b) { return b.boot == boot; })) {
        // Boots keep the order they were asked for, and repeats are dropped: 187, 175, 187 gives
        // two boots, 187 first.
        boots_.push_back(*found);
      }
    }
  }
  if (Status made = fs_.MakeFolders(setup_.folder); !made) return made;
  auto opened = fs_.Open(setup_.archivePath, OpenMode::ReadOnly);
  if (!opened) return opened.error();
  archive_ = std::move(*opened);
  return {};
}

std::string BootExport::PicturePath(const std::string& boot) const { return JoinPath(setup_.folder, TextureName(boot)); }

std::vector<std::string> BootExport::PicturesThere() const {
  std::vector<std::string> there;
  // Starts at next_, so boots already stepped over, including those just saved, are not reported.
  for (std::size_t k = next_; k < boots_.size(); ++k)
    if (fs_.Stamp(PicturePath(boots_[k].boot))) there.push_back(boots_[k].boot);
  return there;
}

bool BootExport::Step() {
  if (Finished()) return false;
  // Advances before anything can fail, so a skipped boot is not tried again and Done counts saved
  // and skipped boots alike.
  const GameBoot& boot = boots_[next_++];
  const BigEntry& entry = *boot.entry;
  const std::string path = PicturePath(boot.boot);
  // Looks again at this moment, so a picture that appeared after PicturesThere was asked is kept
  // too.
  if (!setup_.replace && fs_.Stamp(path)) {
    skipped_.push_back({boot.boot, PictureThereReason(TextureName(boot.boot))});
    return true;
  }
  auto png = PictureOfEntry(*archive_, entry);
  if (!png) {
    skipped_.push_back({boot.boot, png.error().message});
    return true;
  }
  if (Status written = ReplaceFile(fs_, path, *png); !written) {
    skipped_.push_back({boot.boot, TextureName(boot.boot) + " not written: " + written.error().message});
    return true;
  }
  saved_.push_back(boot.boot);
  return true;
}

bool GameHasBoot(FileSystem& fs, const std::string& archivePath, const std::string& boot) {
  auto table = ReadBigTable(fs, archivePath);
  // An archive that cannot be read also gives false, the same answer as a missing package.
  return table && PackageEntry(table->entries, boot) != nullptr;
}

Status SaveBootPicture(FileSystem& fs, const std::string& archivePath, const std::string& boot,
                       const std::string& path) {
  auto table = ReadBigTable(fs, archivePath);
  if (!table) return table.error();
  const BigEntry* entry = PackageEntry(table->entries, boot);
  if (!entry) return MakeError(ErrorKind::NotFound, "no " + PackageName(boot) + " in " + BaseName(archivePath));
  auto file = fs.Open(archivePath, OpenMode::ReadOnly);
  if (!file) return file.error();
  auto png = PictureOfEntry(**file, *entry);
  if (!png) return png.error();
  // Unlike Step, this does not look for an existing file: whatever is at path is replaced.
  return ReplaceFile(fs, path, *png);
}

std::string PictureThereReason(const std::string& name) { return name + " is there already: kept"; }

std::string ExportEndText(const std::string& folder, std::size_t saved, const std::vector<SkippedBoot>& skipped) {
  std::string text = "Saved " + std::to_string(saved) + (saved == 1 ? " boot picture" : " boot pictures") + " to " +
                     folder + ".";
  if (!skipped.empty()) {
    text += "\n\nNot saved:";
    const std::size_t shown = std::min(skipped.size(), kMaxNamesInMessage);
    for (std::size_t i = 0; i < shown; ++i) text += "\n" + skipped[i].boot + ": " + skipped[i].reason;
    // Counts only the boots left unnamed: three over the limit end the text with "and 3 more".
    if (skipped.size() > shown) text += "\nand " + std::to_string(skipped.size() - shown) + " more";
  }
  return text;
}

}  // namespace tarvex
