// The name stamp every package made from the template gets, for any name
// and any template at least as long as the stamp needs: the stamp goes to
// its eight bytes and nowhere else, and the same name stamps alike.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "runs/package_template.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Bytes> chunks = fuzz::SplitChunks(ByteSpan(data, size), 2);
  if (chunks.empty()) return 0;
  const std::string name(chunks[0].begin(), chunks[0].end());
  // The template: the second chunk, repeated or cut to a length from the
  // least one up to some bytes past it.
  const Bytes& fill = chunks.size() > 1 && !chunks[1].empty() ? chunks[1] : chunks[0];
  const std::size_t extra = fill.empty() ? 0 : fill[0] % 64;
  Bytes image(kMinTemplateSize + extra);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = fill.empty() ? 0 : fill[i % fill.size()];

  const Bytes before = image;
  StampPackage(image, name);
  const auto stamp = NameStamp(name);
  FUZZ_CHECK(image.size() == before.size());
  FUZZ_CHECK(std::equal(stamp.begin(), stamp.end(), image.begin() + kStampOffset));
  FUZZ_CHECK(std::equal(before.begin(), before.begin() + kStampOffset, image.begin()));
  FUZZ_CHECK(std::equal(before.begin() + kMinTemplateSize, before.end(), image.begin() + kMinTemplateSize));
  // The stamp is text: the characters of the name's hash text.
  for (std::uint8_t c : stamp) FUZZ_CHECK(c >= 0x20 && c < 0x7F);
  // Stamping again, with this name or after another's, gives the same bytes.
  Bytes again = before;
  StampPackage(again, name + "x");
  StampPackage(again, name);
  FUZZ_CHECK(again == image);
  return 0;
}
