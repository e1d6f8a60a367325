/*
 * Draws the program icon by calculation, a ball on a rounded square, and packs it as an ICO file
 * in memory. At decides the colour of a single point, ProgramIconPixels averages such points into
 * 0xAARRGGBB pixels, IconImage wraps the pixels as a bitmap, and ProgramIconFile puts a directory
 * in front of the images. The shapes scale with the size, while the border, ring and seams stay
 * about one pixel wide. No state is kept between calls.
 */
#include "app/program_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

namespace {

// Channels run from 0 to 255, held as doubles so that samples can be summed before rounding.
struct Colour {
  double r, g, b;
};
constexpr Colour kInk{16, 20, 27};
constexpr Colour kSurface{30, 36, 46};
constexpr Colour kLime{200, 255, 0};
constexpr Colour kBall{240, 244, 248};

// Signed distance from (x, y) to a box of half size (hx, hy) around the
// origin whose corners are rounded by r; negative inside.
double RoundedBoxDistance(double x, double y, double hx, double hy, double r) {
  // Folds the point into one quadrant and measures it from the centre of that corner's arc. For a
  // 32 pixel icon the middle gives -16 and the corner (0, 0) about 2.2, which is outside.
  const double qx = std::abs(x) - (hx - r), qy = std::abs(y) - (hy - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

// Distance from (x, y) to the segment a-b.
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // t is the nearest point's place along the segment, clamped to its ends. The ends must differ,
  // or this divides by zero.
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Even-odd rule: each edge crossed to the right of the point flips the result. An edge must have
// its ends on different sides of y, so level edges are skipped and the division cannot be by zero.
bool InsidePolygon(double x, double y, const std::array<std::array<double, 2>, 5>& p) {
  bool inside = false;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i][1] > y) != (p[j][1] > y) &&
        x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
      inside = !inside;
  return inside;
}

// The colour and coverage of one sample point of the icon.
struct Sample {
  Colour colour;
  bool covered;
};

// The tests run from the outside inwards, and each relies on the earlier ones having returned.
// Coordinates are in pixels, with y growing downwards.
Sample At(double x, double y, double size) {
  const double c = size / 2;
  const double box = RoundedBoxDistance(x - c, y - c, c, c, size / 6);
  if (box > 0) return {{0, 0, 0}, false};
  const double radius = size * 5 / 16;
  const double fromCentre = std::hypot(x - c, y - c);
  if (fromCentre > radius) return {box > -1 ? kLime : kSurface, true};
  if (fromCentre > radius - 1) return {kInk, true};
  // A pentagon patch in the middle and a seam from each corner outwards.
  static const double kCos[5] = {0.0, 0.951, 0.588, -0.588, -0.951};
  // Together with kCos, five directions 72 degrees apart, starting straight up.
  static const double kSin[5] = {-1.0, -0.309, 0.809, 0.809, -0.309};
  // At size 32 the ball's radius is 10 and the patch corners lie 4 from its centre.
  const double k = radius * 2 / 5;
  std::array<std::array<double, 2>, 5> patch{};
  for (int i = 0; i < 5; ++i) patch[static_cast<std::size_t>(i)] = {c + kCos[i] * k, c + kSin[i] * k};
  if (InsidePolygon(x, y, patch)) return {kInk, true};
  for (int i = 0; i < 5; ++i)
    if (SegmentDistance(x, y, c + kCos[i] * k, c + kSin[i] * k, c + kCos[i] * radius, c + kSin[i] * radius) < 0.5)
      return {kInk, true};
  return {kBall, true};
}

// Low byte first, as the icon format needs whatever the build machine's byte order.
void U16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void U32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One icon image: a BITMAPINFOHEADER of double height, the colour rows
// from the bottom up, then an all-zero AND mask (the alpha does the work).
std::vector<std::uint8_t> IconImage(int size) {
  const std::vector<std::uint32_t> pixels = ProgramIconPixels(size);
  std::vector<std::uint8_t> out;
  U32(out, 40);
  U32(out, static_cast<std::uint32_t>(size));
  U32(out, static_cast<std::uint32_t>(size * 2));
  U16(out, 1);
  U16(out, 32);
  // The remaining 24 bytes of the 40 byte header; zero compression means plain pixels.
  for (int i = 0; i < 6; ++i) U32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) U32(out, pixels[static_cast<std::size_t>(y * size + x)]);
  // Mask rows hold one bit a pixel, padded to 4 bytes: 16 and 32 pixels both take 4, 48 would take
  // 8.
  const int maskRow = ((size + 31) / 32) * 4;
  out.insert(out.end(), static_cast<std::size_t>(maskRow * size), 0);
  return out;
}

}  // namespace

std::vector<std::uint32_t> ProgramIconPixels(int size) {
  // 4 x 4 samples a pixel, averaged with premultiplied colour.
  constexpr int kSamples = 4;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the middle of their sub-squares, at 0.125, 0.375, 0.625 and 0.875 of
          // the pixel.
          const Sample s = At(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples, size);
          if (!s.covered) continue;
          r += s.colour.r, g += s.colour.g, b += s.colour.b, a += 1;
        }
      std::uint32_t& p = pixels[static_cast<std::size_t>(y * size + x)];
      // An uncovered pixel stays 0, fully transparent, and the division by a below is avoided.
      if (a == 0) continue;
      // Divides by the covered samples, not by 16, so edge pixels keep their full colour and alpha
      // alone carries the coverage: 8 of 16 covered gives alpha 128.
      auto channel = [&](double sum) { return static_cast<std::uint32_t>(std::lround(sum / a)); };
      const auto alpha = static_cast<std::uint32_t>(std::lround(a * 255 / (kSamples * kSamples)));
      p = alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
  return pixels;
}

std::vector<std::uint8_t> ProgramIconFile() {
  const int sizes[] = {32, 16};
  std::vector<std::vector<std::uint8_t>> images;
  for (int s : sizes) images.push_back(IconImage(s));
  std::vector<std::uint8_t> file;
  U16(file, 0);
  U16(file, 1);  // icon
  U16(file, static_cast<unsigned>(images.size()));
  // The first image follows the 6 byte header and one 16 byte entry per image, at 38 for two. The
  // 32 pixel image takes 40 + 4096 + 128 = 4264 bytes, so the second starts at 4302.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Width and height have one byte each, so sizes must stay below 256 to be stored as they are.
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(0);
    file.push_back(0);
    U16(file, 1);
    U16(file, 32);
    U32(file, static_cast<std::uint32_t>(images[i].size()));
    U32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  // The images must follow in the order of their entries, or the offsets above point at the wrong
  // ones.
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  return file;
}

}  // namespace tarvex
