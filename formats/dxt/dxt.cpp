/*
 * Turns RGBA pixels into S3TC blocks and back. The picture functions walk the blocks row by row,
 * pass 16 pixels at a time through a 64-byte buffer and call the block coder of the chosen kind.
 * The decoders share one colour routine, and the DXT1 search measures its error through it too, so
 * a candidate is judged by the very colours DecodeDxt1Block gives.
 */
#include "formats/dxt/dxt.h"

#include <algorithm>
#include <cstring>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace tarvex {
namespace {

// Repeats each channel's top bits in the free low bits, so the full range is reached: red 31 gives
// 248 | 7 = 255, red 16 gives 128 | 4 = 132.
void Expand565(std::uint16_t c, std::uint8_t* rgb) {
  const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  rgb[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
  rgb[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
  rgb[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
}

// Colour block; `fourColours` forces the four-colour mode (DXT3).
void DecodeColourBlock(const std::uint8_t* in, std::uint8_t* rgba, bool fourColours) {
  const std::uint16_t c0 = static_cast<std::uint16_t>(in[0] | (in[1] << 8));
  const std::uint16_t c1 = static_cast<std::uint16_t>(in[2] | (in[3] << 8));
  std::uint8_t palette[4][4];
  Expand565(c0, palette[0]);
  Expand565(c1, palette[1]);
  palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
  for (int k = 0; k < 3; ++k) {
    // The order of the two raw 16-bit values selects the mode, so swapping the end colours also
    // changes what the indices mean.
    if (fourColours || c0 > c1) {
      palette[2][k] = static_cast<std::uint8_t>((2 * palette[0][k] + palette[1][k] + 1) / 3);
      palette[3][k] = static_cast<std::uint8_t>((palette[0][k] + 2 * palette[1][k] + 1) / 3);
    } else {
      palette[2][k] = static_cast<std::uint8_t>((palette[0][k] + palette[1][k]) / 2);
      palette[3][k] = 0;
    }
  }
  if (!fourColours && c0 <= c1) palette[3][3] = 0;  // transparent black
  for (int i = 0; i < 16; ++i) {
    // Each index byte holds one row, leftmost pixel in the lowest bits: pixel 6 comes from in[5],
    // shifted by 4.
    const int index = (in[4 + i / 4] >> (2 * (i % 4))) & 3;
    std::memcpy(rgba + 4 * i, palette[index], 4);
  }
}

struct Endpoints {
  int c[2][3];  // red 0-31, green 0-63, blue 0-31 of each end colour
};

// Channels must be in range: they are joined with OR, so a blue of 32 would set the lowest bit of
// green.
std::uint16_t Pack565(const int* c) { return static_cast<std::uint16_t>((c[0] << 11) | (c[1] << 5) | c[2]); }

void Unpack565(std::uint16_t v, int* c) { c[0] = (v >> 11) & 31, c[1] = (v >> 5) & 63, c[2] = v & 31; }

// Squared error of the block for end colours c0 and c1 in the order given
// (c0 > c1: four colours; otherwise three, never the transparent fourth),
// with each pixel on its nearest palette colour; the indices go to *indices.
int BlockError(const std::uint8_t* rgba, std::uint16_t c0, std::uint16_t c1, std::uint32_t* indices) {
  std::uint8_t palette[4][4];
  const std::uint8_t block[8] = {static_cast<std::uint8_t>(c0), static_cast<std::uint8_t>(c0 >> 8),
                                 static_cast<std::uint8_t>(c1), static_cast<std::uint8_t>(c1 >> 8), 0xE4, 0, 0, 0};
  std::uint8_t decoded[64];
  DecodeColourBlock(block, decoded, false);  // indices 0 1 2 3 give the palette
  for (int k = 0; k < 4; ++k) std::memcpy(palette[k], decoded + 4 * k, 4);
  const int colours = c0 > c1 ? 4 : 3;
  int total = 0;
  std::uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t* p = rgba + 4 * i;
    // The start value is above any pixel's error (at most 3 * 255 * 255 = 195075), so a colour is
    // always found; on a tie the lower index stays. Alpha plays no part.
    int best = 1 << 30, bestIndex = 0;
    for (int k = 0; k < colours; ++k) {
      const int dr = p[0] - palette[k][0], dg = p[1] - palette[k][1], db = p[2] - palette[k][2];
      const int e = dr * dr + dg * dg + db * db;
      if (e < best) best = e, bestIndex = k;
    }
    total += best;
    bits |= static_cast<std::uint32_t>(bestIndex) << (2 * i);
  }
  *indices = bits;
  return total;
}

// The better of the two orders of a pair of end colours.
int PairError(const std::uint8_t* rgba, const Endpoints& e, std::uint16_t* c0, std::uint16_t* c1, std::uint32_t* indices) {
  const std::uint16_t a = Pack565(e.c[0]), b = Pack565(e.c[1]);
  const std::uint16_t hi = std::max(a, b), lo = std::min(a, b);
  std::uint32_t i4 = 0, i3 = 0;
  // Equal end colours cannot select the four-colour mode, so that order gets an error no block
  // reaches and the other one wins.
  const int e4 = hi != lo ? BlockError(rgba, hi, lo, &i4) : 1 << 30;
  const int e3 = BlockError(rgba, lo, hi, &i3);
  if (e4 <= e3) {
    *c0 = hi, *c1 = lo, *indices = i4;
    return e4;
  }
  *c0 = lo, *c1 = hi, *indices = i3;
  return e3;
}

}  // namespace

// stb_dxt's block, then a search that nudges each channel of each end
// colour by one step while the block's error falls, in both palette modes.
void EncodeDxt1Block(const std::uint8_t* rgba, std::uint8_t* out8) {
  stb_compress_dxt_block(out8, rgba, 0, STB_DXT_HIGHQUAL);
  Endpoints e;
  // The order and indices stb_dxt chose are dropped here: PairError tries both orders and works
  // out the indices anew.
  Unpack565(static_cast<std::uint16_t>(out8[0] | (out8[1] << 8)), e.c[0]);
  Unpack565(static_cast<std::uint16_t>(out8[2] | (out8[3] << 8)), e.c[1]);
  std::uint16_t c0 = 0, c1 = 0;
  std::uint32_t indices = 0;
  int best = PairError(rgba, e, &c0, &c1, &indices);
  static const int kMax[3] = {31, 63, 31};
  // Each pass tries up to 12 single steps and keeps an improvement at once, so later trials start
  // from the better pair. The search ends at zero error, after a pass without gain, or after 16
  // passes, which bounds the time per block.
  for (int pass = 0; pass < 16 && best > 0; ++pass) {
    bool improved = false;
    for (int end = 0; end < 2; ++end)
      for (int ch = 0; ch < 3; ++ch)
        for (int delta : {-1, 1}) {
          Endpoints trial = e;
          trial.c[end][ch] += delta;
          if (trial.c[end][ch] < 0 || trial.c[end][ch] > kMax[ch]) continue;
          std::uint16_t t0, t1;
          std::uint32_t ti;
          const int err = PairError(rgba, trial, &t0, &t1, &ti);
          if (err < best) best = err, e = trial, c0 = t0, c1 = t1, indices = ti, improved = true;
        }
    if (!improved) break;
  }
  out8[0] = static_cast<std::uint8_t>(c0), out8[1] = static_cast<std::uint8_t>(c0 >> 8);
  out8[2] = static_cast<std::uint8_t>(c1), out8[3] = static_cast<std::uint8_t>(c1 >> 8);
  for (int k = 0; k < 4; ++k) out8[4 + k] = static_cast<std::uint8_t>(indices >> (8 * k));
}

void EncodeDxt3Block(const std::uint8_t* rgba, std::uint8_t* out16) {
  for (int i = 0; i < 8; ++i) {
    // Rounds 0-255 to 0-15: 128 gives 2047 / 255 = 8, which decodes to 8 * 17 = 136. The even
    // pixel takes the low four bits.
    const int a0 = (rgba[4 * (2 * i) + 3] * 15 + 127) / 255;
    const int a1 = (rgba[4 * (2 * i + 1) + 3] * 15 + 127) / 255;
    out16[i] = static_cast<std::uint8_t>(a0 | (a1 << 4));
  }
  stb_compress_dxt_block(out16 + 8, rgba, 0, STB_DXT_HIGHQUAL);
}

void DecodeDxt1Block(const std::uint8_t* in8, std::uint8_t* rgba) { DecodeColourBlock(in8, rgba, false); }

void DecodeDxt3Block(const std::uint8_t* in16, std::uint8_t* rgba) {
  // This sets every alpha byte to 255, so it must run before the loop that fills in the stored
  // alpha.
  DecodeColourBlock(in16 + 8, rgba, true);
  for (int i = 0; i < 16; ++i) {
    const int a = (in16[i / 2] >> (4 * (i % 2))) & 15;
    rgba[4 * i + 3] = static_cast<std::uint8_t>(a * 17);
  }
}

void EncodeDxt5Block(const std::uint8_t* rgba, std::uint8_t* out16) {
  // The argument 1 makes stb_dxt write 16 bytes, alpha first; with 0, as in the other encoders, it
  // writes just the 8 colour bytes.
  stb_compress_dxt_block(out16, rgba, 1, STB_DXT_HIGHQUAL);
}

void DecodeDxt5Block(const std::uint8_t* in16, std::uint8_t* rgba) {
  DecodeColourBlock(in16 + 8, rgba, true);
  const int a0 = in16[0], a1 = in16[1];
  int levels[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
  if (a0 > a1) {
    // Adding 3 rounds to the nearest: ends 255 and 0 give 1533 / 7 = 219 for i = 1.
    for (int i = 1; i < 7; ++i) levels[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
  } else {
    for (int i = 1; i < 5; ++i) levels[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
    levels[6] = 0, levels[7] = 255;
  }
  // Indices cross byte borders (pixel 2 takes bits 6 to 8), so the six bytes are first joined into
  // one number, lowest byte first.
  std::uint64_t indices = 0;
  for (int k = 0; k < 6; ++k) indices |= std::uint64_t{in16[2 + k]} << (8 * k);
  for (int i = 0; i < 16; ++i) rgba[4 * i + 3] = static_cast<std::uint8_t>(levels[(indices >> (3 * i)) & 7]);
}

Bytes EncodeDxt(const std::uint8_t* rgba, int width, int height, DxtKind kind) {
  const int blockBytes = DxtBlockBytes(kind);
  // Rounds up to whole blocks: a width of 5 gives 2. A width or height of zero gives an empty
  // result.
  const int bw = (width + 3) / 4, bh = (height + 3) / 4;
  Bytes out(static_cast<std::size_t>(bw) * bh * blockBytes);
  std::uint8_t block[64];
  std::uint8_t* dst = out.data();
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      for (int y = 0; y < 4; ++y) {
        const int sy = std::min(by * 4 + y, height - 1);
        for (int x = 0; x < 4; ++x) {
          const int sx = std::min(bx * 4 + x, width - 1);
          std::memcpy(block + 4 * (4 * y + x), rgba + 4 * (static_cast<std::size_t>(sy) * width + sx), 4);
        }
      }
      switch (kind) {
        case DxtKind::Dxt1: EncodeDxt1Block(block, dst); break;
        case DxtKind::Dxt3: EncodeDxt3Block(block, dst); break;
        case DxtKind::Dxt5: EncodeDxt5Block(block, dst); break;
      }
      dst += blockBytes;
    }
  }
  return out;
}

void DecodeDxt(const std::uint8_t* data, int width, int height, DxtKind kind, std::uint8_t* rgba) {
  const int blockBytes = DxtBlockBytes(kind);
  const int bw = (width + 3) / 4, bh = (height + 3) / 4;
  std::uint8_t block[64];
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      const std::uint8_t* src = data + (static_cast<std::size_t>(by) * bw + bx) * blockBytes;
      switch (kind) {
        case DxtKind::Dxt1: DecodeDxt1Block(src, block); break;
        case DxtKind::Dxt3: DecodeDxt3Block(src, block); break;
        case DxtKind::Dxt5: DecodeDxt5Block(src, block); break;
      }
      // The bounds drop the padding: at width 5 the second block writes one column. Without them
      // the surplus would land in the next row or past the end of the buffer.
      for (int y = 0; y < 4 && by * 4 + y < height; ++y)
        for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
          std::memcpy(rgba + 4 * (static_cast<std::size_t>(by * 4 + y) * width + bx * 4 + x), block + 4 * (4 * y + x), 4);
    }
  }
}

}  // namespace tarvex
