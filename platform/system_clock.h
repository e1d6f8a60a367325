// The clocks of the machine the program runs on, for what has no window
// (the run log, the command line, the benchmarks); the window program
// builds its own ports.
#pragma once

#include "platform/timers.h"

namespace tarvex {

Clock& SystemClock();

}  // namespace tarvex
