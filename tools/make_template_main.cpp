// Build step: writes the package template temp.btm to the path given.
#include <cstdio>

#include "runs/package_template.h"
#include "platform/system_files.h"

int main(int argc, char** argv) {
  using namespace tarvex;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-template OUTPUT\n");
    return 2;
  }
  // The template is built completely in memory before the output path is touched, so a failed
  // build leaves an existing file as it was. Exit code 1 covers both failures, 2 a wrong call.
  auto data = BuildPackageTemplate();
  if (!data) {
    std::fprintf(stderr, "make-template: %s\n", data.error().message.c_str());
    return 1;
  }
  if (Status s = ReplaceFile(SystemFiles(), argv[1], *data); !s) {
    std::fprintf(stderr, "make-template: %s\n", s.error().message.c_str());
    return 1;
  }
  return 0;
}
