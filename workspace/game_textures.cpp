/*
 * Finds boots' packages in the archive's table, decodes them into reduced pictures for the slots,
 * and tells whether a picked picture is already stored there. ForBoots, HoldPicked and Imported
 * each call TableIsCurrent before they touch the caches, because it empties them all when the
 * archive's stamp has changed. Failures to read or decode end as a null picture or a false answer,
 * and these are cached like successes until the archive changes.
 */
#include "workspace/game_textures.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "formats/fsh/boot_package.h"
#include "formats/fsh/fsh.h"

namespace tarvex {

Result<PictureRef> GameTextureFromPackage(ByteSpan stored, const std::string& what) {
  auto image = DecodeStoredTexture(stored, kBootTextureName, what,
                                   StoredTextureLimits{kMaxGamePackageUnpacked, kMaxGameTextureSide});
  if (!image) return image.error();
  // A slot is 88 pixels wide: larger textures are shown from a copy of at
  // least kGameTextureShownSide pixels a side, each pixel the mean of a
  // square of the texture's.
  int step = 1;
  // Both sides must stay large enough, so the shorter one decides: 512 x 256 stops at step 2,
  // since 256 / 4 is 64, and 300 x 200 keeps step 1, since 200 / 2 is 100.
  while (image->width / (2 * step) >= kGameTextureShownSide && image->height / (2 * step) >= kGameTextureShownSide)
    step *= 2;
  auto picture = std::make_shared<Picture>();
  // The division drops a remainder: at step 2 a width of 257 gives 128 and the last column is left
  // out, so no square reaches past the image.
  picture->width = image->width / step;
  picture->height = image->height / step;
  picture->pixels.reserve(std::size_t(picture->width) * std::size_t(picture->height));
  const std::size_t rowBytes = std::size_t(image->width) * 4;
  const unsigned area = static_cast<unsigned>(step * step);
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x) {
      unsigned sum[4] = {};
      for (int dy = 0; dy < step; ++dy) {
        const std::uint8_t* p = &image->rgba[std::size_t(y * step + dy) * rowBytes + std::size_t(x * step) * 4];
        for (int dx = 0; dx < step; ++dx, p += 4)
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
      }
      // Reorders RGBA bytes into one ARGB value, each mean rounded down. Reds 100, 200, 200, 100
      // sum to 600, and 600 / 4 gives 150, or 0x96.
      picture->pixels.push_back((sum[3] / area) << 24 | (sum[0] / area) << 16 | (sum[1] / area) << 8 | sum[2] / area);
    }
  return PictureRef(std::move(picture));
}

bool PackageHoldsPicture(ByteSpan stored, const Picture& picture) {
  auto package = UnwrapRefPack(stored, "package", kMaxGamePackageUnpacked);
  if (!package) return false;
  auto fsh = ParseFsh(package->content, "package");
  if (!fsh) return false;
  const FshEntry* entry = fsh->Find(kBootTextureName);
  // Settles the cheap refusals first, so a picture of another size is never encoded.
  if (!entry || entry->problem || entry->compressed || entry->pixelBytes == 0 || entry->width != picture.width ||
      entry->height != picture.height)
    return false;
  RgbaImage image{picture.width, picture.height, {}};
  image.rgba.reserve(picture.pixels.size() * 4);
  for (std::uint32_t argb : picture.pixels)
    image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                         static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
  // The picture is encoded rather than the package decoded: DXT1 loses detail, so decoded pixels
  // could differ from the very picture they were made from.
  const Bytes pixels = EncodeFshPixels(entry->format, image, entry->mipmaps);
  const Bytes& content = package->content;
  // The offset is checked before the subtraction, which is unsigned and would wrap if the pixels
  // began past the end of the content.
  return pixels.size() == entry->pixelBytes && entry->pixelOffset <= content.size() &&
         content.size() - entry->pixelOffset >= pixels.size() &&
         std::equal(pixels.begin(), pixels.end(), content.begin() + entry->pixelOffset);
}

GameTextures::GameTextures(FileSystem& fs, std::string archivePath) : fs_(fs), archivePath_(std::move(archivePath)) {}

bool GameTextures::TableIsCurrent() {
  auto stamp = fs_.Stamp(archivePath_);
  if (!stamp) {
    // Forgetting the stamp too makes a returning archive count as new, even if it comes back with
    // the same stamp.
    stamp_.reset();
    table_.clear();
    page_.clear();
    held_.clear();
    imported_.clear();
    return false;
  }
  // An empty stamp_ equals no stamp, so the first call goes on to read the table.
  if (stamp_ == *stamp) return true;
  // Kept before the table is read, so a broken table is not tried again on every call.
  stamp_ = *stamp;
  table_.clear();
  page_.clear();
  held_.clear();
  imported_.clear();
  // A table that cannot be read stands for an archive without boots, until
  // the archive changes.
  if (auto table = ReadBigTable(fs_, archivePath_)) table_ = std::move(table->entries);
  return true;
}

