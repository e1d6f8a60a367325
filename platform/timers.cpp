/*
 * Turns a count of seconds since 1970 into UTC text: UtcText splits it into a day and a second of
 * that day, and DateOfDay finds the date.
 */
#include "platform/timers.h"

#include <cstdio>

namespace tarvex {

namespace {

struct CivilDate {
  std::int64_t year;
  unsigned month, day;
};

// The Gregorian date of a day counted from 1970-01-01, in eras of 400
// years (146097 days) that start on a 1st of March.
CivilDate DateOfDay(std::int64_t days) {
  days += 719468;  // from 0000-03-01
  // Rounds down for negative days too: -1 gives era -1 and day 146096 of it.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing: day 146096 becomes 145999, so year 399, not 400.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shifted = (5 * dayOfYear + 2) / 153;  // months from March
  const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
  // Counted years start in March, so January and February belong to the next calendar year.
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

std::string UtcText(std::int64_t utcSeconds) {
  std::int64_t days = utcSeconds / 86400, seconds = utcSeconds % 86400;
  // Division rounds toward zero: -1 gives day 0, second -1, corrected here to day -1, second
  // 86399.
  if (seconds < 0) seconds += 86400, --days;
  const CivilDate date = DateOfDay(days);
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02u:%02u:%02uZ", static_cast<long long>(date.year), date.month,
                date.day, static_cast<unsigned>(seconds / 3600), static_cast<unsigned>(seconds / 60 % 60),
                static_cast<unsigned>(seconds % 60));
  return text;
}

}  // namespace tarvex
