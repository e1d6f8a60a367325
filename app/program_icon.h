// The program icon as pixels, drawn without the window system so that the
// build can write the executable's icon file with a program of the build
// machine: a dark rounded box with a lime edge holding a football.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvex {

// size x size pixels, 0xAARRGGBB with straight alpha, rows from the top.
std::vector<std::uint32_t> ProgramIconPixels(int size);

// The .ico file holding the icon at 32 x 32 and 16 x 16.
std::vector<std::uint8_t> ProgramIconFile();

}  // namespace tarvex
