// The record of an import under way, as a crash or a player may have left
// it: it reads or says why not, and what it reads writes back to the same.
#include "fuzz/fuzz_support.h"
#include "recovery/import_record.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto record = ParseImportRecord(text);
  if (!record) {
    FUZZ_CHECK(!record.error().message.empty());
    return 0;
  }
  FUZZ_CHECK(record->operation == "import" || record->operation == "restore");
  for (const auto& boot : record->boots) FUZZ_CHECK(!boot.empty() && boot.find(' ') == std::string::npos);
  auto again = ParseImportRecord(EncodeImportRecord(*record));
  FUZZ_CHECK(again && *again == *record);
  return 0;
}
