// libFuzzer harness: the input is taken as an archive and scanned, then as
// fifa.fat and loaded; a valid archive and index are then built with it in
// place of each. Nothing may crash, and a failed build leaves fifa.fat as
// it was.
#include <cstdlib>

#include "fatengine/fex.h"
#include "fatengine/testing/synth.h"
#include "platform/testing/memory_files.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  const std::string folder = "G:\\data";
  Bytes input(data, data + size);
  Bytes archive = synth::MakeArchive({{"a.o", synth::RefPackData(0x1234)}, {"b.o", Bytes(9, 1)}});
  Bytes fat = synth::MakeFatIndex({{1, "zdata_04.big"}}, synth::MakeGroup(1, 2));

  for (int as = 0; as < 2; ++as) {
    MemoryFileSystem fs;
    fs.Put(folder + "\\zdata_04.big", as == 0 ? input : archive);
    fs.Put(folder + "\\fifa.fat", as == 1 ? input : fat);
    ZbigEntryTable table;
    (void)ScanZbig(fs, folder, "zdata_04.big", table);
    const Bytes before = *fs.Get(folder + "\\fifa.fat");
    EngineHost host(fs, folder);
    host.Queue("zdata_04.big");
    host.SelectQueued(0);
    if (host.status() != kQfatReady && *fs.Get(folder + "\\fifa.fat") != before) std::abort();
  }
  return 0;
}
