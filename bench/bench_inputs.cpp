/*
 * Makes synthetic inputs: four computed pictures, packages, one mebibyte of mixed data, and a
 * large archive that is mostly a hole. The pictures come from noise and formulas evaluated pixel
 * by pixel; the first also goes to the package code, and the mixed data encodes ones picked at
 * random. Random numbers start from fixed seeds, so one build gets the same pictures and mixed
 * data on every run. WriteSparseArchive puts its result on disk and aborts the program when a step
 * fails.
 */
#include "bench/bench_inputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "formats/big/big_builder.h"
#include "formats/dxt/dxt.h"
#include "package_tools/package_tools.h"
#include "runs/package_template.h"
#include "platform/system_files.h"

namespace tarvex::bench {
namespace {

// Smooth value noise with octaves, in [0, 1].
class Noise {
 public:
  explicit Noise(unsigned seed) {
    std::mt19937 rng(seed);
    for (auto& v : lattice_) v = static_cast<float>(rng() % 1000) / 999.0f;
  }
  // Adds five layers, each about twice as fine and half as strong as the one before. The
  // amplitudes sum to 0.96875, and dividing by that sum keeps the result in [0, 1].
  float At(float x, float y) const {
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int octave = 0; octave < 5; ++octave) {
      sum += amplitude * Smooth(x, y);
      total += amplitude;
      x *= 2.03f, y *= 2.03f, amplitude *= 0.5f;
    }
    return sum / total;
  }

 private:
  float Value(int x, int y) const { return lattice_[((x * 73856093) ^ (y * 19349663)) & 4095]; }
  float Smooth(float x, float y) const {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // This curve is flat at 0 and 1, so neighbouring cells meet without a crease; 0.25 becomes
    // 0.15625 and 0.5 stays 0.5.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Value(x0, y0) + sx * (Value(x0 + 1, y0) - Value(x0, y0));
    const float b = Value(x0, y0 + 1) + sx * (Value(x0 + 1, y0 + 1) - Value(x0, y0 + 1));
    return a + sy * (b - a);
  }
  // The mask 4095 in Value is this size less one; change the two together and keep the size a
  // power of two.
  float lattice_[4096];
};

// Converting a float outside the byte's range is undefined, so the clamp comes first. The formulas
// do overshoot: the logo's red passes 255 on the lower part of its ring.
std::uint8_t Clamp(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// `pixel` gets x, y and three floats to fill with red, green and blue on a scale of 0 to 255;
// alpha is always opaque. Pixel (3, 2) starts at byte 4 * (2 * 256 + 3) = 2060.
template <class F>
RgbaImage Draw(F pixel) {
  RgbaImage img{256, 256, std::vector<std::uint8_t>(256 * 256 * 4)};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      float rgb[3];
      pixel(x, y, rgb);
      std::uint8_t* p = &img.rgba[4 * (y * 256 + x)];
      p[0] = Clamp(rgb[0]), p[1] = Clamp(rgb[1]), p[2] = Clamp(rgb[2]), p[3] = 255;
    }
  return img;
}

}  // namespace

std::vector<NamedPicture> Pictures() {
  const Noise n1(1), n2(2), n3(3);
  std::vector<NamedPicture> out;
  out.push_back({"leather", Draw([&](int x, int y, float* c) {
                   const float v = n1.At(x / 9.0f, y / 9.0f), grain = n2.At(x / 2.0f, y / 2.0f);
                   c[0] = 90 + 110 * v + 30 * grain, c[1] = 45 + 60 * v + 20 * grain, c[2] = 20 + 30 * v + 10 * grain;
                 })});
  out.push_back({"stripes", Draw([&](int x, int y, float* c) {
                   const float t = std::sin((x + 0.6f * y) / 10.0f);
                   // A logistic curve turns the sine into a stripe: t = 1 gives about 0.998, t = 0
                   // gives 0.5 and t = -1 about 0.002.
                   const float edge = 1 / (1 + std::exp(-6 * t));  // soft edges
                   const float shade = 0.75f + 0.25f * n3.At(x / 30.0f, y / 30.0f);
                   c[0] = shade * (230 * edge + 20 * (1 - edge)), c[1] = shade * (40 + 180 * edge),
                   c[2] = shade * (60 + 40 * (1 - edge));
                 })});
  out.push_back({"logo", Draw([&](int x, int y, float* c) {
                   const float dx = x - 128.0f, dy = y - 110.0f, r = std::sqrt(dx * dx + dy * dy);
                   // Full strength up to 2 pixels from the circle of radius 60, fading to nothing
                   // at 6 pixels.
                   const float ring = std::clamp(1.5f - std::abs(r - 60) / 4.0f, 0.0f, 1.0f);
                   const float g = y / 255.0f;
                   c[0] = 20 + 40 * g + 215 * ring, c[1] = 30 + 100 * g + 180 * ring, c[2] = 120 + 100 * g - 60 * ring;
                 })});
  out.push_back({"photo", Draw([&](int x, int y, float* c) {
                   const float sky = std::clamp((140.0f - y) / 140.0f, 0.0f, 1.0f);
                   // The second coordinate is fixed, so each column has one height and the skyline
                   // stays between rows 120 and 180.
                   const float hill = n1.At(x / 40.0f, 3.0f) * 60 + 120;
                   const float grass = y > hill ? 1.0f : 0.0f;
                   const float tex = n2.At(x / 3.0f, y / 3.0f);
                   c[0] = grass ? 40 + 50 * tex : 120 + 100 * sky + 20 * tex;
                   c[1] = grass ? 110 + 80 * tex : 160 + 80 * sky + 15 * tex;
                   c[2] = grass ? 30 + 30 * tex : 200 + 50 * sky + 10 * tex;
                 })});
  return out;
}

