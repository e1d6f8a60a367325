// The game's boot packages: boot B is the package t20__B.fsh, an FSH
// collection whose texture "clet" is what the boot looks like. Archives and
// the tools' folders hold packages RefPack-compressed or plain.
#pragma once

#include <cstddef>
#include <string>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/fsh/fsh_pixels.h"
#include "formats/refpack/refpack.h"
#include "layout/game_files.h"

namespace tarvex {

inline constexpr char kBootTextureName[] = "clet";

// What a caller lets a stored package cost before anything is decoded.
struct StoredTextureLimits {
  std::size_t maxUnpackedBytes = kRefPackMaxSize;  // the package once decompressed
  int maxSide = kFshMaxSide;                       // the texture's width and height
};

// Texture `textureName` of a package as it is stored: decompressed first
// when it is RefPack. Fails, naming the package as `what`, for a stream or
// an FSH that cannot be read, a missing texture, a format this program does
// not decode, or a package or texture beyond `limits` (kind OutOfLimits).
Result<RgbaImage> DecodeStoredTexture(ByteSpan stored, const std::string& textureName, const std::string& what,
                                      const StoredTextureLimits& limits = {});

}  // namespace tarvex
