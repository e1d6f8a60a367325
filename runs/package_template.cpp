#include "runs/package_template.h"

#include "formats/fsh/fsh.h"
#include "index/name_hash.h"

namespace tarvex {

std::array<std::uint8_t, kStampLength> NameStamp(const std::string& packageName) {
  const std::string h = HashName(packageName);
  std::array<std::uint8_t, kStampLength> stamp{};
  for (std::size_t i = 0; i < 7; ++i) stamp[i] = static_cast<std::uint8_t>(h[i]);
  stamp[7] = static_cast<std::uint8_t>(h[9]);
  return stamp;
}

void StampPackage(Bytes& image, const std::string& packageName) {
  const auto stamp = NameStamp(packageName);
  for (std::size_t i = 0; i < kStampLength; ++i) image.at(kStampOffset + i) = stamp[i];
}

Result<Bytes> BuildPackageTemplate() {
  // A plain boot texture: dark blue to black, with light diagonal stripes.
  RgbaImage picture{256, 256, std::vector<std::uint8_t>(256 * 256 * 4)};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      std::uint8_t* p = &picture.rgba[4 * (y * 256 + x)];
      const bool stripe = ((x + y) / 16) % 4 == 0;
      p[0] = static_cast<std::uint8_t>(stripe ? 230 : 20 + y / 8);
      p[1] = static_cast<std::uint8_t>(stripe ? 230 : 30 + y / 6);
      p[2] = static_cast<std::uint8_t>(stripe ? 235 : 90 + y / 3);
      p[3] = 255;
    }
  // Header 16 + directory 8, padded to 32; entry header 16; pixels 32768;
  // the text attachment's 8-byte header at 32816 puts its text at 32824.
  constexpr std::size_t kTextStart = 32824;
  const std::string label = "Tarvex boot package; texture clet 256x256 DXT1. Name stamp:";
  std::string text = label + std::string(kStampOffset - kTextStart - label.size(), ' ');
  text += "00000000";  // the stamp each package gets
  text += "\r\n";
  text.resize(168, ' ');  // the file ends on a 16-byte boundary
  auto file = WriteFsh("G264", {{"clet", kFshDxt1, picture, 0, {text}}});
  if (!file) return file.error();
  if (file->size() < kStampOffset + kStampLength) return MakeError("package template too short for the name stamp");
  return file;
}

}  // namespace tarvex
