// gfxpak: the packer.
//   gfxpak -r PACKAGE PICTURE TEXTURE   put a PNG or BMP picture into a texture of an FSH package
//   gfxpak -p ARCHIVE PACKAGE...        store packages in a BIG archive
#include <cstdio>
#include <string>
#include <vector>

#include "layout/game_files.h"
#include "package_tools/package_tools.h"
#include "platform/arguments.h"
#include "platform/system_files.h"
#include "recovery/run_log.h"
#include "tools/parent_console.h"

namespace {

// An import starts the tools in QUOR\BOOT\boots\ and reads their reason from
// its log; run by hand, there is no such log and only the console hears it.
int Fail(const std::string& reason, int code) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(tarvex::kPackerSignature.size()),
               tarvex::kPackerSignature.data(), reason.c_str());
  tarvex::AppendToolFailure(tarvex::SystemFiles(), tarvex::kLogFromBootsFolder, tarvex::kPackerSignature, reason);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvex;
  UseParentConsole();
  const std::vector<std::string> args = ProgramArguments(argc, argv);
  const std::string mode = args.empty() ? "" : args[0];
  if (mode == "-r" && args.size() == 4) {
    if (Status s = PutTexture(SystemFiles(), args[1], args[2], args[3]); !s) return Fail(s.error().message, 1);
    return 0;
  }
  if (mode == "-p" && args.size() >= 3) {
    std::vector<std::string> packages(args.begin() + 2, args.end());
    auto plan = StorePackages(SystemFiles(), args[1], packages);
    if (!plan) return Fail(plan.error().message, 1);
    std::printf("%s: %d replaced, %d added, %zu moved, %llu bytes\n", args[1].c_str(), plan->replaced, plan->added,
                plan->moves.size(), static_cast<unsigned long long>(plan->fileSize));
    return 0;
  }
  std::string given;
  for (std::size_t i = 0; i < args.size(); ++i) given += std::string(i > 0 ? " " : "") + "[" + args[i] + "]";
  std::fprintf(stderr,
               "usage: gfxpak -r PACKAGE PICTURE TEXTURE\n"
               "       gfxpak -p ARCHIVE PACKAGE...\n");
  tarvex::AppendToolFailure(SystemFiles(), kLogFromBootsFolder, kPackerSignature,
                            "the arguments " + given + " are not -r PACKAGE PICTURE TEXTURE or -p ARCHIVE PACKAGE...");
  return 2;
}
