// Build step: writes the program icon file for the executable's resources.
//   tarvex_make_icon OUTPUT.ico
#include <cstdio>

#include "app/program_icon.h"
#include "platform/system_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvex_make_icon OUTPUT.ico\n");
    return 2;
  }
  const auto file = tarvex::ProgramIconFile();
  return tarvex::WriteWhole(tarvex::SystemFiles(), argv[1], file) ? 0 : 1;
}
