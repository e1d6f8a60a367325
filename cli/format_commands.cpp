/*
 * Reads an archive entry or a texture as bytes and hands either result to Report, which writes the
 * output file or prints the error and returns 1.
 */
#include "cli/format_commands.h"

#include <cstdio>

#include "package_tools/package_tools.h"
#include "platform/system_files.h"

namespace tarvex {
namespace {

int Report(const Result<Bytes>& data, const std::string& output) {
  if (!data.ok()) {
    std::fprintf(stderr, "tarvex-cli: %s\n", data.error().message.c_str());
    return 1;
  }
  if (Status s = ReplaceFile(SystemFiles(), output, *data); !s) {
    std::fprintf(stderr, "tarvex-cli: %s\n", s.error().message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int RunFormatCommand(const std::vector<std::string>& args) {
  if (args.empty()) return -1;
  if (args[0] == "unpack") {
    if (args.size() != 4) return 2;
    return Report(UnpackEntry(SystemFiles(), args[1], args[2]), args[3]);
  }
  if (args[0] == "texture") {
    if (args.size() != 3 && args.size() != 4) return 2;
    // The optional texture name follows the output path, so args[2] is the output with either
    // count of arguments.
    return Report(TextureToPng(SystemFiles(), args[1], args.size() == 4 ? args[3] : "clet"), args[2]);
  }
  return -1;
}

}  // namespace tarvex