// The new page is built beside page_ and replaces it at the end, so the cache never grows beyond
// the boots of one request.
std::vector<GameTexture> GameTextures::ForBoots(const std::vector<std::string>& boots) {
  std::vector<GameTexture> out;
  out.reserve(boots.size());
  const bool haveTable = TableIsCurrent();
  std::map<std::string, PictureRef> page;
  std::unique_ptr<RandomAccessFile> archive;  // opened at the first package read
  for (const std::string& boot : boots) {
    GameTexture texture{PackageName(boot), nullptr};
    // Looks in the last page first, then in this one, so a boot listed twice is read once.
    if (auto known = page_.find(boot); known != page_.end()) {
      texture.picture = known->second;
    } else if (auto seen = page.find(boot); seen != page.end()) {
      texture.picture = seen->second;
    } else if (haveTable) {
      // The package as the game finds it, by its exact name; after an
      // import every copy of a name holds the same package.
      const std::vector<std::size_t> found = FindEntries(table_, texture.package);
      const BigEntry* entry = found.empty() ? nullptr : &table_[found.front()];
      // The size comes from the table, so an oversized package is refused before any of its data
      // is read.
      if (entry && entry->size <= kMaxGamePackageBytes) {
        if (!archive)
          if (auto opened = fs_.Open(archivePath_, OpenMode::ReadOnly)) archive = std::move(*opened);
        auto stored = archive ? ReadUpTo(*archive, entry->offset, entry->size) : Result<Bytes>(Bytes{});
        // An archive that did not open gives empty bytes and a cut one gives too few; both fail
        // this comparison.
        if (stored && stored->size() == entry->size)
          if (auto picture = GameTextureFromPackage(*stored, archivePath_ + ": " + entry->name)) texture.picture = *picture;
      }
    }
    // Null is kept as well: a boot without a texture is not looked up again while it stays on the
    // page.
    page[boot] = texture.picture;
    out.push_back(std::move(texture));
  }
  page_ = std::move(page);
  return out;
}

std::vector<bool> GameTextures::HoldPicked(const std::vector<PickedTexture>& picked) {
  std::vector<bool> out(picked.size(), false);
  if (!TableIsCurrent()) return out;
  std::unique_ptr<RandomAccessFile> archive;  // opened at the first package read
  for (std::size_t k = 0; k < picked.size(); ++k) {
    const PickedTexture& texture = picked[k];
    if (!texture.picture) continue;
    // Asked before hashing and reading, as it costs one stamp comparison. A pick without a stamp,
    // or with another one, falls through to the comparison of pixels.
    if (auto imported = imported_.find(texture.boot);
        imported != imported_.end() && texture.stamp && *texture.stamp == imported->second) {
      out[k] = true;
      continue;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(texture.bytes.data()), texture.bytes.size());
    // Keyed by content, so a texture file rewritten with the same bytes still finds its answer.
    const auto key = std::make_pair(texture.boot, std::hash<std::string_view>{}(bytes));
    if (auto known = held_.find(key); known != held_.end()) {
      out[k] = known->second;
      continue;
    }
    bool held = false;
    const std::vector<std::size_t> found = FindEntries(table_, PackageName(texture.boot));
    const BigEntry* entry = found.empty() ? nullptr : &table_[found.front()];
    if (entry && entry->size <= kMaxGamePackageBytes) {
      if (!archive)
        if (auto opened = fs_.Open(archivePath_, OpenMode::ReadOnly)) archive = std::move(*opened);
      auto stored = archive ? ReadUpTo(*archive, entry->offset, entry->size) : Result<Bytes>(Bytes{});
      held = stored && stored->size() == entry->size && PackageHoldsPicture(*stored, *texture.picture);
    }
    held_[key] = held;
    out[k] = held;
  }
  return out;
}

// Call this after the archive has been written. Called earlier, the marks would be cleared with
// the other caches as soon as the new stamp is seen.
void GameTextures::Imported(const std::vector<std::pair<std::string, FileStamp>>& textures) {
  // The archive as the import left it: what was known of the one before goes.
  if (!TableIsCurrent()) return;
  // Adds to the marks already held for this archive; a boot named again takes the later stamp.
  for (const auto& [boot, stamp] : textures) imported_[boot] = stamp;
}

}  // namespace tarvex
