// Fuzzes the last-call text, which the BBS writes but a damaged or foreign
// user file can fill with anything. Beside "no crash, no sanitizer report"
// it checks:
//
// - Any text: the separators at positions 3, 6, 9 and 12 are never looked
//   at, the date and time texts fit their widths, and the stamp the scan
//   reads from a stored text (word-wise on this host) is the byte-wise one.
// - A valid date and time: DateText and TimeText are what a calendar and a
//   12-hour clock say, 9 and 8 characters, and CallStamp orders two valid
//   texts as their year, month, day, hour and minute do.
//
// Input: the first 14 bytes are a last-call text as the user record holds
// it; the bytes after them, read in fives, are taken modulo the ranges of
// year, month, day, hour and minute to make two valid texts.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>

#include "ranking/call_values.h"
#include "testing/test.h"

namespace {

struct Moment {
  int year, month, day, hour, minute;
  auto key() const { return std::tie(year, month, day, hour, minute); }
};

BoundedText<14> lastSeenText(const Moment& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", m.month, m.day, m.year, m.hour,
                m.minute);
  return BoundedText<14>(text);
}

std::string expectedDate(const Moment& m) {
  static constexpr const char* kMonths[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May.", "Jun.",
                                            "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
  int last = m.day % 10;
  const char* suffix = (m.day / 10 == 1 || last == 0 || last > 3) ? "th"
                       : last == 1                                ? "st"
                       : last == 2                                ? "nd"
                                                                  : "rd";
  char text[16];
  std::snprintf(text, sizeof text, "%s %d%s%s", kMonths[m.month - 1], m.day, suffix,
                m.day < 10 ? " " : "");
  return text;
}

std::string expectedTime(const Moment& m) {
  int hour = m.hour % 12 == 0 ? 12 : m.hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d %s", hour, m.minute, m.hour < 12 ? "am" : "pm");
  return text;
}

void checkValid(const Moment& m) {
  CallValues values = makeCallValues(lastSeenText(m));
  check(values.DateText == expectedDate(m), "a valid date reads as the calendar says");
  check(values.TimeText == expectedTime(m), "a valid time reads as a 12-hour clock says");
  check(values.CallStamp > 0, "a valid call has a positive stamp, so it can enter the table");
}

Moment momentFrom(const std::uint8_t* bytes) {
  return Moment{bytes[0] % 100, 1 + bytes[1] % 12, 1 + bytes[2] % 31, bytes[3] % 24, bytes[4] % 60};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  BoundedText<14> text(input.substr(0, 14));
  CallValues values = makeCallValues(text);
  check(values.DateText.size() <= 9 && values.TimeText.size() <= 8, "texts fit their widths");

  BoundedText<14> otherSeparators = text;
  for (std::size_t position : {3, 6, 9, 12}) {
    if (position <= otherSeparators.size()) otherSeparators[position - 1] = '/';
  }
  std::array<std::uint8_t, 14> stored{};
  std::copy_n(data, std::min<std::size_t>(size, 14), stored.begin());
  check(storedCallStamp(stored.data(), text.size()) == values.CallStamp &&
            callStamp(text) == values.CallStamp,
        "the stored stamp, word-wise or byte-wise, is the general conversion's");

  CallValues same = makeCallValues(otherSeparators);
  check(same.CallStamp == values.CallStamp && same.DateText == values.DateText &&
            same.TimeText == values.TimeText,
        "the separators are never looked at");

  if (size < 14 + 10) return 0;
  Moment a = momentFrom(data + 14);
  Moment b = momentFrom(data + 19);
  checkValid(a);
  checkValid(b);
  std::int32_t stampA = makeCallValues(lastSeenText(a)).CallStamp;
  std::int32_t stampB = makeCallValues(lastSeenText(b)).CallStamp;
  check((stampA < stampB) == (a.key() < b.key()) && (stampA == stampB) == (a.key() == b.key()),
        "stamps order calls as their dates and times do");
  return 0;
}
