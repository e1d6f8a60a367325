// PNG and BMP pictures for the tools, recognised by content, not by name;
// decoded only after their header has been checked (picture_header.h).
#pragma once

#include <string>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/rgba_image.h"

namespace tarvex {

// The picture's pixels; `what` names it in error messages.
Result<RgbaImage> DecodePicture(ByteSpan file, const std::string& what);
Bytes EncodePng(const RgbaImage& picture);

}  // namespace tarvex
