#include "platform/timers.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(UtcText, WritesTheCalendarDateAndTime) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01 00:00:00Z"},
      {1797359658, "2026-12-15 18:34:18Z"},
      {1709251199, "2024-02-29 23:59:59Z"},  // a leap day
      {946684799, "1999-12-31 23:59:59Z"},
      {951868800, "2000-03-01 00:00:00Z"},   // 2000 is a leap year
      {4107585600, "2100-03-01 12:00:00Z"},  // 2100 is not
      {-1, "1969-12-31 23:59:59Z"},          // a clock set before 1970
  };
  for (const auto& c : cases) EXPECT_EQ(UtcText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tarvex
