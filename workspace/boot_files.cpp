#include "workspace/boot_files.h"

#include "workspace/workspace.h"

namespace tarvex {

namespace {

constexpr std::size_t kMaxBootDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> BootOfFileName(std::string_view path) {
  std::string_view name = path.substr(path.find_last_of("\\/") + 1);
  if (const auto dot = name.find_last_of('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  std::size_t digits = name.size();
  while (digits > 0 && IsDigit(name[digits - 1])) --digits;
  if (digits == name.size()) return std::nullopt;
  std::string_view number = name.substr(digits);
  while (number.size() > 1 && number[0] == '0') number.remove_prefix(1);
  if (number.size() > kMaxBootDigits) return std::nullopt;
  const bool negative = digits > 0 && name[digits - 1] == '-' &&
                        (digits == 1 || name[digits - 2] == '_' || name[digits - 2] == ' ') && number != "0";
  return (negative ? "-" : "") + std::string(number);
}

Result<PictureFile> ReadBootPicture(FileSystem& fs, const std::string& picturePath, int width, int height) {
  auto file = ReadPictureFile(fs, picturePath);
  if (!file) return file.error();
  if (file->picture->width != width || file->picture->height != height)
    return MakeError(picturePath + ": " + std::to_string(file->picture->width) + " x " +
                     std::to_string(file->picture->height) + " pixels. " + DimensionText(width, height));
  return file;
}

Status StoreBootTexture(FileSystem& fs, const GameFiles& files, const std::string& boot, const PictureFile& picture) {
  const std::string texture = files.TexturePath(boot);
  Status stored = fs.MakePlainFile(texture);
  if (stored) stored = ReplaceFile(fs, texture, picture.bytes);
  return stored;
}

}  // namespace tarvex
