// Picture decoding: PNG, BMP and JPEG files into 32-bit pixels, by content.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace tarvex {

// Pixels row by row from the top, each 0xAARRGGBB with straight alpha.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

using PictureRef = std::shared_ptr<const Picture>;

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // The decoded picture (never null), or why there is none: the file is
  // missing, no picture, or a picture beyond the program's limits.
  virtual Result<PictureRef> Decode(const std::string& path) = 0;
};

}  // namespace tarvex
