// PNG and BMP pictures for the tools, recognised by content, not by name.
#pragma once

#include <string>

#include "fatengine/bytes.h"
#include "fatengine/fsh.h"
#include "fatengine/result.h"

namespace tarvex {

Result<RgbaImage> DecodePicture(ByteSpan file, const std::string& what);
Bytes EncodePng(const RgbaImage& picture);

}  // namespace tarvex
