// The textures the game has now. For a boot without a picked texture the
// slot shows the boot's package t20__<boot>.fsh from the game's archive
// zdata_04.big, its texture "clet" decoded, so that the player sees what
// the game shows before replacing it.
//
// A page costs the archive's table (its header and table of contents, read
// again only when the archive's length or last change differ from the last
// read) and the data of the page's own packages; boots of the page before
// are taken from it without reading. Nothing here ever reports an error: an
// archive or a package that cannot be read gives no texture, and the slot
// stays empty.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/big/big_archive.h"
#include "platform/files.h"
#include "platform/pictures.h"

namespace tarvex {

// What one package may cost before it is skipped. A boot package is about
// 44 KB (256 x 256 DXT1 and a text attachment), less once compressed.
inline constexpr std::uint32_t kMaxGamePackageBytes = 1u << 20;  // as stored in the archive
inline constexpr std::size_t kMaxGamePackageUnpacked = 4u << 20;
inline constexpr int kMaxGameTextureSide = 1024;
// Textures are shown from copies no smaller than this a side, which is more
// than a slot shows.
inline constexpr int kGameTextureShownSide = 128;

struct GameTexture {
  std::string package;  // "t20__175.fsh"
  PictureRef picture;   // null when the game has no texture of the boot
};

// The texture of a package as the archive stores it (compressed or plain),
// as a slot shows it (halved while both sides stay at least
// kGameTextureShownSide), or why there is none.
Result<PictureRef> GameTextureFromPackage(ByteSpan stored, const std::string& what);

// A picked texture whose place in the game is asked: its boot, the bytes
// of texture\B.png and their picture.
struct PickedTexture {
  std::string boot;
  ByteSpan bytes;
  const Picture* picture = nullptr;
  std::optional<FileStamp> stamp;  // of texture\B.png, when known
};

// Whether a package as stored holds in its texture "clet" exactly the
// pixels the packer makes of `picture` (the picture encoded in the
// texture's own format, with its mipmaps).
bool PackageHoldsPicture(ByteSpan stored, const Picture& picture);

class GameTextures {
 public:
  // `archivePath`: the game's data folder + "\zdata_04.big".
  GameTextures(FileSystem& fs, std::string archivePath);

  // For each boot, in order, its package name and the game's texture of it.
  std::vector<GameTexture> ForBoots(const std::vector<std::string>& boots);
  // For each picked texture, in order, whether the game's package of its
  // boot holds it (PackageHoldsPicture): an imported one. Answers are kept
  // for each boot and texture until the archive changes.
  std::vector<bool> HoldPicked(const std::vector<PickedTexture>& picked);
  // An import has just stored the packages of these boots, each made from
  // its texture file as its stamp tells it: until the archive changes
  // again, a picked texture of such a boot with that stamp is held without
  // encoding it again (some 20 ms a texture, which a page of imported
  // boots would spend at once).
  void Imported(const std::vector<std::pair<std::string, FileStamp>>& textures);

 private:
  // Whether `table_` is the table of the archive as it is now; reads it
  // when not.
  bool TableIsCurrent();

  FileSystem& fs_;
  std::string archivePath_;
  std::optional<FileStamp> stamp_;                // of the archive the table and page came from
  std::vector<BigEntry> table_;
  std::map<std::string, PictureRef> page_;        // the last page's boots
  std::map<std::pair<std::string, std::size_t>, bool> held_;  // (boot, hash of the texture's bytes)
  std::map<std::string, FileStamp> imported_;  // boot: the stamp of the texture file the last import took
};

}  // namespace tarvex
