// tarvex-cli commands that look into what an import wrote:
//   tarvex-cli unpack ARCHIVE ENTRY OUTPUT            an entry's data, RefPack decompressed
//   tarvex-cli texture PACKAGE OUTPUT.png [TEXTURE]   an FSH texture (default "clet") as PNG
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// The exit code of the command, or -1 when `args` names none of these.
int RunFormatCommand(const std::vector<std::string>& args);

}  // namespace tarvex
