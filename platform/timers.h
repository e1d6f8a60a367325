// Periodic timers on the user-interface thread, and the clocks.
//
// The window layer delivers each tick to the controller that owns the timer
// id; controllers only switch timers on and off.
#pragma once

#include <cstdint>
#include <string>

namespace tarvex {

class Timers {
 public:
  virtual ~Timers() = default;
  virtual void Start(int id, unsigned periodMs) = 0;  // (re)starts; a running timer keeps its id
  virtual void Stop(int id) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds from an arbitrary start; never goes backwards.
  virtual std::uint64_t NowMs() = 0;
  // Seconds since 1970-01-01 00:00:00 UTC by the calendar clock, which the
  // user may set back.
  virtual std::int64_t UtcSeconds() = 0;
  // Waits `ms` milliseconds: for a front door without a window, which has
  // no timer messages to wait for.
  virtual void SleepMs(unsigned ms) = 0;
};

// A UTC time as "2026-12-15 18:34:18Z".
std::string UtcText(std::int64_t utcSeconds);

}  // namespace tarvex
