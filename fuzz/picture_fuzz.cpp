// Texture pictures as anyone may have saved them, as the packer reads them:
// a PNG or BMP decodes to exactly width x height pixels within the size
// limit, or fails with a message.
#include "fuzz/fuzz_support.h"
#include "tools/picture_io.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto picture = DecodePicture(ByteSpan(data, size), "texture\\175.png");
  if (!picture) {
    FUZZ_CHECK(!picture.error().message.empty());
    return 0;
  }
  FUZZ_CHECK(picture->width > 0 && picture->height > 0);
  FUZZ_CHECK(picture->width <= 16384 && picture->height <= 16384);
  FUZZ_CHECK(picture->rgba.size() == std::size_t(picture->width) * std::size_t(picture->height) * 4);
  return 0;
}
