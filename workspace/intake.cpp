/*
 * Turns paths that were dropped, picked or given by command into stored boot textures, and words
 * the outcome. TakeFiles first gathers the files, opening up folders, then puts them in order and
 * runs each through the same steps: kind from the extension, boot from the name unless one was
 * given, checks for a repeated boot and for the new boots' limit, then ReadBootTexture and
 * StoreBootTexture. A file that fails a step becomes a refusal with its reason and the loop goes
 * on, so one bad file does not stop the rest. TakenFilesText later builds the message from the
 * TakenFiles record alone, without touching the file system.
 */
#include "workspace/intake.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>

#include "base/message_text.h"
#include "base/path_text.h"
#include "base/text_match.h"
#include "formats/fsh/boot_package.h"
#include "formats/pictures/picture_codec.h"
#include "workspace/game_textures.h"

namespace tarvex {

namespace {

// Cuts at the last dot only: "175.old.png" leaves "175.old", which is no number, and ".png" leaves
// an empty stem.
std::string_view Stem(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

// A file of a folder, with the folder's own separator.
std::string InFolder(const std::string& folder, const std::string& name) {
  // `folder` must not be empty, since back() needs a character. A drive's root such as "D:\"
  // arrives with its separator and must not get a second one.
  if (folder.back() == '\\' || folder.back() == '/') return folder + name;
  // "/" is used only when the folder has a "/" and no "\"; a mixed path, or one without
  // separators, gets "\".
  const bool slashes = folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos;
  return folder + (slashes ? "/" : "\\") + name;
}

}  // namespace

bool IsWholeNumberText(std::string_view text) {
  // One "-" at most is dropped, so "--1" leaves "-1" and fails on its second sign.
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

// The pattern is checked first because from_chars would stop quietly at the first character that
// is no digit. What can still fail after that is the range: 9223372036854775808 is one past the
// largest 64-bit value and gives none.
std::optional<std::int64_t> WholeNumberOf(std::string_view text) {
  if (!IsWholeNumberText(text)) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsBootNumber(std::string_view text) {
  const std::optional<std::int64_t> value = WholeNumberOf(text);
  // Writing the value back and comparing rejects every second spelling of a number: "0175" comes
  // back as "175" and "-0" as "0". So one boot has one text, and boots can be compared and used as
  // keys as strings.
  return value && std::to_string(*value) == text;
}

std::optional<std::int64_t> BootNumberOf(std::string_view text) {
  if (!IsBootNumber(text)) return std::nullopt;
  return WholeNumberOf(text);
}

std::optional<std::string> BootOfFileName(std::string_view fileName) {
  const std::string_view stem = Stem(fileName);
  // "-" is not a place to cut, because it may be the number's sign: "t20__-3" gives "-3", while
  // "boot-12" stays whole and gives none. A name that ends in the blank or underscore leaves an
  // empty number, which is refused too.
  const std::size_t cut = stem.find_last_of(" _");
  const std::string_view number = cut == std::string_view::npos ? stem : stem.substr(cut + 1);
  if (!IsBootNumber(number)) return std::nullopt;
  return std::string(number);
}

std::optional<std::string> BootOfTextureName(std::string_view fileName) {
  std::optional<std::string> boot = BootOfFileName(fileName);
  // BootOfFileName is looser than a texture's name, so the name is rebuilt from the boot and
  // compared exactly: "t20__175.png" and "175.PNG" both give 175 but differ from "175.png".
  if (!boot || fileName != TextureName(*boot)) return std::nullopt;
  return boot;
}

std::string DimensionText(int width, int height) {
  return "The dimension must be " + std::to_string(width) + "x" + std::to_string(height);
}

TextureFileKind KindOfFileName(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return TextureFileKind::Other;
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
    // The 2 is the length of ": ", so "package: reason" becomes "reason". A message without that
    // beginning is left as it is.
    if (error.message.starts_with(what + ": ")) error.message.erase(0, what.size() + 2);
    return error;
  }
  PackagePicture out;
  out.width = image->width;
  out.height = image->height;
  // The PNG and the shown picture are both made from the one decoded image, so what is stored and
  // what is displayed have the same source.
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

namespace {

// Boot numbers as the message lists them: in number order.
std::vector<std::string> InNumberOrder(std::vector<std::string> boots) {
  // Compared as numbers, since as text "20" would come after "175" and the minus sign would not
  // count as a sign. The value_or(0) keeps the comparison defined for a text that is no number,
  // which sorts as 0.
  std::stable_sort(boots.begin(), boots.end(), [](const std::string& a, const std::string& b) {
    return WholeNumberOf(a).value_or(0) < WholeNumberOf(b).value_or(0);
  });
  return boots;
}

}  // namespace

std::string TakenFilesText(const TakenFiles& taken, std::size_t maxRefusals) {
  std::string text = std::to_string(taken.boots.size()) + " of " + std::to_string(taken.files) +
                     (taken.files == 1 ? " file" : " files") + " taken";
  text += taken.boots.empty() ? "." : ", for boots " + ListForMessage(InNumberOrder(taken.boots)) + ".";
  if (!taken.added.empty())
    text += "\nAdded to the boot list: " + ListForMessage(InNumberOrder(taken.added)) + ".";
  if (taken.transparent > 0) text += "\n" + TransparentPicturesText(taken.transparent);
  // Refused folders are listed here but are not part of `taken.files`, so the lines below can
  // outnumber the files not taken.
  if (!taken.refused.empty()) {
    text += "\n\nNot taken:";
    const std::size_t shown = std::min(taken.refused.size(), maxRefusals);
    for (std::size_t i = 0; i < shown; ++i) text += "\n" + taken.refused[i].name + ": " + taken.refused[i].reason;
    // With 12 refusals and a limit of 10 this says "and 2 more"; passing the number of refusals as
    // the limit leaves the line out.
    if (taken.refused.size() > shown) text += "\nand " + std::to_string(taken.refused.size() - shown) + " more";
  }
  return text;
}

std::string TransparentPicturesText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " picture has" : " pictures have") +
         " transparent parts: in the game they come out black.";
}

Result<PictureFile> ReadPackageTexture(FileSystem& fs, const std::string& path) {
  auto size = fs.FileSize(path);
  if (!size) return MakeError(NotPackageReason(size.error().message));
  // The size is asked for before the read, so an oversized file is not loaded into memory just to
  // be refused. A file of exactly the limit still passes.
  if (*size > kMaxPackageFileBytes)
    return MakeError(NotPackageReason("more than " + std::to_string(kMaxPackageFileBytes) + " bytes"));
  auto bytes = fs.ReadFile(path);
  if (!bytes) return MakeError(NotPackageReason(bytes.error().message));
  auto package = PictureOfPackage(*bytes);
  if (!package) return MakeError(NotPackageReason(package.error().message));
  return PictureFile{std::move(package->png), package->picture};
}

Status StoreBootTexture(FileSystem& fs, const GameFiles& files, const std::string& boot, ByteSpan bytes) {
  // The texture is a plain file whatever the picked file's attributes: a
  // read-only one would refuse the next pick, a hidden one the import.
  // Written whole beside it first, so a failed write keeps the old one.
  const std::string texture = files.TexturePath(boot);
  Status stored = fs.MakePlainFile(texture);
  // Runs only when the texture could be made a plain file; otherwise that first failure is
  // returned and nothing is written.
  if (stored) stored = ReplaceFile(fs, texture, bytes);
  return stored;
}

Result<PictureFile> ReadBootTexture(FileSystem& fs, const std::string& path, TextureFileKind kind, int width,
                                    int height) {
  const auto rightSize = [&](const Picture& picture) { return picture.width == width && picture.height == height; };
  // Anything but Package is read as a picture, so the caller must sort out files of kind Other
  // beforehand, as TakeFiles does.
  if (kind != TextureFileKind::Package) {
    // Read once, decoded as the packer decodes it: what the slot shows is
    // what the import takes.
    auto file = ReadPictureFile(fs, path);
    if (file && rightSize(*file->picture)) return file;
    if (file) return MakeError(DimensionText(width, height));
    switch (file.error().kind) {
      case ErrorKind::NotFound: return MakeError(ErrorKind::NotFound, kNotFoundReason);
      case ErrorKind::WrongPictureKind: return MakeError(ErrorKind::WrongPictureKind, kNotPngOrBmpReason);
      // A picture beyond the decoder's limits gets the same words as one of the wrong size, but
      // its error kind is kept for the caller.
      case ErrorKind::PictureOutOfLimits: return MakeError(ErrorKind::PictureOutOfLimits, DimensionText(width, height));
      default: return file.error();  // damaged or unreadable: the reader's own words
    }
  }
  auto package = ReadPackageTexture(fs, path);
  if (package && !rightSize(*package->picture)) return MakeError(DimensionText(width, height));
  return package;
}

// A path with a trailing separator other than a drive's root has an empty last name and counts as
// no folder, so TakeFiles trims separators before asking.
bool IsFolder(FileSystem& fs, const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  const std::string name = BaseName(path);
  if (cut == std::string::npos) return false;
  // For "D:\" the cut is at 2, the size is 3 and the character before the cut is ":". A lone "\"
  // has its cut at 0 and is refused before path[cut - 1] could reach outside the text.
  if (name.empty()) return path.size() == cut + 1 && cut > 0 && path[cut - 1] == ':';  // a drive's root
  for (const DirEntry& entry : fs.List(path.substr(0, cut), name))
    if (entry.isFolder) return true;
  return false;
}

namespace {

struct FileToTake {
  std::string path;
  std::string name;
  std::optional<std::string> boot;  // given, whatever the name
};

}  // namespace

bool IsSystemsOwnFile(std::string_view fileName) {
  const std::string name = AsciiLowerText(fileName);
  return name == "desktop.ini" || name == "thumbs.db" || name == ".ds_store";
}

TakenFiles TakeFiles(FileSystem& fs, const GameFiles& files, const std::vector<IntakeItem>& items,
                     const IntakeRules& rules) {
  TakenFiles taken;
  std::vector<FileToTake> forBoots, byName;
  std::size_t folders = 0;  // refused, and not counted among the files
  for (const IntakeItem& item : items) {
    std::string path = item.path;
    // "D:\pack\" becomes "D:\pack", but the separator after a colon stays, because "D:" would no
    // longer be the drive's root.
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') && path[path.size() - 2] != ':')
      path.pop_back();
    // A drive's root has no last name, so the whole path stands in for it in messages.
    const std::string name = BaseName(path).empty() ? path : BaseName(path);
    if (item.boot || !IsFolder(fs, path)) {
      // A file, whatever its attributes; a missing path is none.
      if (!fs.FileSize(path))
        taken.refused.push_back({name, kNotFoundReason, path});
      else
        (item.boot ? forBoots : byName).push_back({path, name, item.boot});
      continue;
    }
    for (const DirEntry& entry : fs.List(path, "*")) {
      if (entry.isFolder) {
        taken.refused.push_back({entry.name, kFolderInFolderReason, InFolder(path, entry.name)});
        ++folders;
      } else if (!IsSystemsOwnFile(entry.name)) {
        byName.push_back({InFolder(path, entry.name), entry.name, std::nullopt});
      }
    }
  }
  // In the order of their names, so that which of two files for one boot
  // is taken does not hang on the order of a folder's listing.
  std::stable_sort(byName.begin(), byName.end(),
                   [](const FileToTake& a, const FileToTake& b) { return AnsiLessNoCase(a.name, b.name); });
  // Must be counted here: `refused` so far holds just missing paths and inner folders, and
  // `forBoots` is moved from on the next line. With 11 files in a folder, one inner folder and one
  // missing path this is 0 + 11 + 2 - 1 = 12.
  taken.files = forBoots.size() + byName.size() + taken.refused.size() - folders;
  std::vector<FileToTake> all = std::move(forBoots);
  all.insert(all.end(), byName.begin(), byName.end());

  std::set<std::string> listed(rules.listed.begin(), rules.listed.end());
  // Filled only after a texture was stored, so a file that fails its checks does not claim the
  // boot: if 175.png has the wrong size, t20__175.fsh can still supply boot 175.
  std::map<std::string, std::string> fileOfBoot;
  for (const FileToTake& file : all) {
    const auto refuse = [&](std::string reason) { taken.refused.push_back({file.name, std::move(reason), file.path}); };
    TextureFileKind kind = KindOfFileName(file.name);
    // A file for a given boot is read as a picture unless it is named as a
    // package, as a file picked in the open dialog.
    if (file.boot && kind == TextureFileKind::Other) kind = TextureFileKind::Picture;
    if (kind == TextureFileKind::Other) {
      refuse(kNotTextureFileReason);
      continue;
    }
    const std::optional<std::string> boot = file.boot ? file.boot : BootOfFileName(file.name);
    if (!boot) {
      refuse(kNoBootInNameReason);
      continue;
    }
    if (auto other = fileOfBoot.find(*boot); other != fileOfBoot.end()) {
      refuse(SameBootReason(*boot, other->second));
      continue;
    }
    const bool isNew = listed.count(*boot) == 0;
    // `added` grows only with stored textures, so a refused file does not use up the limit, and
    // boots already listed pass whatever the limit is.
    if (isNew && rules.maxNewBoots && taken.added.size() >= *rules.maxNewBoots) {
      refuse(TooManyNewBootsReason(*rules.maxNewBoots));
      continue;
    }
    auto texture = ReadBootTexture(fs, file.path, kind, rules.width, rules.height);
    if (!texture) {
      refuse(texture.error().message);
      continue;
    }
    // Stored at once, one by one: when a later file fails, the textures stored before it remain.
    if (Status stored = StoreBootTexture(fs, files, *boot, texture->bytes); !stored) {
      refuse("not saved: " + stored.error().message);
      continue;
    }
    fileOfBoot[*boot] = file.name;
    taken.boots.push_back(*boot);
    // Pushed together with `boots`, so the same index in both lists means the same texture.
    taken.sources.push_back(file.path);
    if (HasTransparency(*texture->picture)) ++taken.transparent;
    if (isNew) {
      taken.added.push_back(*boot);
      listed.insert(*boot);
    }
  }
  return taken;
}

}  // namespace tarvex
