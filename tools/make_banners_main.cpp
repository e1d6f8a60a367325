// Build step: the banner pictures of the drop-in folder, drawn here and
// written as JPEG.
//   make-banners LISTING FONT
// writes QUOR\_com\ (left strip, no links) and QUOR\_adv\ (right strip,
// linked to the home and community addresses of base/link_settings.h) as
// the folders _com and _adv beside LISTING, and LISTING itself, one
// "folder/name" per line. FONT is the TrueType font the words are set in.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "banners/banner_name.h"
#include "banners/banner_strip.h"
#include "base/bytes.h"
#include "base/link_settings.h"
#include "layout/game_files.h"
#include "platform/system_files.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// Channels run from 0 to 255 but stay fractional, so gradients and blends are rounded once, in
// Canvas::Bytes.
struct Colour {
  float r, g, b;
};

struct Banner {
  const char* folder;   // kLeftBannersName or kRightBannersName
  const char* text;     // field 3 of the name
  const char* address;  // the link, or ""
  // Each byte is drawn as one character, so the words have to be plain ASCII.
  const char* words;
  Colour top, bottom, accent, ink;
};

// The window's own colours: lime and amber on dark green and brown.
constexpr Colour kLime{200, 255, 0}, kAmber{255, 190, 0}, kWhite{240, 244, 236};
// The order here is the order of the lines in LISTING.
const Banner kBanners[] = {
    {kLeftBannersName, "boots", "", "Your own boots in FIFA 10", {28, 66, 30}, {10, 28, 12}, kLime, kWhite},
    {kLeftBannersName, "size", "", "Textures: 256 x 256 PNG or BMP", {28, 52, 72}, {10, 20, 30}, kLime, kWhite},
    {kLeftBannersName, "game", "", "Dimmed slots show the game's boots", {44, 48, 58}, {16, 18, 24}, kLime, kWhite},
    {kRightBannersName, "home", HomePageAddress, "Tarvex home: updates and the user guide  >", {86, 58, 4}, {30, 20, 0},
     kAmber, kAmber},
    {kRightBannersName, "community", CommunitySiteAddress, "Boot packs and help on the community site  >", {30, 62, 34},
     {10, 24, 12}, kLime, kLime},
};

// Pixels are kept row by row from the top, and later drawing covers or mixes with what is already
// there.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), rgb_(std::size_t(width) * height) {}

  void Gradient(Colour top, Colour bottom) {
    for (int y = 0; y < height_; ++y) {
      // Runs from 0 in the top row to 1 in the bottom one; a canvas of one row would divide by
      // zero without the check. Halfway down, a red of 28 at the top and 10 at the bottom gives
      // 19.
      const float t = height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0;
      for (int x = 0; x < width_; ++x)
        At(x, y) = {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
    }
  }
  // Thin diagonal streaks towards the right end, like a boot's stripes.
  void Streaks(Colour colour) {
    for (int y = 0; y < height_; ++y)
      for (int x = width_ * 2 / 3; x < width_; ++x) {
        // The sum stays the same two pixels further left on the next row, which makes the slant;
        // two of every 14 pixels are coloured.
        const int d = (x + 2 * y) % 14;
        // The strength grows from 0 at two thirds of the width to nearly 0.16 at the right edge.
        // With a width of 300, pixel (250, 1) has 252 % 14 = 0 and is mixed in at 0.16 * 50 / 100
        // = 0.08.
        if (d < 2) Blend(x, y, colour, 0.16f * static_cast<float>(x - width_ * 2 / 3) / static_cast<float>(width_ / 3));
      }
  }
  // x1 and y1 are just outside the rectangle, and the part beyond the canvas is cut off.
  void Rectangle(int x0, int y0, int x1, int y1, Colour colour) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) At(x, y) = colour;
  }
  void Blend(int x, int y, Colour colour, float alpha) {
    // Letters may reach over an edge of the canvas; those pixels are dropped here because At
    // checks nothing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Colour& p = At(x, y);
    p = {p.r + (colour.r - p.r) * alpha, p.g + (colour.g - p.g) * alpha, p.b + (colour.b - p.b) * alpha};
  }
  // Gives three bytes per pixel in the order red, green, blue with no padding between rows, the
  // layout that Jpeg passes to the encoder.
  std::vector<unsigned char> Bytes() const {
    std::vector<unsigned char> out;
    out.reserve(rgb_.size() * 3);
    for (const Colour& c : rgb_)
      for (float v : {c.r, c.g, c.b}) out.push_back(static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L)));
    return out;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // The caller keeps x and y inside the canvas. With a width of 300, pixel (5, 2) is element 605.
  Colour& At(int x, int y) { return rgb_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
  int width_, height_;
  std::vector<Colour> rgb_;
};

class Font {
 public:
  bool Load(const std::string& path) {
    auto data = SystemFiles().ReadFile(path);
    if (!data) return false;
    // The font info keeps a pointer into these bytes rather than a copy, so they are stored in the
    // member before stbtt_InitFont and must stay as long as the font is used.
    data_ = std::move(*data);
    return stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
  }

