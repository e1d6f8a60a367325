// The clocks of the machine the program runs on, for what has no window
// (the command line, the run log, the benchmarks); the window program
// builds its own.
#pragma once

#include "platform/timers.h"

namespace tarvex {

Clock& SystemClock();

}  // namespace tarvex
