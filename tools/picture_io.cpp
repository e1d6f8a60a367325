/*
 * Converts between picture files and RGBA pixels in memory, with the stb libraries doing the
 * decoding and encoding. Decoding checks signature, file length and picture size before it asks
 * for pixels, and puts the caller's label in front of each error.
 */
#include "tools/picture_io.h"

#include <cstring>

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBIW_NO_STDIO  // unused here; keeps the writer free of file calls
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace tarvex {

Result<RgbaImage> DecodePicture(ByteSpan file, const std::string& what) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const bool png = file.size() >= 8 && std::memcmp(file.data(), kPng, 8) == 0;
  const bool bmp = file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
  if (!png && !bmp) return MakeError(what + ": not a PNG or BMP picture");
  // The decoder takes the length as an int, so this keeps the casts below from overflowing.
  if (file.size() > 0x7FFFFFFF) return MakeError(what + ": picture file too large");
  int w = 0, h = 0, channels = 0;
  // Sizes come from the file: check them before the decoder allocates.
  if (stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels) && (w > 16384 || h > 16384))
    return MakeError(what + ": picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
  // The final 4 requests RGBA whatever the file holds, so the buffer is w * h * 4 bytes; channels
  // only receives the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
  if (!pixels) return MakeError(what + ": cannot decode the " + (png ? "PNG" : "BMP") + " picture: " + stbi_failure_reason());
  RgbaImage img{w, h, std::vector<std::uint8_t>(pixels, pixels + std::size_t(w) * h * 4)};
  stbi_image_free(pixels);
  return img;
}

Bytes EncodePng(const RgbaImage& picture) {
  Bytes out;
  // Output arrives in pieces, which the callback appends. Rows are width * 4 bytes apart, without
  // padding.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<Bytes*>(context);
        auto* p = static_cast<std::uint8_t*>(data);
        o->insert(o->end(), p, p + size);
      },
      &out, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4);
  return out;
}

}  // namespace tarvex
