// The list of entries Tarvex added to zdata_04.big, as a player's editor may
// have left it: every name read is one a restore may take out of the
// archive, so it must be a plain file name of an entry, each only once;
// what is written reads back the same.
#include "base/path_text.h"
#include "formats/big/big_limits.h"
#include "fuzz/fuzz_support.h"
#include "recovery/originals.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto names = ParseAddedList(text);
  for (std::size_t i = 0; i < names.size(); ++i) {
    FUZZ_CHECK(IsPlainFileName(names[i]) && names[i].size() <= kBigMaxNameLength);
    FUZZ_CHECK(text.find(names[i]) != std::string_view::npos);
    for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(names[i] != names[j]);
  }
  FUZZ_CHECK(ParseAddedList(EncodeAddedList(names)) == names);
  return 0;
}
