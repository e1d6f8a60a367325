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

// Writes an archive of `size` bytes at `path`, laid out like zdata_04.big:
// the table, then `others` entries named like the game's whose data is
// left a hole, with the packages spread among them (one after every 57
// others), each the given bytes.
struct NamedData {
  std::string name;
  Bytes data;
};
void WriteSparseArchive(const std::string& path, std::uint64_t size, int others, const std::vector<NamedData>& packages);

}  // namespace tarvex::bench
