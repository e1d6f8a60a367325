// Smooth scaling of a decoded picture for the texture slots.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pictures.h"

namespace tarvex {

// The picture scaled to width x height by area averaging (each target pixel
// is the coverage-weighted mean of the source pixels under it), returned
// premultiplied (0xAARRGGBB with colour already multiplied by alpha), ready
// for per-pixel alpha blending. Empty when either size is not positive.
std::vector<std::uint32_t> SmoothScalePremultiplied(const Picture& picture, int width, int height);

}  // namespace tarvex
