// RefPack streams as anyone may have left them in an archive: decompression
// either fails with a message or yields exactly the declared size, the
// unwrap agrees with it, and what it yields compresses and decompresses
// back to itself.
#include <algorithm>

#include "formats/refpack/refpack.h"
#include "fuzz/fuzz_support.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan in(data, size);
  auto out = RefPackDecompress(in, "entry");
  if (!out) {
    FUZZ_CHECK(!out.error().message.empty());
    // Bytes that are not RefPack unwrap to themselves; a damaged stream
    // fails the unwrap as it fails the decoder.
    auto unwrapped = UnwrapRefPack(in, "entry");
    FUZZ_CHECK(unwrapped.ok() == !IsRefPack(in));
    if (unwrapped) {
      FUZZ_CHECK(!unwrapped->compressed);
      FUZZ_CHECK(std::equal(in.begin(), in.end(), unwrapped->content.begin(), unwrapped->content.end()));
    }
    return 0;
  }
  // Only what begins with the signature decodes, to the size it declares,
  // and the unwrap yields the same.
  FUZZ_CHECK(IsRefPack(in) && RefPackDeclaredSize(in) == out->size());
  auto unwrapped = UnwrapRefPack(in, "entry");
  FUZZ_CHECK(unwrapped.ok() && unwrapped->compressed && unwrapped->content == *out);
  auto again = RefPackCompress(*out, "entry");
  FUZZ_CHECK(again.ok());
  auto back = RefPackDecompress(*again, "entry");
  FUZZ_CHECK(back.ok() && *back == *out);
  return 0;
}
