// PNG and BMP pictures for the tools, recognised by content, not by name;
// decoded only after their header has been checked (picture_header.h).
#pragma once

#include <string>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/rgba_image.h"
#include "platform/files.h"
#include "platform/pictures.h"

namespace tarvex {

// The picture's pixels; `what` names it in error messages.
Result<RgbaImage> DecodePicture(ByteSpan file, const std::string& what);
Bytes EncodePng(const RgbaImage& picture);

// A picture file read once: its bytes and the pixels DecodePicture, the
// packer's decoder, gives for those very bytes. A texture is checked,
// shown and stored from one reading, so the slot shows what the packer will
// put into the game, and a file that changes in between cannot slip past.
struct PictureFile {
  Bytes bytes;
  PictureRef picture;  // never null
};

// Reads the file whole through the file port and decodes it. Fails for a
// missing or unreadable file, a file of more than kMaxPictureFileSize bytes
// (before reading it), and whatever DecodePicture refuses: not a PNG or BMP
// (a JPEG under a .png name too), a header beyond the limits (checked
// before any pixel is decoded), pixels the decoder cannot read (an RLE BMP).
// A file that is no PNG or BMP (a JPEG under a .png name) fails with kind
// WrongPictureKind, a damaged one with NotAPicture, a missing one with
// NotFound.
// Errors name the file by its name.
Result<PictureFile> ReadPictureFile(FileSystem& fs, const std::string& path);

// The decoder's RGBA as the window's pixels (0xAARRGGBB).
PictureRef ToPicture(const RgbaImage& image);

// True when some pixel is not fully opaque.
bool HasTransparency(const Picture& picture);

}  // namespace tarvex
