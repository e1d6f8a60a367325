// The pixel formats of FSH textures: sizes, and encoding and decoding of a
// picture (with its mipmaps) in each format this program knows.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "formats/rgba_image.h"

namespace tarvex {

// The largest side of a texture this program writes.
inline constexpr int kFshMaxSide = 16384;

enum FshFormat : std::uint8_t {
  kFshDxt1 = 0x60,
  kFshDxt3 = 0x61,
  kFshDxt5 = 0x62,
  kFsh4444 = 0x6D,
  kFsh565 = 0x78,
  kFshIndexed8 = 0x7B,
  kFsh8888 = 0x7D,
  kFsh1555 = 0x7E,
  kFsh888 = 0x7F,
};

// "DXT1", "A8R8G8B8", ... or "format 0x.." for codes without a name.
std::string FshFormatName(std::uint8_t format);

// Bytes of pixel data for a picture with its mipmaps in `format`; 0 when the
// format is not one this program can encode or decode.
std::uint64_t FshPixelBytes(std::uint8_t format, int width, int height, int mipmaps);

// Pixel data of a picture and its mipmaps (each half the size of the one
// before) in `format`, which must be one FshPixelBytes knows.
Bytes EncodeFshPixels(std::uint8_t format, const RgbaImage& picture, int mipmaps);

// The full-size picture from pixel data of at least
// FshPixelBytes(format, width, height, 0) bytes.
RgbaImage DecodeFshPixels(std::uint8_t format, ByteSpan pixels, int width, int height);

}  // namespace tarvex
