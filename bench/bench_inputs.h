// Inputs shared by the format benchmarks: packages, game-like data and
// real-looking 256 x 256 pictures, all generated from fixed seeds.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"
#include "formats/fsh/fsh.h"

namespace tarvex::bench {

struct NamedPicture {
  std::string name;
  RgbaImage picture;
};

// Boot-like textures: fractal noise (leather, grass), stripes with soft
// edges, a logo on a gradient, a photo-like scene.
std::vector<NamedPicture> Pictures();

Bytes TemplatePackage();
// The template with a real-looking picture as its DXT1 texture.
Bytes DxtPackage();
// 1 MB like the contents of a game archive: name tables, scripts, vertex
// data, DXT textures, zero runs and already-compressed stretches.
Bytes MixedGameData();

}  // namespace tarvex::bench
