// A kept-ranges file as a crash, a full disk or a player may have left it:
// it reads or says why not, and what it reads is the file's own form, every
// range in order inside the archive it was kept from.
#include "fuzz/fuzz_support.h"
#include "recovery/kept_ranges.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan input(data, size);
  auto kept = ParseKeptRanges(input, "000001.ranges");
  if (!kept) {
    FUZZ_CHECK(!kept.error().message.empty());
    return 0;
  }
  std::uint64_t end = 0;
  for (const KeptRange& r : kept->ranges) {
    FUZZ_CHECK(r.offset >= end && !r.data.empty());
    FUZZ_CHECK(r.data.size() <= kept->before.size - r.offset);
    end = r.offset + r.data.size();
  }
  const Bytes again = EncodeKeptRanges(*kept);
  FUZZ_CHECK(again.size() == size && std::equal(again.begin(), again.end(), data));
  return 0;
}