  // Adds up the same advances and kerning as Draw, so the measured width matches what is drawn; a
  // change to the spacing belongs in both.
  float Width(const std::string& text, float pixels) const {
    const float scale = stbtt_ScaleForPixelHeight(&info_, pixels);
    float x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      int advance = 0, bearing = 0;
      // Through unsigned char, since a plain char may be negative above 127 and would ask for a
      // wrong character.
      stbtt_GetCodepointHMetrics(&info_, static_cast<unsigned char>(text[i]), &advance, &bearing);
      x += static_cast<float>(advance) * scale;
      if (i + 1 < text.size())
        x += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info_, static_cast<unsigned char>(text[i]),
                                                                      static_cast<unsigned char>(text[i + 1])));
    }
    return x;
  }

  // Sets `text` with its left end at x and its letters centred on the
  // canvas' height.
  void Draw(Canvas& canvas, const std::string& text, float x, float pixels, Colour ink) const {
    const float scale = stbtt_ScaleForPixelHeight(&info_, pixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    // The descent is negative and y grows downwards. With a height of 60, a scaled ascent of 15
    // and descent of -5, the baseline is (60 + 10) / 2 = 35; the letters then span 20 to 40,
    // centred on 30.
    const float baseline = (static_cast<float>(canvas.height()) + static_cast<float>(ascent + descent) * scale) / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int c = static_cast<unsigned char>(text[i]);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // The fraction of a pixel goes to the rasteriser, so spacing is not rounded from letter to
      // letter: x = 9.75 draws at pixel 9 with a shift of 0.75.
      const float shift = x - std::floor(x);
      stbtt_GetCodepointBitmapBoxSubpixel(&info_, c, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
      const int w = x1 - x0, h = y1 - y0;
      // A blank has an empty box: nothing is drawn, but the advance below still applies.
      if (w > 0 && h > 0) {
        std::vector<unsigned char> glyph(std::size_t(w) * h);
        stbtt_MakeCodepointBitmapSubpixel(&info_, glyph.data(), w, h, w, scale, scale, shift, 0, c);
        // The box is relative to the pen position on the baseline, so y0 is negative for a letter
        // that rises above it.
        const int left = static_cast<int>(std::floor(x)) + x0, top = static_cast<int>(std::lround(baseline)) + y0;
        for (int gy = 0; gy < h; ++gy)
          for (int gx = 0; gx < w; ++gx)
            canvas.Blend(left + gx, top + gy, ink, glyph[std::size_t(gy) * w + gx] / 255.0f);
      }
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&info_, c, &advance, &bearing);
      x += static_cast<float>(advance) * scale;
      if (i + 1 < text.size())
        x += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info_, c, static_cast<unsigned char>(text[i + 1])));
    }
  }

 private:
  Bytes data_;
  stbtt_fontinfo info_{};
};

Bytes Jpeg(const Canvas& canvas) {
  Bytes out;
  const std::vector<unsigned char> rgb = canvas.Bytes();
  // The encoder hands over its output in pieces, each one appended to the result through the
  // context pointer.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<Bytes*>(context);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, canvas.width(), canvas.height(), 3, rgb.data(), 92);
  return out;
}

Canvas Draw(const Banner& banner, const StripGeometry& strip, const Font& font) {
  Canvas canvas(strip.width, strip.height);
  canvas.Gradient(banner.top, banner.bottom);
  canvas.Streaks(banner.accent);
  // The accent bar at the left edge goes over the gradient; the words start at 9, clear of it.
  canvas.Rectangle(0, 0, 3, strip.height, banner.accent);
  // The largest size from 13 pixels down at which the words fit.
  float pixels = 13;
  // The 14 pixels are the 9 left of the words and 5 kept free at the right. The search stops at
  // size 9 whether or not the words fit, and what still sticks out of the canvas is clipped by
  // Blend.
  const float room = static_cast<float>(strip.width - 14);
  while (pixels > 9 && font.Width(banner.words, pixels) > room) pixels -= 0.5f;
  font.Draw(canvas, banner.words, 9, pixels, banner.ink);
  return canvas;
}

int Run(const fs::path& listing, const std::string& fontPath) {
  Font font;
  // The comma operator prints the message and then makes 1 the returned value.
  if (!font.Load(fontPath)) return std::fprintf(stderr, "make-banners: cannot read the font %s\n", fontPath.c_str()), 1;
  const fs::path folder = listing.parent_path();
  std::string lines;
  for (const Banner& banner : kBanners) {
    // Compared as strings, since equal texts behind two char pointers need not share an address.
    const bool right = std::string(banner.folder) == kRightBannersName;
    const StripGeometry strip = right ? kRightStripGeometry : kLeftStripGeometry;
    // The strip's size, the text and the link all go into the file name, and a link that cannot be
    // carried there stops the build step.
    const auto name = BannerFileName(strip.width, strip.height, banner.text, banner.address);
    if (!name)
      return std::fprintf(stderr, "make-banners: the link %s cannot be carried in a banner's name\n", banner.address), 1;
    (void)SystemFiles().MakeFolders((folder / banner.folder).string());
    const fs::path path = folder / banner.folder / *name;
    if (Status s = ReplaceFile(SystemFiles(), path.string(), Jpeg(Draw(banner, strip, font))); !s)
      return std::fprintf(stderr, "make-banners: %s\n", s.error().message.c_str()), 1;
    lines += std::string(banner.folder) + "/" + *name + "\n";
  }
  // Written last, so a run that fails on a banner never gets to writing LISTING.
  if (Status s = ReplaceFile(SystemFiles(), listing.string(), Bytes(lines.begin(), lines.end())); !s)
    return std::fprintf(stderr, "make-banners: %s\n", s.error().message.c_str()), 1;
  return 0;
}

}  // namespace
}  // namespace tarvex

// Exits with 2 for wrong arguments, 1 when Run fails and 0 when all banners and the listing are
// written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-banners LISTING FONT\n");
    return 2;
  }
  return tarvex::Run(argv[1], argv[2]);
}
