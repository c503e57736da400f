// A user record's last-call text ("MM-DD-YY HH:MM", read by position) turned
// into what a CallerEntry needs: the CallStamp that orders callers, and the
// DateText ('Mar. 5th ') and 12-hour TimeText (' 2:07 pm') the screens show.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// callStamp() of a stored last-call text of `length` characters whose first
// 14 bytes are at `first14` (those past `length` are never used), word-wise:
// the ten digits of "MM-DD-YY HH:MM" are checked and combined in two 8-byte
// words read from their low end, so only a little-endian host may use it.
// callStamp(), byte by byte, is its reference.
inline std::int32_t callStampWordWise(const std::uint8_t* first14, std::size_t length) {
  if (length >= 14) {
    // Bytes 0-7 are "MM-DD-YY", bytes 6-13 "YY HH:MM"; in both words the
    // digits are bytes 0, 1, 3, 4, 6 and 7.
    constexpr std::uint64_t kDigitBytes = 0xFFFF'00FF'FF00'FFFF;
    constexpr std::uint64_t kZeros = 0x3030'3030'3030'3030;
    std::uint64_t front = 0, back = 0;
    std::memcpy(&front, first14, 8);
    std::memcpy(&back, first14 + 6, 8);
    // '0'-'9' become 0-9; a byte is a digit when it and it plus 6 stay below 16.
    std::uint64_t f = (front ^ kZeros) & kDigitBytes;
    std::uint64_t b = (back ^ kZeros) & kDigitBytes;
    constexpr std::uint64_t kSixes = 0x0606'0606'0606'0606;
    if (((f | (f + kSixes) | b | (b + kSixes)) & 0xF0F0'F0F0'F0F0'F0F0) == 0) {
      // Byte p of x * 10 + (x >> 8) is the two-digit number at p: month,
      // day and year at 0, 3 and 6 of the front, hour and minute at 3 and 6
      // of the back.
      std::uint64_t date = (f * 10 + (f >> 8)) & 0x00FF'0000'FF00'00FF;
      std::uint64_t time = (b * 10 + (b >> 8)) & 0x00FF'0000'FF00'0000;
      // One multiply sums each word's numbers, weighted, in its top 16 bits:
      // 31 * month + day + 372 * year (the days, under 2^16) and 60 * hour +
      // minute; what lands lower never carries that far.
      auto days = static_cast<std::int32_t>((date * (31ULL << 48 | 1ULL << 24 | 372)) >> 48);
      auto minutes = static_cast<std::int32_t>((time * (60ULL << 24 | 1)) >> 48);
      return days * 1440 + minutes;
    }
  }
  return callStampOfAnyText(
      std::string_view(reinterpret_cast<const char*>(first14), length < 14 ? length : 14));
}

// The CallStamp of a stored last-call text, as callStampWordWise() takes it:
// word-wise where the host keeps words little-endian (the scan's stamp, 33
// instructions a record fewer than byte by byte, callgrind, 1,000,000
// users), byte by byte elsewhere.
inline std::int32_t storedCallStamp(const std::uint8_t* first14, std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    return callStampWordWise(first14, length);
  } else {
    return callStamp(
        std::string_view(reinterpret_cast<const char*>(first14), length < 14 ? length : 14));
  }
}

// The 12-hour time text for a number of seconds since midnight. Its caller
// passes whole minutes, so the seconds are a whole number too.
BoundedText<8> timeText(std::int32_t seconds);
