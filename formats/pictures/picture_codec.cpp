/*
 * Decodes PNG and BMP files from memory to RGBA, encodes RGBA as PNG, and turns decoded pixels
 * into the window's format. Each decode goes through the same gates in order: signature, header
 * limits, PNG chunk lengths, then stb_image, whose result must match the header's size. Reading
 * from disk adds a size check in front and keeps the bytes with the pixels.
 */
#include "formats/pictures/picture_codec.h"

#include <cstring>
#include <optional>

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

#include "base/path_text.h"
#include "formats/pictures/picture_header.h"

namespace tarvex {

namespace {

// The first PNG chunk, from offset 8, whose length runs past the end of the
// file; the decoder would allocate that length before it finds out.
std::optional<std::size_t> OversizedPngChunk(ByteSpan file) {
  // Starts after the 8-byte signature. A chunk is a length, a type, the data and a 4-byte check
  // sum.
  ByteReader r(file, 8);
  while (r.Has(8)) {
    const std::size_t at = r.pos();
    const std::uint32_t length = r.U32BE();
    ByteSpan type = r.Take(4);
    // Has(length) is tested first, so the subtraction cannot go below zero. With 100 bytes left, a
    // length of 98 leaves 2, too few for the check sum.
    if (!r.Has(length) || r.remaining() - length < 4) return at;
    if (std::memcmp(type.data(), "IEND", 4) == 0) break;
    r.Skip(length + 4);  // data and check sum
  }
  // Also reached when the file ends without IEND; that is left to the decoder.
  return std::nullopt;
}

}  // namespace

Result<RgbaImage> DecodePicture(ByteSpan file, const std::string& what) {
  const bool png = file.size() >= 8 && std::memcmp(file.data(), kPngSignature, 8) == 0;
  const bool bmp = file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
  // Must come before the header check, which would accept a JPEG.
  if (!png && !bmp) return MakeError(ErrorKind::WrongPictureKind, what + ": not a PNG or BMP picture");
  // Sizes come from the file: check them before the decoder allocates.
  auto header = ReadPictureHeader(file, what);
  if (!header) return header.error();
  if (png)
    if (auto at = OversizedPngChunk(file))
      return MakeError(ErrorKind::NotAPicture, what + ": cannot decode the PNG picture: the chunk at " + HexOffset(*at) +
                       " runs past the end of the file");
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file has; `channels` receives the file's
  // own count. The cast relies on the header check having refused files above the size limit.
  stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
  if (!pixels)
    return MakeError(ErrorKind::NotAPicture,
                     what + ": cannot decode the " + (png ? "PNG" : "BMP") + " picture: " + stbi_failure_reason());
  if (w != header->width || h != header->height) {
    // The buffer belongs to stb_image and has to be freed on this path too.
    stbi_image_free(pixels);
    return MakeError(ErrorKind::NotAPicture, what + ": the picture decodes to " + std::to_string(w) + " x " +
                                                 std::to_string(h) + " pixels, not the size its header gives");
  }
  RgbaImage img{w, h, std::vector<std::uint8_t>(pixels, pixels + std::size_t(w) * h * 4)};
  stbi_image_free(pixels);
  return img;
}

Bytes EncodePng(const RgbaImage& picture) {
  Bytes out;
  // stb_image_write hands the finished PNG to the callback, which appends it to `out` through the
  // context pointer. The pixels must fill width * height * 4 bytes, with no padding between rows.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<Bytes*>(context);
        auto* p = static_cast<std::uint8_t*>(data);
        o->insert(o->end(), p, p + size);
      },
      &out, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4);
  return out;
}

Result<PictureFile> ReadPictureFile(FileSystem& fs, const std::string& path) {
  const std::string name = BaseName(path);
  auto size = fs.FileSize(path);
  if (!size) return size.error();
  if (*size > kMaxPictureFileSize)
    return MakeError(ErrorKind::PictureOutOfLimits, name + ": the picture file is larger than 2 GiB");
  auto bytes = fs.ReadFile(path);
  if (!bytes) return bytes.error();
  auto image = DecodePicture(*bytes, name);
  if (!image) return image.error();
  return PictureFile{std::move(*bytes), ToPicture(*image)};
}

PictureRef ToPicture(const RgbaImage& image) {
  auto picture = std::make_shared<Picture>();
  picture->width = image.width;
  picture->height = image.height;
  picture->pixels.resize(image.rgba.size() / 4);
  for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    // Each byte is widened before the shift, as alpha shifted by 24 would not fit a signed int. R
    // 33, G 66, B CC, A FF becomes 0xFF3366CC.
    picture->pixels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  return picture;
}

bool HasTransparency(const Picture& picture) {
  for (std::uint32_t pixel : picture.pixels)
    if ((pixel >> 24) != 0xFF) return true;
  return false;
}

}  // namespace tarvex
