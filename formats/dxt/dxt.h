// DXT1, DXT3 and DXT5 (S3TC) block compression: 4 x 4 pixel blocks, two
// 16-bit RGB565 end colours and 2-bit indices (DXT1, 8 bytes), plus in
// front explicit 4-bit alpha (DXT3, 16 bytes) or two 8-bit end alphas and
// 3-bit indices (DXT5, 16 bytes). Encoding starts from the stb_dxt encoder
// in its high-quality mode; DXT1 blocks are then refined end colour by end
// colour, in both palette modes. Opaque pixels never get the transparent
// fourth colour of the three-colour mode.
#pragma once

#include <cstdint>

#include "base/bytes.h"

namespace tarvex {

enum class DxtKind { Dxt1, Dxt3, Dxt5 };

// 8 for DXT1, 16 for DXT3 and DXT5.
inline constexpr int DxtBlockBytes(DxtKind kind) { return kind == DxtKind::Dxt1 ? 8 : 16; }

// `rgba` holds 16 pixels of 4 bytes, row by row.
void EncodeDxt1Block(const std::uint8_t* rgba, std::uint8_t* out8);
void EncodeDxt3Block(const std::uint8_t* rgba, std::uint8_t* out16);
void DecodeDxt1Block(const std::uint8_t* in8, std::uint8_t* rgba);
void DecodeDxt3Block(const std::uint8_t* in16, std::uint8_t* rgba);
// The colours as DXT3's (always four colours); alpha from the eight-level
// palette when the first end alpha is above the second, else from six
// levels with 0 and 255, each level rounded to the nearest.
void EncodeDxt5Block(const std::uint8_t* rgba, std::uint8_t* out16);
void DecodeDxt5Block(const std::uint8_t* in16, std::uint8_t* rgba);

// A whole picture of any size; edge blocks repeat the last row and column.
Bytes EncodeDxt(const std::uint8_t* rgba, int width, int height, DxtKind kind);
// Decodes width x height pixels from data that holds every block (the
// caller checks the size: ((w+3)/4) * ((h+3)/4) * DxtBlockBytes(kind)).
void DecodeDxt(const std::uint8_t* data, int width, int height, DxtKind kind, std::uint8_t* rgba);

}  // namespace tarvex
