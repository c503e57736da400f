/*
 * Reads the system clock for a UTC calendar time and for a random seed.
 */
#include "host/clock.h"

#include <chrono>
#include <cstdint>

UtcTime utcTimeNow() {
  // The calendar from the system clock alone, the same on every host.
  using namespace std::chrono;
  // One reading feeds both date and time, so they cannot disagree across midnight.
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  return UtcTime{static_cast<int>(date.year()),
                 static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())),
                 static_cast<int>(time.hours().count()),
                 static_cast<int>(time.minutes().count()),
                 static_cast<int>(time.seconds().count())};
}

std::unique_ptr<RandomSource> makeClockRandom() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // The seed is the raw tick count, so two calls within one tick get the same seed.
  return makeSeededRandom(static_cast<std::uint64_t>(now.count()));
}
