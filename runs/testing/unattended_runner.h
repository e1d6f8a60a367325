// The driver as the command line runs it, on an in-memory game, for the
// tests of the restore and the repair: no window, its timers in a list, a
// clock the tests move.
#pragma once

#include <string>

#include "platform/testing/fake_ports.h"
#include "platform/testing/port_recorders.h"
#include "runs/unattended.h"

namespace tarvex {

struct UnattendedRunner {
  UnattendedRunner(FileSystem& fs, const GameFiles& paths, Processes* processes = nullptr)
      : driver({fs, processes ? *processes : noTools, messages, timers, clock}, view, CommandLineSetup(paths)) {}
  ListedTimers timers;
  ManualClock clock;
  NoRunView view;
  FakeProcesses noTools;  // none runs
  AnsweringMessages messages;
  RunDriver driver;
};

}  // namespace tarvex
