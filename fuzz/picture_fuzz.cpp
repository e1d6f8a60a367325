// Texture pictures as anyone may have saved them, as the packer reads them:
// a PNG or BMP decodes to exactly the width x height pixels its header
// declares, within the size limit, or fails with a message. The window's
// header check agrees with the packer's.
#include "fuzz/fuzz_support.h"
#include "formats/pictures/picture_header.h"
#include "formats/pictures/picture_codec.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan file(data, size);
  auto picture = DecodePicture(file, "texture\\175.png");
  auto header = ReadPictureHeader(file, "175.png");
  if (!picture) {
    FUZZ_CHECK(!picture.error().message.empty());
    return 0;
  }
  FUZZ_CHECK(header.ok());
  FUZZ_CHECK(picture->width == header->width && picture->height == header->height);
  FUZZ_CHECK(picture->width > 0 && picture->height > 0);
  FUZZ_CHECK(picture->width <= kMaxPictureSide && picture->height <= kMaxPictureSide);
  FUZZ_CHECK(picture->rgba.size() == std::size_t(picture->width) * std::size_t(picture->height) * 4);
  return 0;
}
