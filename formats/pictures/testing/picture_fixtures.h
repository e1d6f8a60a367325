// Picture files kept as test fixtures (formats/pictures/testdata/).
#pragma once

#include <string>

#include "base/testing/fixture_files.h"

namespace tarvex {

inline Bytes PictureFixture(const std::string& name) { return ReadFixture(TARVEX_PICTURE_TESTDATA, name); }

// Found by fuzzing: 56 bytes, a BMP (under a .png name) that declares
// 14337 x 8450 pixels; decoded, it filled half a gigabyte.
inline Bytes PictureBomb() { return PictureFixture("bomb.png"); }

}  // namespace tarvex
