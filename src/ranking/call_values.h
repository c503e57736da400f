// A user record's last-call text ("MM-DD-YY HH:MM", read by position) turned
// into what a CallerEntry needs: the CallStamp that orders callers, and the
// DateText ('Mar. 5th ') and 12-hour TimeText (' 2:07 pm') the screens show.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/bounded_text.h"

struct CallValues {
  std::int32_t CallStamp = 0;
  BoundedText<9> DateText;
  BoundedText<8> TimeText;
};

// The five numbers a last-call text stores, each read from its two-character
// piece by position (a piece that is no number gives 0): what the stamp and
// the texts are made from, for a reader that wants the stored values as
// they are. The year is the two digits stored, without a century.
struct CallFields {
  std::int32_t month, day, year, hour, minute;
};

// Only the first 14 characters of `lastSeenText` are looked at, here and below.
CallFields callFields(std::string_view lastSeenText);
CallValues makeCallValues(std::string_view lastSeenText);

// The CallStamp of a call's date and time: minutes on a calendar of 31-day
// months and 12-month years. A piece lies between -9 and 99, so the stamp
// stays within 32 bits.
constexpr std::int32_t callStampOf(std::int32_t month, std::int32_t day, std::int32_t year,
                                   std::int32_t hour, std::int32_t minute) {
  return minute + hour * 60 + day * 1440 + month * 44640 + year * 535680;
}

// callStamp() for a text whose pieces are not all two digits.
std::int32_t callStampOfAnyText(std::string_view lastSeenText);

// The CallStamp alone, as makeCallValues gives it, without the texts. It is
// asked for every user, so the usual text, ten digits where "MM-DD-YY HH:MM"
// has them, is read at once, and any other by the general number conversion
// (232 instructions a record fewer, callgrind, 100,000 users); defined here,
// it costs no call (7 fewer).
inline std::int32_t callStamp(std::string_view lastSeenText) {
  if (lastSeenText.size() >= 14) {
    bool digits = true;
    auto two = [lastSeenText, &digits](std::size_t at) {
      unsigned tens = static_cast<unsigned char>(lastSeenText[at]) - unsigned{'0'};
      unsigned ones = static_cast<unsigned char>(lastSeenText[at + 1]) - unsigned{'0'};
      digits &= tens < 10 && ones < 10;
      return static_cast<std::int32_t>(tens * 10 + ones);
    };
    std::int32_t stamp = callStampOf(two(0), two(3), two(6), two(9), two(12));
    if (digits) return stamp;
  }
  return callStampOfAnyText(lastSeenText);
}

// The 12-hour time text for a number of seconds since midnight. Its caller
// passes whole minutes, so the seconds are a whole number too.
BoundedText<8> timeText(std::int32_t seconds);
