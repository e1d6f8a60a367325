// Picture files for tests: the committed fixtures (formats/pictures/testdata/)
// and small pictures made on the spot.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "base/testing/fixture_files.h"
#include "formats/pictures/picture_codec.h"

namespace tarvex {

inline Bytes PictureFixture(const std::string& name) { return ReadFixture(TARVEX_PICTURE_TESTDATA, name); }

// Found by fuzzing: 56 bytes, a BMP (under a .png name) that declares
// 14337 x 8450 pixels; decoded, it filled half a gigabyte.
inline Bytes PictureBomb() { return PictureFixture("bomb.png"); }

// A PNG of width x height pixels, each `argb` (0xAARRGGBB); the bytes of
// `mark` go into the colour channels of the first pixels, so that pictures
// of one size differ.
inline Bytes TestPng(int width, int height, const std::string& mark = {}, std::uint32_t argb = 0xFF3366CC) {
  RgbaImage image{width, height, {}};
  image.rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int i = 0; i < width * height; ++i)
    image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                         static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
  for (std::size_t i = 0; i < mark.size() && i / 3 < image.rgba.size() / 4; ++i)
    image.rgba[i / 3 * 4 + i % 3] = static_cast<std::uint8_t>(mark[i]);
  return EncodePng(image);
}

// The file header and BITMAPINFOHEADER of a BMP whose pixels begin after
// `paletteBytes` bytes of palette.
inline Bytes BmpHead(int width, int height, int bits, std::uint32_t compression, std::uint32_t paletteBytes) {
  Bytes b(54 + paletteBytes);
  b[0] = 'B', b[1] = 'M';
  StoreU32LE(&b[10], 54 + paletteBytes);
  StoreU32LE(&b[14], 40);
  StoreU32LE(&b[18], static_cast<std::uint32_t>(width));
  StoreU32LE(&b[22], static_cast<std::uint32_t>(height));
  StoreU16LE(&b[26], 1);
  StoreU16LE(&b[28], static_cast<std::uint16_t>(bits));
  StoreU32LE(&b[30], compression);
  return b;
}

// A 24-bit BMP of one colour (0xRRGGBB).
inline Bytes TestBmp(int width, int height, std::uint32_t rgb) {
  Bytes b = BmpHead(width, height, 24, 0, 0);
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      b.insert(b.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb >> 16)});
    b.insert(b.end(), row - static_cast<std::size_t>(width) * 3, 0);
  }
  StoreU32LE(&b[2], static_cast<std::uint32_t>(b.size()));
  return b;
}

// An 8-bit run-length encoded BMP (compression 1), each row two runs of
// colours 0 and 1 of a two-colour palette: a valid picture that Windows
// shows but the packer's decoder does not read. `width` at most 510.
inline Bytes TestRleBmp(int width, int height) {
  Bytes b = BmpHead(width, height, 8, 1, 8);
  StoreU32LE(&b[46], 2);  // colours used
  const std::uint8_t palette[8] = {0x20, 0x40, 0xC0, 0, 0xC0, 0x40, 0x20, 0};
  std::copy(palette, palette + 8, b.begin() + 54);
  const int left = width / 2, right = width - left;
  for (int y = 0; y < height; ++y) {
    b.insert(b.end(), {static_cast<std::uint8_t>(left), 0, static_cast<std::uint8_t>(right), 1});
    b.insert(b.end(), {0, 0});  // end of the row
  }
  b.insert(b.end(), {0, 1});  // end of the picture
  StoreU32LE(&b[2], static_cast<std::uint32_t>(b.size()));
  StoreU32LE(&b[34], static_cast<std::uint32_t>(b.size() - 62));
  return b;
}

// The start of a baseline JPEG of width x height pixels, up to its frame
// header: what a picture saved as JPEG under a .png name begins with.
inline Bytes TestJpegHead(int width, int height) {
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  b.insert(b.end(), {0xFF, 0xC0, 0, 17, 8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
                     static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 3});
  b.insert(b.end(), 9, 0);
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

}  // namespace tarvex
