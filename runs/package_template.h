// The package template temp.btm and the packages an import makes of it:
// texture "clet" (256 x 256 DXT1) and, in a text attachment, the 8-byte
// name stamp each package gets at file offsets 32974 to 32981.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/fsh/boot_package.h"

namespace tarvex {

// Where the name stamp sits in a package, and the least template length
// that can take it.
inline constexpr std::size_t kStampOffset = 32974;
inline constexpr std::size_t kStampLength = 8;
inline constexpr std::size_t kMinTemplateSize = kStampOffset + kStampLength;  // 32982

// The eight stamp bytes of a package name: the character codes of its hash
// text's characters 1 to 7 and 10.
std::array<std::uint8_t, kStampLength> NameStamp(const std::string& packageName);

// Puts the stamp of `packageName` into `image` at kStampOffset. The image
// must be at least kMinTemplateSize bytes long.
void StampPackage(Bytes& image, const std::string& packageName);

// The template as the build writes it (tools/make_template_main.cpp).
Result<Bytes> BuildPackageTemplate();

}  // namespace tarvex
