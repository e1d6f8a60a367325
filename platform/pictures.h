// Picture decoding: PNG, BMP and JPEG files into 32-bit pixels, by content.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  // The decoded picture, or nothing when the file is missing or no picture.
  virtual PictureRef Decode(const std::string& path) = 0;
};

}  // namespace tarvex
