/*
 * Converts between 8-bit RGBA and the pixel formats of FSH textures. A format is either DXT, which
 * goes to the DXT coder, or raw, which is packed here pixel by pixel; DxtOf decides which.
 * FshPixelBytes and EncodeFshPixels walk the same levels, largest first, and must agree on their
 * sizes, because the container checks one against the other.
 */
#include "formats/fsh/fsh_pixels.h"

#include <algorithm>
#include <optional>

#include "formats/dxt/dxt.h"

namespace tarvex {
namespace {

// The 0 for other formats also covers the DXT and 8-bit indexed ones. FshPixelBytes therefore asks
// DxtOf as well before it calls a format unknown.
int BytesPerPixel(std::uint8_t format) {
  switch (format) {
    case kFsh8888: return 4;
    case kFsh888: return 3;
    case kFsh565:
    case kFsh1555:
    case kFsh4444: return 2;
    default: return 0;
  }
}

std::optional<DxtKind> DxtOf(std::uint8_t format) {
  switch (format) {
    case kFshDxt1: return DxtKind::Dxt1;
    case kFshDxt3: return DxtKind::Dxt3;
    case kFshDxt5: return DxtKind::Dxt5;
    default: return std::nullopt;
  }
}

std::uint64_t LevelBytes(std::uint8_t format, int width, int height) {
  // Sides round up to whole 4 x 4 blocks: a 5 x 5 picture in DXT1 takes 2 x 2 blocks of 8 bytes,
  // 32 in all.
  if (const auto dxt = DxtOf(format))
    return std::uint64_t((width + 3) / 4) * ((height + 3) / 4) * DxtBlockBytes(*dxt);
  return std::uint64_t(width) * height * BytesPerPixel(format);
}

// Half-size picture, each pixel the average of up to four.
RgbaImage HalfSize(const RgbaImage& src) {
  RgbaImage dst;
  dst.width = std::max(1, src.width / 2);
  dst.height = std::max(1, src.height / 2);
  dst.rgba.resize(std::size_t(dst.width) * dst.height * 4);
  for (int y = 0; y < dst.height; ++y) {
    for (int x = 0; x < dst.width; ++x) {
      // The clamps matter when a side is already 1: both samples then fall on the same pixel. For
      // an odd side such as 5 the result is 2 wide, and the last source column is not sampled.
      const int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
      const int y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
      for (int k = 0; k < 4; ++k) {
        auto at = [&](int sx, int sy) { return src.rgba[4 * (std::size_t(sy) * src.width + sx) + k]; };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        dst.rgba[4 * (std::size_t(y) * dst.width + x) + k] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return dst;
}

void EncodeRaw(std::uint8_t format, const RgbaImage& img, Bytes& out) {
  const std::size_t n = std::size_t(img.width) * img.height;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = &img.rgba[4 * i];
    const unsigned r = p[0], g = p[1], b = p[2], a = p[3];
    std::uint16_t v = 0;
    switch (format) {
      // `continue` goes on to the next pixel and so skips the two 16-bit pushes after the switch.
      case kFsh8888: out.insert(out.end(), {p[2], p[1], p[0], p[3]}); continue;
      case kFsh888: out.insert(out.end(), {p[2], p[1], p[0]}); continue;
      // Adding 127 before the division rounds to the nearest step: 128 gives (128 * 31 + 127) /
      // 255 = 16, where plain division would give 15.
      case kFsh565: v = static_cast<std::uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255)); break;
      case kFsh1555:
        v = static_cast<std::uint16_t>((a >= 128 ? 0x8000 : 0) | ((r * 31 + 127) / 255) << 10 | ((g * 31 + 127) / 255) << 5 |
                                       ((b * 31 + 127) / 255));
        break;
      case kFsh4444:
        v = static_cast<std::uint16_t>(((a * 15 + 127) / 255) << 12 | ((r * 15 + 127) / 255) << 8 | ((g * 15 + 127) / 255) << 4 |
                                       ((b * 15 + 127) / 255));
        break;
      default: break;
    }
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
}

void DecodeRaw(std::uint8_t format, const std::uint8_t* in, RgbaImage& img) {
  const std::size_t n = std::size_t(img.width) * img.height;
  // Rounds to nearest and maps 0 to 0 and max to 255. A 5-bit 16 gives (16 * 255 + 15) / 31 = 132;
  // a 4-bit value comes out as exactly 17 times itself.
  auto scale = [](unsigned v, unsigned max) { return static_cast<std::uint8_t>((v * 255 + max / 2) / max); };
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t* p = &img.rgba[4 * i];
    if (format == kFsh8888) {
      const std::uint8_t* s = in + 4 * i;
      p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = s[3];
      continue;
    }
    if (format == kFsh888) {
      const std::uint8_t* s = in + 3 * i;
      p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = 255;
      continue;
    }
    const unsigned v = in[2 * i] | (in[2 * i + 1] << 8);
    if (format == kFsh565) {
      p[0] = scale(v >> 11, 31), p[1] = scale((v >> 5) & 63, 63), p[2] = scale(v & 31, 31), p[3] = 255;
    } else if (format == kFsh1555) {
      p[0] = scale((v >> 10) & 31, 31), p[1] = scale((v >> 5) & 31, 31), p[2] = scale(v & 31, 31);
      p[3] = (v & 0x8000) ? 255 : 0;
    } else {  // 4444
      p[0] = scale((v >> 8) & 15, 15), p[1] = scale((v >> 4) & 15, 15), p[2] = scale(v & 15, 15);
      p[3] = scale(v >> 12, 15);
    }
  }
}

}  // namespace

Bytes EncodeFshPixels(std::uint8_t format, const RgbaImage& picture, int mipmaps) {
  Bytes out;
  RgbaImage level = picture;
  for (int i = 0; i <= mipmaps; ++i) {
    // Each level is made from the one before, not from the full picture, so the levels must be
    // built in this order.
    if (i > 0) level = HalfSize(level);
    if (const auto dxt = DxtOf(format)) {
      Bytes b = EncodeDxt(level.rgba.data(), level.width, level.height, *dxt);
      out.insert(out.end(), b.begin(), b.end());
    } else {
      EncodeRaw(format, level, out);
    }
  }
  return out;
}

std::string FshFormatName(std::uint8_t format) {
  switch (format) {
    case kFshDxt1: return "DXT1";
    case kFshDxt3: return "DXT3";
    case kFshDxt5: return "DXT5";
    case kFsh4444: return "A4R4G4B4";
    case kFsh565: return "R5G6B5";
    case kFshIndexed8: return "8-bit indexed";
    case kFsh8888: return "A8R8G8B8";
    case kFsh1555: return "A1R5G5B5";
    case kFsh888: return "R8G8B8";
    default: return "format " + HexOffset(format);
  }
}

std::uint64_t FshPixelBytes(std::uint8_t format, int width, int height, int mipmaps) {
  if (!DxtOf(format) && !BytesPerPixel(format)) return 0;
  std::uint64_t total = 0;
  // A side never drops below 1, and a small DXT level still takes a whole block. A 16 x 16 DXT1
  // picture with 4 mipmaps needs 128 + 32 + 8 + 8 + 8 = 184 bytes.
  for (int i = 0; i <= mipmaps; ++i)
    total += LevelBytes(format, std::max(1, width >> i), std::max(1, height >> i));
  return total;
}

RgbaImage DecodeFshPixels(std::uint8_t format, ByteSpan pixels, int width, int height) {
  RgbaImage img;
  img.width = width;
  img.height = height;
  img.rgba.resize(std::size_t(width) * height * 4);
  if (const auto dxt = DxtOf(format)) DecodeDxt(pixels.data(), width, height, *dxt, img.rgba.data());
  else DecodeRaw(format, pixels.data(), img);
  return img;
}

}  // namespace tarvex
