// Files that give boots their textures, several at a time: which boot a
// file's name gives, what kind of file it is, a ready-made package's boot
// texture as a picture, and the one message that ends a drop or a pick of
// several files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/pictures/picture_codec.h"
#include "layout/game_files.h"
#include "platform/files.h"
#include "base/bytes.h"
#include "base/result.h"
#include "platform/pictures.h"

namespace tarvex {

// The boot number a file's name gives. The name less its extension (the
// last "." and what follows) is the boot number alone ("175.png",
// "-12.bmp") or ends with it after a blank or an underscore
// ("t20__175.fsh", "boot 175.png", "boot_175.png"). The number is written
// as the boot list writes it: an optional "-", then decimal digits without
// a leading zero ("0" alone is boot 0), no "-0", and it fits a 64-bit
// whole number. Anything else gives none ("175 (1).png", "boot-12.png",
// "0175.png", "175a.png", ".png").
std::optional<std::string> BootOfFileName(std::string_view fileName);

// What a file is by its extension, letter case ignored: .png or .bmp a
// picture, .fsh a package, anything else neither.
enum class TextureFileKind { Picture, Package, Other };
TextureFileKind KindOfFileName(std::string_view fileName);

// What a package file may cost before it is read: a boot package is about
// 44 KB.
inline constexpr std::uint64_t kMaxPackageFileBytes = 4u << 20;

// The boot texture "clet" of a package as another tool wrote it (FSH,
// plain or RefPack-compressed), as a PNG file for texture\B.png and as
// the window shows it. Fails with the reason, written without the file's
// name, for a file that is no boot texture package.
struct PackagePicture {
  Bytes png;
  PictureRef picture;
  int width = 0, height = 0;
};
Result<PackagePicture> PictureOfPackage(ByteSpan stored);

// The package file at `path` read (at most kMaxPackageFileBytes) and its
// boot texture as the bytes of texture\B.png and the picture they hold;
// fails with NotPackageReason's text, without the file's name.
Result<PictureFile> ReadPackageTexture(FileSystem& fs, const std::string& path);

// Stores `bytes` (a picture file) as `boot`'s texture texture\B.png:
// written whole beside the texture and renamed over it, a plain file
// whatever attributes the texture had. The one writer of texture files:
// picks, drops and the command line.
Status StoreBootTexture(FileSystem& fs, const GameFiles& files, const std::string& boot, ByteSpan bytes);

// The texts of the files a drop or a pick of several files did not take.
inline constexpr const char* kNotTextureFileReason = "neither a PNG or BMP picture nor an FSH package";
inline constexpr const char* kNotPngOrBmpReason = "not a PNG or BMP picture, whatever its name says";
inline constexpr const char* kNoBootInNameReason = "its name gives no boot number";
inline constexpr const char* kFolderInFolderReason = "a folder: only the files of a dropped folder are taken";
inline constexpr const char* kNotFoundReason = "not found";
inline constexpr const char* kNothingDroppedText = "There was no file to take.";
std::string NotPackageReason(const std::string& why);
std::string SameBootReason(const std::string& boot, const std::string& otherFile);
std::string TooManyNewBootsReason(std::size_t limit);

// What one drop or pick of several files did.
struct TakenFiles {
  std::size_t files = 0;                                         // files looked at
  std::vector<std::string> boots;                                // boots given a texture, in order
  std::vector<std::string> added;                                // of those, the ones added to the boot list
  std::size_t transparent = 0;                                   // taken pictures with transparent parts
  std::vector<std::pair<std::string, std::string>> refused;      // file name, reason
};

// The one message that ends it: how many files were taken and for which
// boots, the boots added to the list, and each file not taken with its
// reason (the first kMaxNamesInMessage, then "and N more").
std::string TakenFilesText(const TakenFiles& taken);

}  // namespace tarvex
