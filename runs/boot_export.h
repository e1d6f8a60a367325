// The game's boots saved as pictures: every entry t20__B.fsh of
// zdata_04.big whose texture "clet" reads becomes FOLDER\B.png, the texture
// at its full size (the first level, when the package holds mipmaps too),
// decoded as the game decodes it. A folder of such pictures is a boot pack
// the intake (workspace/intake.h) takes back as it is.
//
// The work goes one boot at a time (Step), so that a run can let the window
// answer between boots. A picture already in the folder is kept and named
// as skipped unless the export was asked to replace it: the window asks
// first, the command line takes --replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/big/big_archive.h"
#include "platform/files.h"

namespace tarvex {

// The picture of a boot package as the archive stores it (compressed or
// plain): its texture "clet" at full size as a PNG file. Fails naming the
// package as `what` when it holds no texture this program reads.
Result<Bytes> BootPictureOfPackage(ByteSpan stored, const std::string& what);

// A boot number's value, none for a text that is no boot number (the
// front doors give the intake's parser, workspace/intake.h).
using BootNumberFn = std::function<std::optional<std::int64_t>(std::string_view)>;

// What one package may cost before it is skipped: a boot package is about
// 44 KB (256 x 256 DXT1), one of 32-bit pixels some 260 KB.
inline constexpr std::uint32_t kMaxExportedPackageBytes = 1u << 20;  // as stored in the archive
inline constexpr std::size_t kMaxExportedPackageUnpacked = 4u << 20;
inline constexpr int kMaxExportedTextureSide = 1024;

// The boots of the game's packages in `table`, each with the first entry
// of its name (the one the game reads), in boot number order. Entries whose
// name gives no boot number are left out.
struct GameBoot {
  std::string boot;
  const BigEntry* entry = nullptr;
};
std::vector<GameBoot> GameBootsOf(const std::vector<BigEntry>& table, const BootNumberFn& bootNumber);

struct SkippedBoot {
  std::string boot;
  std::string reason;  // "t20__403.fsh: not an FSH package (no SHPI header)"
};

struct BootExportSetup {
  std::string archivePath;  // the game's zdata_04.big
  std::string folder;       // made when missing
  std::vector<std::string> boots;  // empty: every boot the game has
  bool replace = false;            // pictures already in the folder are overwritten
  BootNumberFn bootNumber;
};

class BootExport {
 public:
  BootExport(FileSystem& fs, BootExportSetup setup);

  // Reads the archive's table and makes the folder; fails, saying why, when
  // the archive cannot be read or the folder made. Boots asked for that the
  // game has no package of are skipped from the start.
  Status Begin();
  // The pictures of the boots that are there already, as Begin found them
  // (for the question whether to replace them).
  std::vector<std::string> PicturesThere() const;
  void SetReplace(bool replace) { setup_.replace = replace; }

  // Saves the next boot's picture, or skips it with its reason; false when
  // none was left.
  bool Step();
  bool Finished() const { return next_ >= boots_.size(); }
  std::size_t Done() const { return next_; }
  std::size_t Total() const { return boots_.size(); }

  const std::string& folder() const { return setup_.folder; }
  const std::vector<std::string>& saved() const { return saved_; }     // boots, in order
  const std::vector<SkippedBoot>& skipped() const { return skipped_; }  // in order

 private:
  std::string PicturePath(const std::string& boot) const;

  FileSystem& fs_;
  BootExportSetup setup_;
  std::vector<BigEntry> table_;
  std::vector<GameBoot> boots_;
  std::size_t next_ = 0;
  std::unique_ptr<RandomAccessFile> archive_;
  std::vector<std::string> saved_;
  std::vector<SkippedBoot> skipped_;
};

// The one boot's picture of the game's archive written to `path` as a PNG
// file (the slot menu's "Save the game's texture as..."): fails saying why
// (the archive does not read, it has no package of the boot, the package
// holds no texture, the write failed).
Status SaveBootPicture(FileSystem& fs, const std::string& archivePath, const std::string& boot,
                       const std::string& path);
// Whether the archive's table lists the boot's package.
bool GameHasBoot(FileSystem& fs, const std::string& archivePath, const std::string& boot);

// "Saved 54 boot pictures to C:\packs\mine."; with skipped ones, each with
// its reason on a line of its own after "Not saved:".
std::string ExportEndText(const std::string& folder, std::size_t saved, const std::vector<SkippedBoot>& skipped);

// The reason of a picture kept because it was there already: "175.png is
// there already: kept".
std::string PictureThereReason(const std::string& name);

}  // namespace tarvex
