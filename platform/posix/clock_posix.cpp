// The POSIX clocks: the monotonic clock, the calendar clock and nanosleep.
#include <time.h>

#include <cerrno>

#include "platform/system_clock.h"

namespace tarvex {

namespace {

class PosixClock final : public Clock {
 public:
  std::uint64_t NowMs() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Rounds down: 2 s and 345,678,901 ns give 2345.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  }
  std::int64_t UtcSeconds() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec);
  }
  void SleepMs(unsigned ms) override {
    // Split because nanosleep rejects a nanosecond part of a full second or more: 1500 ms become 1
    // s and 500,000,000 ns.
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal ends the sleep early with the rest in `left`, so the next turn sleeps only that.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

Clock& SystemClock() {
  static PosixClock clock;
  return clock;
}

}  // namespace tarvex
