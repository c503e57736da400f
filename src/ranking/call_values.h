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
// The CallStamp alone, as makeCallValues gives it, without the texts.
std::int32_t callStamp(std::string_view lastSeenText);

// The 12-hour time text for a number of seconds since midnight. Its caller
// passes whole minutes, so the seconds are a whole number too.
BoundedText<8> timeText(std::int32_t seconds);
