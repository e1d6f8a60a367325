// Writes the starting corpus of every harness, made from the same fixtures
// the tests use: tarvex_fuzz_seeds OUTPUT_FOLDER writes
// OUTPUT_FOLDER/<harness>/seed-N for each harness.
#include <iostream>

#include "fuzz/seeds.h"
#include "platform/system_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarvex_fuzz_seeds OUTPUT_FOLDER\n";
    return 2;
  }
  tarvex::FileSystem& disk = tarvex::SystemFiles();
  const std::string root = argv[1];
  for (const auto& [harness, seeds] : tarvex::fuzz::AllSeeds()) {
    const std::string dir = root + "/" + harness;
    (void)disk.MakeFolders(dir);
    int n = 0;
    for (const auto& seed : seeds) {
      const std::string path = dir + "/seed-" + std::to_string(n++);
      if (!tarvex::WriteWhole(disk, path, seed)) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
      }
    }
    std::cout << harness << ": " << seeds.size() << " seeds\n";
  }
  return 0;
}
