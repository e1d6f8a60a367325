/*
 * Works out which boot and kind a file name stands for, turns a package into a PNG and a picture,
 * stores texture files and words the outcome. The name functions look at the text alone and touch
 * no disk. ReadPackageTexture checks the size, reads the file and passes its bytes to
 * PictureOfPackage; a failure at any of these steps comes back wrapped by NotPackageReason.
 * Nothing is kept between calls.
 */
#include "workspace/texture_files.h"

#include <charconv>
#include <cstdint>

#include "base/message_text.h"
#include "base/text_match.h"
#include "formats/fsh/boot_package.h"
#include "formats/pictures/picture_codec.h"
#include "workspace/game_textures.h"

namespace tarvex {

namespace {

// A boot number as the boot list writes one: "-"? digits, no leading zero,
// no "-0", within 64 bits.
bool IsBootNumber(std::string_view text) {
  // The sign is set aside for the digit checks only; from_chars below gets the whole text.
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // Refuses "" and a lone "-", so front() below has a character to look at.
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  if (digits.size() > 1 && digits.front() == '0') return false;
  // For "-0" the digits are "0" but the text is one longer, which tells it from a plain "0".
  if (digits == "0" && text.size() != digits.size()) return false;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 9223372036854775807 passes; one more sets ec to out of range and is refused.
  return ec == std::errc() && end == text.data() + text.size();
}

// The result points into the caller's text, so it must not outlive it.
std::string_view Stem(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

}  // namespace

// For "boot_-12.png" the stem is "boot_-12", the cut falls at index 4 and "-12" is left. Folders
// aren't stripped, so the caller passes the bare name.
std::optional<std::string> BootOfFileName(std::string_view fileName) {
  const std::string_view stem = Stem(fileName);
  const std::size_t cut = stem.find_last_of(" _");
  const std::string_view number = cut == std::string_view::npos ? stem : stem.substr(cut + 1);
  if (!IsBootNumber(number)) return std::nullopt;
  return std::string(number);
}

TextureFileKind KindOfFileName(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return TextureFileKind::Other;
  // The dot stays in the extension, and only the last one counts: "a.png.fsh" is a package.
  const std::string extension = AsciiLowerText(fileName.substr(dot));
  if (extension == ".png" || extension == ".bmp") return TextureFileKind::Picture;
  if (extension == ".fsh") return TextureFileKind::Package;
  return TextureFileKind::Other;
}

Result<PackagePicture> PictureOfPackage(ByteSpan stored) {
  // The reader's messages begin with what they read; the reason is given
  // beside the file's name, so that part goes.
  const std::string what = "package";
  auto image = DecodeStoredTexture(stored, kBootTextureName, what,
                                   StoredTextureLimits{kMaxGamePackageUnpacked, kMaxGameTextureSide});
  if (!image) {
    Error error = image.error();
    // Drops "package: ", 7 + 2 characters; a message without that start stays whole.
    if (error.message.starts_with(what + ": ")) error.message.erase(0, what.size() + 2);
    return error;
  }
  PackagePicture out;
  out.width = image->width;
  out.height = image->height;
  // The PNG and the picture come from one decoded image, so what is stored matches what is shown.
  out.png = EncodePng(*image);
  out.picture = ToPicture(*image);
  return out;
}

std::string NotPackageReason(const std::string& why) { return "not a boot texture package (" + why + ")"; }

std::string SameBootReason(const std::string& boot, const std::string& otherFile) {
  return "boot " + boot + " is taken from " + otherFile;
}

std::string TooManyNewBootsReason(std::size_t limit) {
  return "the boot list takes at most " + std::to_string(limit) + " new boots at once";
}

std::string TakenFilesText(const TakenFiles& taken) {
  // Each boot counts as one file taken: two boots from three files give "2 of 3 files taken".
  std::string text = std::to_string(taken.boots.size()) + " of " + std::to_string(taken.files) +
                     (taken.files == 1 ? " file" : " files") + " taken";
  text += taken.boots.empty() ? "." : ", for boots " + ListForMessage(taken.boots) + ".";
  if (!taken.added.empty())
    text += "\nAdded to the boot list: " + ListForMessage(taken.added) + ".";
  if (taken.transparent > 0)
    text += "\n" + std::to_string(taken.transparent) +
            (taken.transparent == 1 ? " picture has" : " pictures have") +
            " transparent parts: in the game they come out black.";
  if (!taken.refused.empty()) {
    text += "\n\nNot taken:";
    // Caps the lines, not the count: with 3 refusals beyond the cap, the text ends in "and 3
    // more".
    const std::size_t shown = taken.refused.size() > kMaxNamesInMessage ? kMaxNamesInMessage : taken.refused.size();
    for (std::size_t i = 0; i < shown; ++i) text += "\n" + taken.refused[i].first + ": " + taken.refused[i].second;
    if (taken.refused.size() > shown) text += "\nand " + std::to_string(taken.refused.size() - shown) + " more";
  }
  return text;
}

Result<PictureFile> ReadPackageTexture(FileSystem& fs, const std::string& path) {
  // The size is asked for first so that an oversized file is refused without being loaded. A file
  // of exactly kMaxPackageFileBytes still passes.
  auto size = fs.FileSize(path);
  if (!size) return MakeError(NotPackageReason(size.error().message));
  if (*size > kMaxPackageFileBytes)
    return MakeError(NotPackageReason("more than " + std::to_string(kMaxPackageFileBytes) + " bytes"));
  auto bytes = fs.ReadFile(path);
  if (!bytes) return MakeError(NotPackageReason(bytes.error().message));
  auto package = PictureOfPackage(*bytes);
  if (!package) return MakeError(NotPackageReason(package.error().message));
  // Width and height aren't passed on; a caller that needs a certain size reads it from the
  // picture.
  return PictureFile{std::move(package->png), package->picture};
}

Status StoreBootTexture(FileSystem& fs, const GameFiles& files, const std::string& boot, ByteSpan bytes) {
  // The texture is a plain file whatever the picked file's attributes: a
  // read-only one would refuse the next pick, a hidden one the import.
  // Written whole beside it first, so a failed write keeps the old one.
  const std::string texture = files.TexturePath(boot);
  Status stored = fs.MakePlainFile(texture);
  // Runs only once the attributes are cleared; otherwise that first error is returned and no bytes
  // are written.
  if (stored) stored = ReplaceFile(fs, texture, bytes);
  return stored;
}

}  // namespace tarvex