Bytes TemplatePackage() { return *BuildPackageTemplate(); }

Bytes DxtPackage() {
  Bytes package = TemplatePackage();
  const auto fsh = ParseFsh(package, "template");
  (void)ReplaceFshPixels(package, fsh->entries[0], Pictures()[0].picture, "template");
  return package;
}

Bytes MixedGameData() {
  std::mt19937 rng(2009);
  Bytes out;
  const char* words[] = {"player", "team", "kit", "boot", "ball", "stadium", "crowd", "texture", "model", "anim"};
  // Each round appends one block of a random kind; the last may run past the mebibyte and is cut
  // off by the resize after the loop.
  while (out.size() < (1u << 20)) {
    switch (rng() % 6) {
      case 0: {  // a table of names and numbers
        for (int i = 0; i < 200; ++i) {
          std::string line = std::string("data/") + words[rng() % 10] + "/" + words[rng() % 10] + "_" +
                             std::to_string(rng() % 500) + ".fsh," + std::to_string(rng() % 100000) + "\r\n";
          out.insert(out.end(), line.begin(), line.end());
        }
        break;
      }
      case 1: {  // vertex data: floats near a surface
        for (int i = 0; i < 2000; ++i) {
          float v[3] = {std::sin(i * 0.01f) * 5, i * 0.002f, std::cos(i * 0.013f) * 3};
          const auto* p = reinterpret_cast<const std::uint8_t*>(v);
          out.insert(out.end(), p, p + sizeof v);
        }
        break;
      }
      case 2: {  // a DXT texture
        // Drawn once, on first use; later rounds only encode.
        static const auto pics = Pictures();
        const auto& pic = pics[rng() % pics.size()].picture;
        Bytes dxt = EncodeDxt(pic.rgba.data(), pic.width, pic.height, 8);
        out.insert(out.end(), dxt.begin(), dxt.end());
        break;
      }
      // Between 4096 and 12287 zeros.
      case 3: out.insert(out.end(), 4096 + rng() % 8192, 0); break;  // zero runs
      case 4: {  // already-compressed bytes
        for (int i = 0; i < 6000; ++i) out.push_back(static_cast<std::uint8_t>(rng()));
        break;
      }
      default: {  // script text
        for (int i = 0; i < 150; ++i) {
          std::string line = std::string("if (") + words[rng() % 10] + ".state == " + std::to_string(rng() % 8) + ") { " +
                             words[rng() % 10] + ".play(" + std::to_string(rng() % 30) + "); }\n";
          out.insert(out.end(), line.begin(), line.end());
        }
      }
    }
  }
  out.resize(1u << 20);
  return out;
}

// Lays out `others` filler rows with the packages spread among them, then writes only the head,
// the final byte and the packages. `others` must not be zero, `size` must exceed head and packages
// together, and offsets are kept in 32 bits.
void WriteSparseArchive(const std::string& path, std::uint64_t size, int others, const std::vector<NamedData>& packages) {
  std::vector<BigEntry> rows;
  std::vector<const Bytes*> data;
  std::size_t next = 0;
  for (int k = 0; k < others; ++k) {
    rows.push_back({0, 0, "data/sceneassets/body/m" + std::to_string(k) + "__" + std::to_string(k * 7) + ".o"});
    data.push_back(nullptr);
    // A package follows fillers 0, 57, 114 and so on, so three packages need at least 115 fillers
    // to all get a row.
    if (k % 57 == 0 && next < packages.size()) {
      rows.push_back({0, static_cast<std::uint32_t>(packages[next].data.size()), packages[next].name});
      data.push_back(&packages[next++].data);
    }
  }
  // The offsets depend on the head's length, so a head with provisional numbers is built just to
  // measure it. This relies on the length not changing with the numbers filled in later.
  std::uint64_t at = synth::MakeArchiveHead(rows, 0).size();
  std::uint64_t packageBytes = 0;
  for (const Bytes* d : data) packageBytes += d ? d->size() : 0;
  // Fillers share the remaining space equally; 100 bytes among 3 give 33 each, and the odd byte
  // stays unassigned at the end.
  const std::uint64_t otherSize = (size - at - packageBytes) / static_cast<std::uint64_t>(others);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].offset = static_cast<std::uint32_t>(at);
    if (!data[i]) rows[i].size = static_cast<std::uint32_t>(otherSize);
    at += rows[i].size;
  }
  FileSystem& fs = SystemFiles();
  if (!fs.WriteFile(path, synth::MakeArchiveHead(rows, static_cast<std::uint32_t>(size))).ok()) std::abort();
  auto file = fs.Open(path, OpenMode::ReadWrite);
  if (!file) std::abort();
  const std::uint8_t last = 0;  // the file grows to its size; the rest stays a hole
  if (!(*file)->WriteAt(size - 1, ByteSpan(&last, 1)).ok()) std::abort();
  // Packages go in after the final byte: if the last row is a package that ends exactly at `size`,
  // a zero written later would overwrite its last byte.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (data[i] && !(*file)->WriteAt(rows[i].offset, *data[i]).ok()) std::abort();
}

}  // namespace tarvex::bench
