// gfxpak: the packer.
//   gfxpak -r PACKAGE PICTURE TEXTURE   put a PNG or BMP picture into a texture of an FSH package
//   gfxpak -p ARCHIVE PACKAGE...        store packages in a BIG archive
#include <cstdio>
#include <string>
#include <vector>

#include "package_tools/package_tools.h"
#include "platform/system_files.h"
#include "tools/parent_console.h"

int main(int argc, char** argv) {
  using namespace tarvex;
  UseParentConsole();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "-r" && argc == 5) {
    if (Status s = PutTexture(SystemFiles(), argv[2], argv[3], argv[4]); !s) {
      std::fprintf(stderr, "gfxpak: %s\n", s.error().message.c_str());
      return 1;
    }
    return 0;
  }
  if (mode == "-p" && argc >= 4) {
    std::vector<std::string> packages(argv + 3, argv + argc);
    auto plan = StorePackages(SystemFiles(), argv[2], packages);
    if (!plan) {
      std::fprintf(stderr, "gfxpak: %s\n", plan.error().message.c_str());
      return 1;
    }
    std::printf("%s: %d replaced, %d added, %zu moved, %llu bytes\n", argv[2], plan->replaced, plan->added,
                plan->moves.size(), static_cast<unsigned long long>(plan->fileSize));
    return 0;
  }
  std::fprintf(stderr,
               "usage: gfxpak -r PACKAGE PICTURE TEXTURE\n"
               "       gfxpak -p ARCHIVE PACKAGE...\n");
  return 2;
}
