// The compressor on any data with any settings: compressing twice gives the
// same stream, and the stream decompresses to the data.
//
// Input: the first three bytes pick the settings, the rest is the data.
#include "formats/refpack/refpack.h"
#include "fuzz/fuzz_support.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  RefPackOptions options;
  options.maxChain = 1 + data[0] % 64;
  options.lazyBelow = data[1] % 32;
  options.niceLength = 3 + data[2] * 4;
  const ByteSpan input(data + 3, size - 3);

  auto packed = RefPackCompress(input, "data", options);
  FUZZ_CHECK(packed.ok());
  auto twice = RefPackCompress(input, "data", options);
  FUZZ_CHECK(twice.ok() && *twice == *packed);
  FUZZ_CHECK(IsRefPack(*packed));
  FUZZ_CHECK(RefPackDeclaredSize(*packed) == input.size());
  auto unpacked = RefPackDecompress(*packed, "data");
  FUZZ_CHECK(unpacked.ok());
  FUZZ_CHECK(std::equal(unpacked->begin(), unpacked->end(), input.begin(), input.end()));
  return 0;
}
