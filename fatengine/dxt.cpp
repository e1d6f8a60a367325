/*
 * Converts RGBA pixels to and from blocks of 4 by 4 pixels, 8 bytes each for DXT1 and 16 for DXT3.
 * EncodeDxt and DecodeDxt walk an image block by block, left to right and top to bottom, and pass
 * each one through a 64-byte buffer to the single-block functions. stb_dxt compresses the colours,
 * while decoding is worked out here. In both directions a `blockBytes` of 8 selects DXT1 and the
 * other branch handles DXT3, so callers must pass 8 or 16.
 */
#include "fatengine/dxt.h"

#include <algorithm>
#include <cstring>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace tarvex {
namespace {

// Repeats the top bits of each channel in the freed low bits, so the full range is reached: 31
// becomes 255, 0 stays 0 and 16 becomes 128 + 4 = 132.
void Expand565(std::uint16_t c, std::uint8_t* rgb) {
  const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  rgb[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
  rgb[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
  rgb[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
}

// Colour block; `fourColours` forces the four-colour mode (DXT3).
void DecodeColourBlock(const std::uint8_t* in, std::uint8_t* rgba, bool fourColours) {
  // Put together from single bytes, so neither the byte order of the machine nor the alignment of
  // `in` matters.
  const std::uint16_t c0 = static_cast<std::uint16_t>(in[0] | (in[1] << 8));
  const std::uint16_t c1 = static_cast<std::uint16_t>(in[2] | (in[3] << 8));
  std::uint8_t palette[4][4];
  Expand565(c0, palette[0]);
  Expand565(c1, palette[1]);
  palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
  for (int k = 0; k < 3; ++k) {
    // The order of the two stored colours selects the mode: c0 above c1 means two blends at
    // thirds, otherwise one midpoint and a black entry. DXT3 ignores the order, hence the flag.
    if (fourColours || c0 > c1) {
      // The added 1 rounds to the nearest value: ends of 255 and 0 give 511 / 3 = 170 here and 256
      // / 3 = 85 in the next entry.
      palette[2][k] = static_cast<std::uint8_t>((2 * palette[0][k] + palette[1][k] + 1) / 3);
      palette[3][k] = static_cast<std::uint8_t>((palette[0][k] + 2 * palette[1][k] + 1) / 3);
    } else {
      palette[2][k] = static_cast<std::uint8_t>((palette[0][k] + palette[1][k]) / 2);
      palette[3][k] = 0;
    }
  }
  if (!fourColours && c0 <= c1) palette[3][3] = 0;  // transparent black
  for (int i = 0; i < 16; ++i) {
    // One byte per row, two bits per pixel, the leftmost pixel in the lowest bits. Pixel 6 is the
    // third of the second row: byte in[5], shifted by 4.
    const int index = (in[4 + i / 4] >> (2 * (i % 4))) & 3;
    std::memcpy(rgba + 4 * i, palette[index], 4);
  }
}

}  // namespace

// The 0 asks stb_dxt for the colour block alone, so the alpha of the pixels is not stored.
void EncodeDxt1Block(const std::uint8_t* rgba, std::uint8_t* out8) {
  stb_compress_dxt_block(out8, rgba, 0, STB_DXT_HIGHQUAL);
}

void EncodeDxt3Block(const std::uint8_t* rgba, std::uint8_t* out16) {
  for (int i = 0; i < 8; ++i) {
    // Scales alpha from 0-255 to 0-15, rounded: 128 gives (1920 + 127) / 255 = 8. Two pixels share
    // a byte, the left one in the low half.
    const int a0 = (rgba[4 * (2 * i) + 3] * 15 + 127) / 255;
    const int a1 = (rgba[4 * (2 * i + 1) + 3] * 15 + 127) / 255;
    out16[i] = static_cast<std::uint8_t>(a0 | (a1 << 4));
  }
  stb_compress_dxt_block(out16 + 8, rgba, 0, STB_DXT_HIGHQUAL);
}

void DecodeDxt1Block(const std::uint8_t* in8, std::uint8_t* rgba) { DecodeColourBlock(in8, rgba, false); }

void DecodeDxt3Block(const std::uint8_t* in16, std::uint8_t* rgba) {
  // Must come before the alpha loop, because the colour decoder writes an alpha for each pixel,
  // which the loop then replaces.
  DecodeColourBlock(in16 + 8, rgba, true);
  for (int i = 0; i < 16; ++i) {
    const int a = (in16[i / 2] >> (4 * (i % 2))) & 15;
    // 17 is 255 / 15, so 0 and 15 map exactly to 0 and 255.
    rgba[4 * i + 3] = static_cast<std::uint8_t>(a * 17);
  }
}

Bytes EncodeDxt(const std::uint8_t* rgba, int width, int height, int blockBytes) {
  // Rounds up to whole blocks: a width of 5 needs two, a width of 0 none.
  const int bw = (width + 3) / 4, bh = (height + 3) / 4;
  Bytes out(static_cast<std::size_t>(bw) * bh * blockBytes);
  std::uint8_t block[64];
  std::uint8_t* dst = out.data();
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      for (int y = 0; y < 4; ++y) {
        // Past the edge the last row and column are repeated to fill the block. At a width of 5
        // the second block reads column 4 four times, so no foreign colour enters the compression.
        const int sy = std::min(by * 4 + y, height - 1);
        for (int x = 0; x < 4; ++x) {
          const int sx = std::min(bx * 4 + x, width - 1);
          std::memcpy(block + 4 * (4 * y + x), rgba + 4 * (static_cast<std::size_t>(sy) * width + sx), 4);
        }
      }
      if (blockBytes == 8) EncodeDxt1Block(block, dst);
      else EncodeDxt3Block(block, dst);
      dst += blockBytes;
    }
  }
  return out;
}

void DecodeDxt(const std::uint8_t* data, int width, int height, int blockBytes, std::uint8_t* rgba) {
  const int bw = (width + 3) / 4, bh = (height + 3) / 4;
  std::uint8_t block[64];
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      // `data` must hold bw * bh * blockBytes bytes, since its length is not passed in.
      const std::uint8_t* src = data + (static_cast<std::size_t>(by) * bw + bx) * blockBytes;
      if (blockBytes == 8) DecodeDxt1Block(src, block);
      else DecodeDxt3Block(src, block);
      // Pixels beyond the image are dropped, so `rgba` needs room for width * height pixels only.
      for (int y = 0; y < 4 && by * 4 + y < height; ++y)
        for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
          std::memcpy(rgba + 4 * (static_cast<std::size_t>(by * 4 + y) * width + bx * 4 + x), block + 4 * (4 * y + x), 4);
    }
  }
}

}  // namespace tarvex
