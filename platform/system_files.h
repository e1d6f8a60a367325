// The file port of the machine the program runs on: Win32 calls on
// Windows, POSIX calls elsewhere. For the front doors (the tools, the
// command line); the window program builds its own ports.
#pragma once

#include "platform/files.h"

namespace tarvex {

FileSystem& SystemFiles();

}  // namespace tarvex
