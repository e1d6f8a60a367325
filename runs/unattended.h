// A run on the game without a window (the command line, the benchmarks):
// the stage timers kept in a list, and the driver ticked until it is idle,
// waiting through the clock between ticks.
#pragma once

#include <map>

#include "runs/run_driver.h"

namespace tarvex {

// A run of the game at `paths` without a window: its failure said as a
// reason for the front door to print.
inline RunSetup CommandLineSetup(GameFiles paths) {
  RunSetup setup;
  setup.paths = std::move(paths);
  setup.door = FrontDoor::CommandLine;
  return setup;
}

class ListedTimers final : public Timers {
 public:
  std::map<int, unsigned> running;  // id -> period
  void Start(int id, unsigned periodMs) override { running[id] = periodMs; }
  void Stop(int id) override { running.erase(id); }
};

// Ticks the driver's stages until no timer runs.
inline void RunUntilIdle(RunDriver& driver, ListedTimers& timers, Clock& clock) {
  while (!timers.running.empty()) {
    const auto [id, period] = *timers.running.begin();
    clock.SleepMs(period);
    driver.OnTimer(id);
  }
}

}  // namespace tarvex
