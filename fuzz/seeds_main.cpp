// Writes the starting corpus of every harness, made from the same fixtures
// the tests use: tarvex_fuzz_seeds OUTPUT_FOLDER writes
// OUTPUT_FOLDER/<harness>/seed-N for each harness.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "fuzz/seeds.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarvex_fuzz_seeds OUTPUT_FOLDER\n";
    return 2;
  }
  const fs::path root = argv[1];
  for (const auto& [harness, seeds] : tarvex::fuzz::AllSeeds()) {
    const fs::path dir = root / harness;
    fs::create_directories(dir);
    int n = 0;
    for (const auto& seed : seeds) {
      std::ofstream out(dir / ("seed-" + std::to_string(n++)), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
      if (!out) {
        std::cerr << "cannot write " << (dir / ("seed-" + std::to_string(n - 1))) << "\n";
        return 1;
      }
    }
    std::cout << harness << ": " << seeds.size() << " seeds\n";
  }
  return 0;
}
