// Build step: writes the program icon file for the executable's resources.
//   tarvex_make_icon OUTPUT.ico
#include <cstdio>

#include "app/program_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvex_make_icon OUTPUT.ico\n");
    return 2;
  }
  const auto file = tarvex::ProgramIconFile();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
