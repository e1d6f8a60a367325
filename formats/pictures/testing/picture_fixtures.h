// Picture files kept as test fixtures (formats/pictures/testdata/).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "base/bytes.h"

namespace tarvex {

inline Bytes PictureFixture(const std::string& name) {
  std::ifstream in(std::string(TARVEX_PICTURE_TESTDATA) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Found by fuzzing: 56 bytes, a BMP (under a .png name) that declares
// 14337 x 8450 pixels; decoded, it filled half a gigabyte.
inline Bytes PictureBomb() { return PictureFixture("bomb.png"); }

}  // namespace tarvex
