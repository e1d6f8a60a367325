// The program's command-line arguments as UTF-8, for the mains of the tools
// and tarvex-cli.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// The arguments after the program's own name. On Windows they are read from
// the wide command line (GetCommandLineW), so that a path outside the
// system's ANSI code page arrives whole, and given as UTF-8 like every path
// inside the program; elsewhere they are `argv` as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace tarvex
