// The clock of the machine the program runs on, for the front doors
// without a window (the command line); the window program builds its own.
#pragma once

#include "platform/timers.h"

namespace tarvex {

Clock& SystemClock();

}  // namespace tarvex
