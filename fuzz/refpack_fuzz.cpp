// RefPack streams as anyone may have left them in an archive: decompression
// either fails with a message or yields exactly the declared size, and what
// it yields compresses and decompresses back to itself.
#include "formats/refpack/refpack.h"
#include "fuzz/fuzz_support.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan in(data, size);
  auto out = RefPackDecompress(in, "entry");
  if (!out) {
    FUZZ_CHECK(!out.error().message.empty());
    return 0;
  }
  // Streams with the plain 10 FB header yield the size it declares (the
  // reader also takes the header's other forms).
  if (IsRefPack(in)) FUZZ_CHECK(out->size() == RefPackDeclaredSize(in));
  auto again = RefPackCompress(*out, "entry");
  FUZZ_CHECK(again.ok());
  auto back = RefPackDecompress(*again, "entry");
  FUZZ_CHECK(back.ok() && *back == *out);
  return 0;
}
