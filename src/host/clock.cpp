#include "host/clock.h"

#include <ctime>

UtcTime utcTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (now == static_cast<std::time_t>(-1) || ::gmtime_r(&now, &parts) == nullptr) return UtcTime{};
  return UtcTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                 parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}
