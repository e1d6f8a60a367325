// DXT1 and DXT3 (S3TC) block compression: 4 x 4 pixel blocks, two 16-bit
// RGB565 end colours and 2-bit indices (DXT1, 8 bytes), plus explicit 4-bit
// alpha in front (DXT3, 16 bytes). Encoding starts from the stb_dxt encoder
// in its high-quality mode; DXT1 blocks are then refined end colour by end
// colour, in both palette modes. Opaque pixels never get the transparent
// fourth colour of the three-colour mode.
#pragma once

#include <cstdint>

#include "base/bytes.h"

namespace tarvex {

// `rgba` holds 16 pixels of 4 bytes, row by row.
void EncodeDxt1Block(const std::uint8_t* rgba, std::uint8_t* out8);
void EncodeDxt3Block(const std::uint8_t* rgba, std::uint8_t* out16);
void DecodeDxt1Block(const std::uint8_t* in8, std::uint8_t* rgba);
void DecodeDxt3Block(const std::uint8_t* in16, std::uint8_t* rgba);

// A whole picture of any size; edge blocks repeat the last row and column.
// `blockBytes` is 8 for DXT1 and 16 for DXT3.
Bytes EncodeDxt(const std::uint8_t* rgba, int width, int height, int blockBytes);
// Decodes width x height pixels from data that holds every block (the
// caller checks the size: ((w+3)/4) * ((h+3)/4) * blockBytes).
void DecodeDxt(const std::uint8_t* data, int width, int height, int blockBytes, std::uint8_t* rgba);

}  // namespace tarvex
