#include "ranking/call_values.h"

#include <cstdlib>
#include <string_view>

#include "util/number_text.h"

namespace {

constexpr std::string_view kMonthAbbreviations[] = {
    "Jan.", "Feb.", "Mar.", "Apr.", "May.", "Jun.", "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec.",
};
// Shown for a month number the table has no entry for.
constexpr std::string_view kUnknownMonth = "???.";

// The two-character piece starting at `position` (counted from 1), as a
// number; a piece past the end of a short text is shorter or empty.
std::int32_t pieceNumber(std::string_view text, std::size_t position) {
  std::size_t start = position - 1;
  if (start >= text.size()) return 0;
  return parseNumber(text.substr(start, 2));
}

}  // namespace

CallFields callFields(std::string_view text) {
  return {pieceNumber(text, 1), pieceNumber(text, 4), pieceNumber(text, 7), pieceNumber(text, 10),
          pieceNumber(text, 13)};
}

namespace {

std::int32_t stampOf(const CallFields& f) {
  return callStampOf(f.month, f.day, f.year, f.hour, f.minute);
}

std::string_view monthAbbreviation(std::int32_t month) {
  if (month < 1 || month > 12) return kUnknownMonth;
  return kMonthAbbreviations[month - 1];
}

std::string_view ordinalSuffix(std::int32_t day) {
  if (day == 1 || day == 21 || day == 31) return "st";
  if (day == 2 || day == 22) return "nd";
  if (day == 3 || day == 23) return "rd";
  if ((day >= 4 && day <= 20) || (day >= 24 && day <= 30)) return "th";
  return "";
}

BoundedText<9> dateText(std::int32_t month, std::int32_t day) {
  BoundedText<4> dayText;
  dayText.appendNumber(day);
  dayText.append(ordinalSuffix(day));
  // One space only: a day text that is shorter still (an invalid day) stays short.
  if (dayText.size() < 4) dayText.push_back(' ');
  BoundedText<9> text(monthAbbreviation(month));
  text.push_back(' ');
  text.append(dayText);
  return text;
}

// numerator / denominator rounded to the nearest whole number, halves away
// from zero; the denominator is positive.
std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t magnitude = (std::abs(numerator) * 2 + denominator) / (denominator * 2);
  return numerator < 0 ? -magnitude : magnitude;
}

}  // namespace

CallValues makeCallValues(std::string_view lastSeenText) {
  CallFields f = callFields(lastSeenText);
  CallValues values;
  values.CallStamp = stampOf(f);
  values.DateText = dateText(f.month, f.day);
  values.TimeText = timeText(f.hour * 3600 + f.minute * 60);
  return values;
}

std::int32_t callStampOfAnyText(std::string_view lastSeenText) {
  return stampOf(callFields(lastSeenText));
}

BoundedText<8> timeText(std::int32_t seconds) {
  std::string_view suffix = seconds >= 43200 ? "pm" : "am";
  std::int64_t hour = 12;
  std::int64_t minutes = 0;
  if (seconds < 3600) {
    minutes = roundedQuotient(seconds, 60);
  } else {
    // Seconds to minutes to hours, and on for as long as the value is above a
    // day's hours: an invalid hour such as 25 is divided once more. The value
    // is kept as the exact fraction seconds / unit, so a half minute rounds
    // up for every hour, which a binary fraction cannot promise.
    std::int64_t unit = 60;  // 60 to the sixth power still fits, so nothing overflows
    while (seconds > 24 * unit)
      unit *= 60;
    hour = seconds / unit;
    if (hour > 12) hour -= 12;
    minutes = roundedQuotient(seconds % unit, unit / 60);
    if (minutes == 60) {
      minutes = 0;
      ++hour;
      if (hour > 12) hour -= 12;
    }
  }

  BoundedText<8> text;
  if (hour >= 0 && hour <= 9) text.push_back(' ');
  text.appendNumber(hour);
  text.push_back(':');
  if (minutes >= 0 && minutes <= 9) text.push_back('0');
  text.appendNumber(minutes);
  text.push_back(' ');
  text.append(suffix);
  return text;
}
