// The one intake of files that give boots their textures, for the window
// (drops, the open dialog's many files) and the command line (tarvex-cli
// import): the boot numbers, which boot a file's name gives, what kind of
// file it is, the checks of a picture or a package, the refusals with their
// reasons, the storing as texture\B.png, and the one message that ends a
// drop or a pick of several files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/message_text.h"
#include "base/result.h"
#include "formats/pictures/picture_codec.h"
#include "layout/game_files.h"
#include "platform/files.h"
#include "platform/pictures.h"

namespace tarvex {

// The one parser of the numbers the user writes and of boot numbers, in
// three steps that build on each other.
// A whole number's writing: an optional "-" and one or more decimal digits,
// nothing else (no blank, "+", ":" or "1-2"), of any length.
bool IsWholeNumberText(std::string_view text);

// Its value, within 64 bits: leading zeros and "-0" are taken ("0175" is
// 175); too many digits are none. The ADD fields' numbers.
std::optional<std::int64_t> WholeNumberOf(std::string_view text);

// A boot number as the boot list writes one: WholeNumberOf's number in its
// own decimal form, so no leading zero ("0" alone is boot 0), no "-0".
bool IsBootNumber(std::string_view text);
// Its value when `text` is one; none otherwise.
std::optional<std::int64_t> BootNumberOf(std::string_view text);

// The boot number a file's name gives. The name less its extension (the
// last "." and what follows) is the boot number alone ("175.png",
// "-12.bmp") or ends with it after a blank or an underscore
// ("t20__175.fsh", "boot 175.png", "boot_175.png"), written as
// IsBootNumber wants it. Anything else gives none ("175 (1).png",
// "boot-12.png", "0175.png", "175a.png", ".png").
std::optional<std::string> BootOfFileName(std::string_view fileName);

// The boot of a picked texture's file name in texture\: "B.png" exactly,
// B a boot number (TextureName); none for any other name.
std::optional<std::string> BootOfTextureName(std::string_view fileName);

// What a file is by its extension, letter case ignored: .png or .bmp a
// picture, .fsh a package, anything else neither.
enum class TextureFileKind { Picture, Package, Other };
TextureFileKind KindOfFileName(std::string_view fileName);

// The side in pixels of every boot's texture: 256 x 256.
inline constexpr int kBootTextureSide = 256;

// A picture that is not the texture size: "The dimension must be 256x256"
// for 256 by 256 pixels.
std::string DimensionText(int width, int height);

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

// The picture (`kind` Picture: read once and decoded by the packer's
// decoder, ReadPictureFile) or the package's boot texture (`kind` Package)
// at `path` as the bytes of texture\B.png, or why it cannot be a texture:
// one of the reasons below, a damaged or unreadable picture's own words,
// or DimensionText for a texture that is not `width` x `height`. The
// reason does not name the file.
Result<PictureFile> ReadBootTexture(FileSystem& fs, const std::string& path, TextureFileKind kind,
                                    int width = kBootTextureSide, int height = kBootTextureSide);

// Stores `bytes` (a picture file) as `boot`'s texture texture\B.png:
// written whole beside the texture and renamed over it, a plain file
// whatever attributes the texture had. The one writer of texture files:
// picks, drops and the command line.
Status StoreBootTexture(FileSystem& fs, const GameFiles& files, const std::string& boot, ByteSpan bytes);

// Whether `path` is a folder. The file port tells folders apart only in a
// listing: the entry of the path's name in the folder above it; a drive's
// root ("D:\") is one.
bool IsFolder(FileSystem& fs, const std::string& path);

// The reasons a file given to the intake is not taken.
inline constexpr const char* kNotTextureFileReason = "neither a PNG or BMP picture nor an FSH package";
inline constexpr const char* kNotPngOrBmpReason = "not a PNG or BMP picture, whatever its name says";
inline constexpr const char* kNoBootInNameReason = "its name gives no boot number";
inline constexpr const char* kFolderInFolderReason = "a folder inside the dropped one, whose files are not taken";
inline constexpr const char* kNotFoundReason = "not found";
inline constexpr const char* kNothingDroppedText = "There was no file to take.";
std::string NotPackageReason(const std::string& why);
std::string SameBootReason(const std::string& boot, const std::string& otherFile);
std::string TooManyNewBootsReason(std::size_t limit);

// A file given to the intake: a file or a folder that goes by the names of
// its files, or, with `boot`, a file for that boot whatever its name (as
// one file dropped on a slot).
struct IntakeItem {
  std::string path;
  std::optional<std::string> boot;
};

// What the intake checks against besides the files.
struct IntakeRules {
  int width = kBootTextureSide, height = kBootTextureSide;  // the texture size
  std::vector<std::string> listed;  // the boots of the boot list now
  // At most this many boots not in `listed` are taken at once; no limit
  // without it.
  std::optional<std::size_t> maxNewBoots;
};

// A file the intake did not take: its name, why, and its path as given
// (or as found in a folder given).
struct RefusedFile {
  std::string name;
  std::string reason;
  std::string path = {};
};

// What one intake did.
struct TakenFiles {
  std::size_t files = 0;                // files looked at (not the folders refused)
  std::vector<std::string> boots;       // boots given a texture, in order
  std::vector<std::string> sources;     // the file each of those boots' textures came from
  std::vector<std::string> added;       // of those, the ones not in IntakeRules::listed
  std::size_t transparent = 0;          // taken pictures with transparent parts
  std::vector<RefusedFile> refused;     // in the order they were looked at
};

// The files the system leaves in folders for itself (desktop.ini,
// Thumbs.db, .DS_Store): a dropped folder's are passed over without a word.
bool IsSystemsOwnFile(std::string_view fileName);

// Takes the files of `items`: each path (its trailing separators aside)
// that is a folder stands for the files directly in it but the system's
// own (IsSystemsOwnFile), its folders refused; a path that is neither is
// refused. Files for a given boot come
// first, in their order; then the others in the order of their names
// (letter case ignored), each PNG or BMP picture and FSH package whose
// name gives a boot (BootOfFileName) for that boot. A file for a boot
// already taken, beyond the new boots' limit, or that ReadBootTexture
// refuses is not taken; each one taken is stored at once
// (StoreBootTexture), and one that cannot be is refused with the system's
// words.
TakenFiles TakeFiles(FileSystem& fs, const GameFiles& files, const std::vector<IntakeItem>& items,
                     const IntakeRules& rules);

// The one message that ends a drop or a pick of several files: how many
// files were taken and for which boots, the boots added to the list (both
// in number order), and each file not taken with its reason (the first
// `maxRefusals`, then "and N more"; the log takes them all).
std::string TakenFilesText(const TakenFiles& taken, std::size_t maxRefusals = kMaxNamesInMessage);

// The taken pictures with transparent parts, said in TakenFilesText and by
// the command line: "2 pictures have transparent parts: ...".
std::string TransparentPicturesText(std::size_t count);

}  // namespace tarvex
