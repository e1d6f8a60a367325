// libFuzzer harness for the tools' formats. The input is taken as a RefPack
// stream, an FSH package and a BIG archive head; each parser must fail
// cleanly or give consistent results. Then the input is compressed twice
// (the same output both times) and must decompress to itself, and stored in
// a small archive, which must then list it.
#include <cstdlib>

#include "fatengine/big_update.h"
#include "fatengine/fsh.h"
#include "fatengine/refpack.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 18) return 0;
  const ByteSpan input(data, size);

  if (auto out = RefPackDecompress(input); out.ok() && out->size() != RefPackDeclaredSize(input) && IsRefPack(input))
    std::abort();

  if (auto fsh = ParseFsh(input, "p"); fsh.ok()) {
    for (const auto& e : fsh->entries) {
      if (e.pixelBytes == 0) continue;
      auto picture = DecodeFshEntry(input, e, "p");
      if (!picture.ok()) std::abort();  // the parse promised the pixels fit
      Bytes copy(data, data + size);
      if (!ReplaceFshPixels(copy, e, *picture, "p").ok() || copy.size() != size) std::abort();
    }
    for (const auto& e : fsh->entries)
      for (const auto& a : e.attachments)
        if (a.code == kFshTextAttachment) (void)FshAttachmentText(input, a);
  }

  if (auto head = ParseBigHead(input, size, "a"); head.ok())
    for (const auto& e : head->entries)
      if (e.size != 0 && (e.offset < head->headerLength || std::uint64_t{e.offset} + e.size > size)) std::abort();

  auto packed = RefPackCompress(input);
  if (!packed.ok() || *packed != *RefPackCompress(input)) std::abort();
  auto back = RefPackDecompress(*packed);
  if (!back.ok() || *back != Bytes(data, data + size)) std::abort();

  BigHead head;
  head.entries = {{0, 3, "a.bin"}};
  head.headerLength = static_cast<std::uint32_t>(BigTableEnd(head.entries));
  head.entries[0].offset = head.headerLength;
  Bytes archive = EncodeBigHead(head);
  archive.insert(archive.end(), {1, 2, 3});
  auto plan = PlanBigUpdate(*ParseBigHead(archive, archive.size(), "a"), archive.size(),
                            {{"t20__1.fsh", Bytes(data, data + size)}}, "a");
  if (!plan.ok() || plan->head.entries.size() != 2 || plan->head.entries[1].size != size) std::abort();
  return 0;
}
