// The process port of the machine the program runs on, for the front doors
// without a window (the command line): the Win32 one on Windows; none
// elsewhere, where the family tools are no processes Tarvex waits for.
#pragma once

#include "platform/processes.h"

namespace tarvex {

// Never owned by the caller; null where there is no such port.
Processes* SystemProcesses();

}  // namespace tarvex
