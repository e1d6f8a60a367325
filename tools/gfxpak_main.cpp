// gfxpak: the packer.
//   gfxpak -r PACKAGE PICTURE TEXTURE   put a PNG or BMP picture into a texture of an FSH package
//   gfxpak -p ARCHIVE PACKAGE...        store packages in a BIG archive
#include <cstdio>
#include <string>
#include <vector>

#include "layout/game_files.h"
#include "package_tools/package_tools.h"
#include "platform/system_files.h"
#include "recovery/run_log.h"
#include "tools/parent_console.h"

namespace {

// An import starts the tools in QUOR\BOOT\boots\ and reads their reason from
// its log; run by hand, there is no such log and only the console hears it.
int Fail(const std::string& reason, int code) {
  std::fprintf(stderr, "gfxpak: %s\n", reason.c_str());
  tarvex::AppendToolFailure(tarvex::SystemFiles(), tarvex::kLogFromBootsFolder, "gfxpak", reason);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvex;
  UseParentConsole();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "-r" && argc == 5) {
    if (Status s = PutTexture(SystemFiles(), argv[2], argv[3], argv[4]); !s) return Fail(s.error().message, 1);
    return 0;
  }
  if (mode == "-p" && argc >= 4) {
    std::vector<std::string> packages(argv + 3, argv + argc);
    auto plan = StorePackages(SystemFiles(), argv[2], packages);
    if (!plan) return Fail(plan.error().message, 1);
    std::printf("%s: %d replaced, %d added, %zu moved, %llu bytes\n", argv[2], plan->replaced, plan->added,
                plan->moves.size(), static_cast<unsigned long long>(plan->fileSize));
    return 0;
  }
  std::string given;
  for (int i = 1; i < argc; ++i) given += std::string(i > 1 ? " " : "") + "[" + argv[i] + "]";
  std::fprintf(stderr,
               "usage: gfxpak -r PACKAGE PICTURE TEXTURE\n"
               "       gfxpak -p ARCHIVE PACKAGE...\n");
  tarvex::AppendToolFailure(SystemFiles(), kLogFromBootsFolder, "gfxpak",
                            "the arguments " + given + " are not -r PACKAGE PICTURE TEXTURE or -p ARCHIVE PACKAGE...");
  return 2;
}
