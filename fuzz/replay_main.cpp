// Replays a harness's inputs as a plain test, without the fuzzer: first
// the empty input and the one-byte input "\n", which libFuzzer tries before
// anything else (the empty one always, "\n" when it starts without a
// corpus), then the seeds made from the fixtures, then every file of the
// committed corpus folder (inputs that once crashed or hung, and inputs
// the fuzzer found worth keeping), in name order. A broken invariant or a
// sanitizer report stops the run, as it stops the fuzzer.
//   <harness>_replay CORPUS_FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "platform/system_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Each input in a heap block of exactly its size, as libFuzzer passes it,
// so that the sanitizers see a read past its end (the empty input too).
void RunOne(const std::uint8_t* data, std::size_t size) {
  const auto copy = std::make_unique<std::uint8_t[]>(size);
  std::copy(data, data + size, copy.get());
  LLVMFuzzerTestOneInput(copy.get(), size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const auto seeds = tarvex::fuzz::AllSeeds();
  const auto mine = seeds.find(TARVEX_HARNESS);
  if (mine == seeds.end()) {
    std::fprintf(stderr, "no seeds for %s\n", TARVEX_HARNESS);
    return 1;
  }
  tarvex::FileSystem& disk = tarvex::SystemFiles();
  const std::string folder = argv[1];
  std::vector<std::string> files;
  for (const auto& entry : disk.List(folder, "*"))
    if (!entry.isFolder) files.push_back(entry.name);
  if (files.empty()) {
    // A corpus that went missing must not pass as replayed.
    std::fprintf(stderr, "no corpus files in %s\n", argv[1]);
    return 1;
  }
  std::sort(files.begin(), files.end());

  const std::uint8_t newline = '\n';
  RunOne(&newline, 0);
  RunOne(&newline, 1);
  for (const auto& seed : mine->second) RunOne(seed.data(), seed.size());
  for (const auto& name : files) {
    const auto bytes = disk.ReadFile(folder + "/" + name);
    if (!bytes) {
      std::fprintf(stderr, "%s\n", bytes.error().message.c_str());
      return 1;
    }
    std::fprintf(stderr, "%s\n", name.c_str());
    RunOne(bytes->data(), bytes->size());
  }
  std::printf("%s: the empty and the one-byte input, %zu seeds and %zu corpus files replayed\n", TARVEX_HARNESS,
              mine->second.size(), files.size());
  return 0;
}
