// A decoded picture as the format modules pass it around: 8-bit RGBA,
// rows from the top.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvex {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace tarvex
