// fifafs: the archive tool.
//   fifafs -compress PATTERN   compress the matching files of the working folder in place (RefPack)
#include <cstdio>
#include <string>
#include <vector>

#include "layout/game_files.h"
#include "package_tools/package_tools.h"
#include "platform/arguments.h"
#include "platform/system_files.h"
#include "recovery/run_log.h"
#include "tools/parent_console.h"

int main(int argc, char** argv) {
  using namespace tarvex;
  UseParentConsole();
  const std::vector<std::string> args = ProgramArguments(argc, argv);
  if (args.size() != 2 || args[0] != "-compress") {
    std::fprintf(stderr, "usage: fifafs -compress PATTERN\n");
    AppendToolFailure(SystemFiles(), kLogFromBootsFolder, kCompressorSignature, "the arguments are not -compress PATTERN");
    return 2;
  }
  CompressReport report = CompressMatching(SystemFiles(), ".", args[1]);
  for (const auto& name : report.compressed) std::printf("compressed %s\n", name.c_str());
  for (const auto& name : report.skipped) std::printf("already compressed %s\n", name.c_str());
  for (const auto& error : report.errors) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kCompressorSignature.size()), kCompressorSignature.data(),
                 error.c_str());
    // The import starts it in QUOR\BOOT\boots\ and quotes this from its log.
    AppendToolFailure(SystemFiles(), kLogFromBootsFolder, kCompressorSignature, error);
  }
  return report.errors.empty() ? 0 : 1;
}
