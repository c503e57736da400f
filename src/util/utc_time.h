// A moment in Coordinated Universal Time, as a calendar shows it: the time a
// run started, written into what the run publishes. The host's clock gives
// one (host/clock.h); tests make their own, so what shows it can be checked
// to the second.
#pragma once

struct UtcTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;  // 0 to 60, a leap second included
};
