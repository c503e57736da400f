#include "ranking/call_values.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

TEST(TimeTextTest, TwelveHourTextForWholeMinutes) {
  struct Case {
    int hour, minute;
    std::string_view text;
  } cases[] = {
      {0, 0, "12:00 am"},
      {0, 59, "12:59 am"},
      {1, 0, " 1:00 am"},
      {9, 5, " 9:05 am"},
      {11, 59, "11:59 am"},
      {12, 0, "12:00 pm"},
      {12, 1, "12:01 pm"},
      {13, 0, " 1:00 pm"},
      {14, 7, " 2:07 pm"},
      {23, 59, "11:59 pm"},
      // An invalid hour is divided down once more: 25 hours reads as 0.41 "hours".
      {25, 0, " 0:25 pm"},
      // An invalid minute carries into the hour through the divisions.
      {10, 60, "11:00 am"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeText(c.hour * 3600 + c.minute * 60), c.text) << c.hour << ':' << c.minute;
  }
}

TEST(TimeTextTest, RoundsMinutesHalfAwayFromZeroAndCarriesSixty) {
  struct Case {
    std::int32_t seconds;
    std::string_view text;
  } cases[] = {
      {150, "12:03 am"},    // 2.5 minutes
      {46782, " 1:00 pm"},  // 12.995 hours: 60 minutes carry into hour 13, shown as 1
      {39582, "11:00 am"},  // 10.995 hours
  };
  for (const Case& c : cases)
    EXPECT_EQ(timeText(c.seconds), c.text) << c.seconds;
}

// The 12-hour text worked out independently, with exact fractions: the
// seconds are divided by 60 until the value is at most 24, then the hour is
// its whole part and the minutes its fraction times 60, halves rounded up.
std::string exactTimeText(int hour, int minute) {
  std::int64_t seconds = hour * 3600 + minute * 60;
  std::string suffix = seconds >= 43200 ? "pm" : "am";
  std::int64_t shownHour = 12;
  std::int64_t minutes = 0;
  if (seconds < 3600) {
    minutes = (seconds + 30) / 60;  // whole minutes: never a fraction here
  } else {
    std::int64_t numerator = seconds;
    std::int64_t denominator = 1;
    do {
      denominator *= 60;
    } while (numerator > 24 * denominator);
    shownHour = numerator / denominator;
    std::int64_t remainder = numerator % denominator;  // fraction = remainder / denominator
    // Rounded: the fraction times 60 is at least n + 1/2 exactly when
    // remainder * 120 >= (2n + 1) * denominator.
    minutes = (remainder * 60) / denominator;
    if (remainder * 120 >= (2 * minutes + 1) * denominator) ++minutes;
    if (shownHour > 12) shownHour -= 12;
    if (minutes == 60) {
      minutes = 0;
      if (++shownHour > 12) shownHour -= 12;
    }
  }
  std::string text = shownHour <= 9 ? " " : "";
  text += std::to_string(shownHour) + ":" + (minutes <= 9 ? "0" : "") + std::to_string(minutes) +
          " " + suffix;
  return text;
}

// Every hour and minute the last-call text's two digits can hold, invalid
// ones included: the exact halves (60:30 is 1.0083 "hours", whose fraction is
// exactly half a minute) round up whatever the hour.
TEST(TimeTextTest, AgreesWithExactFractionsForEveryTwoDigitHourAndMinute) {
  for (int hour = 0; hour <= 99; ++hour) {
    for (int minute = 0; minute <= 99; ++minute) {
      ASSERT_EQ(timeText(hour * 3600 + minute * 60), exactTimeText(hour, minute))
          << hour << ':' << minute;
    }
  }
  EXPECT_EQ(timeText(60 * 3600 + 30 * 60), " 1:01 pm");
}

TEST(CallValuesTest, DateTextFromMonthAndDay) {
  struct Case {
    std::string_view lastSeen;
    std::string_view date;
  } cases[] = {
      {"03-05-95 14:07", "Mar. 5th "}, {"03-12-95 14:07", "Mar. 12th"},
      {"03-01-95 14:07", "Mar. 1st "}, {"03-02-95 14:07", "Mar. 2nd "},
      {"03-03-95 14:07", "Mar. 3rd "}, {"03-11-95 14:07", "Mar. 11th"},
      {"03-13-95 14:07", "Mar. 13th"}, {"03-21-95 14:07", "Mar. 21st"},
      {"03-22-95 14:07", "Mar. 22nd"}, {"03-23-95 14:07", "Mar. 23rd"},
      {"03-30-95 14:07", "Mar. 30th"}, {"03-31-95 14:07", "Mar. 31st"},
      {"03-00-95 14:07", "Mar. 0 "},   {"03-32-95 14:07", "Mar. 32 "},
      {"03--1-95 14:07", "Mar. -1 "},  {"01-09-95 14:07", "Jan. 9th "},
      {"05-09-95 14:07", "May. 9th "}, {"12-25-95 14:07", "Dec. 25th"},
      {"00-05-95 14:07", "???. 5th "}, {"13-05-95 14:07", "???. 5th "},
      {"-1-05-95 14:07", "???. 5th "}, {"99-05-95 14:07", "???. 5th "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeCallValues(BoundedText<14>(c.lastSeen)).DateText, c.date) << c.lastSeen;
  }
}

TEST(CallValuesTest, StampCountsMinutesOnAThirtyOneDayCalendar) {
  CallValues values = makeCallValues(BoundedText<14>("03-05-95 14:07"));
  EXPECT_EQ(values.CallStamp, 7 + 14 * 60 + 5 * 1440 + 3 * 44640 + 95 * 535680);
  EXPECT_EQ(values.TimeText, " 2:07 pm");

  // Separators are never looked at.
  EXPECT_EQ(makeCallValues(BoundedText<14>("03/05/95x14.07")).CallStamp, values.CallStamp);
}

TEST(CallValuesTest, StampsOrderCallsByTime) {
  // Each pair: the first call is older than the second.
  struct Case {
    std::string_view older, newer;
  } cases[] = {
      {"03-05-95 14:07", "03-05-95 14:08"},
      {"03-05-95 14:59", "03-05-95 15:00"},
      {"03-05-95 23:59", "03-06-95 00:00"},
      {"02-31-95 23:59", "03-01-95 00:00"},
      {"12-31-94 23:59", "01-01-95 00:00"},
      // No century: year 00 is the oldest.
      {"01-01-00 00:00", "12-31-99 23:59"},
  };
  for (const Case& c : cases) {
    EXPECT_LT(makeCallValues(BoundedText<14>(c.older)).CallStamp,
              makeCallValues(BoundedText<14>(c.newer)).CallStamp)
        << c.older << " before " << c.newer;
  }
}

TEST(CallValuesTest, PiecesThatAreNotNumbersCountAsZero) {
  CallValues never = makeCallValues(BoundedText<14>(""));
  EXPECT_EQ(never.CallStamp, 0);
  EXPECT_EQ(never.DateText, "???. 0 ");
  EXPECT_EQ(never.TimeText, "12:00 am");

  struct Case {
    std::string_view lastSeen;
    std::string_view sameAs;
  } cases[] = {
      {"03-5 -95 14:07", "03-00-95 14:07"},  // a trailing space spoils the piece
      {"03- 5-95 14:07", "03-05-95 14:07"},  // a leading space does not
      {"03-ab-95 14:07", "03-00-95 14:07"},
      {"03-$A-95 14:07", "03-10-95 14:07"},  // "$" starts a hexadecimal number
      {"03-05-95", "03-05-95 00:00"},        // pieces past the end are empty
      {"03-05-95 1", "03-05-95 01:00"},      // or short
      {"03-05-95 14:7", "03-05-95 14:07"},
  };
  for (const Case& c : cases) {
    CallValues values = makeCallValues(BoundedText<14>(c.lastSeen));
    CallValues expected = makeCallValues(BoundedText<14>(c.sameAs));
    EXPECT_EQ(values.CallStamp, expected.CallStamp) << c.lastSeen;
    EXPECT_EQ(values.DateText, expected.DateText) << c.lastSeen;
    EXPECT_EQ(values.TimeText, expected.TimeText) << c.lastSeen;
    // The stamp alone, read directly from two-digit pieces or through the
    // number conversion from the others, is the same stamp.
    EXPECT_EQ(callStamp(BoundedText<14>(c.lastSeen)), values.CallStamp) << c.lastSeen;
    EXPECT_EQ(callStamp(BoundedText<14>(c.sameAs)), values.CallStamp) << c.sameAs;
  }
}

// The stamp read from a stored text word-wise, as the scan reads it, against
// the byte-wise reference and the general conversion, for a text of
// `length` characters whose first 14 bytes are `text`.
void expectSameStamp(const std::array<std::uint8_t, 14>& text, std::size_t length) {
  std::string_view cut(reinterpret_cast<const char*>(text.data()), length < 14 ? length : 14);
  std::int32_t byteWise = callStamp(cut);
  ASSERT_EQ(byteWise, makeCallValues(cut).CallStamp) << cut;
  ASSERT_EQ(storedCallStamp(text.data(), length), byteWise) << cut << " length " << length;
  if constexpr (std::endian::native == std::endian::little) {
    ASSERT_EQ(callStampWordWise(text.data(), length), byteWise) << cut << " length " << length;
  }
}

std::array<std::uint8_t, 14> bytesOfText(std::string_view text) {
  std::array<std::uint8_t, 14> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(text[i]);
  return bytes;
}

TEST(StoredCallStampTest, EveryByteAtEveryPlaceAsByteWise) {
  for (std::string_view base : {"12-31-99 23:59", "01-01-00 00:00", "09-19-90 19:09"}) {
    for (std::size_t place = 0; place < 14; ++place) {
      for (int value = 0; value < 256; ++value) {
        std::array<std::uint8_t, 14> text = bytesOfText(base);
        text[place] = static_cast<std::uint8_t>(value);
        for (std::size_t length : {0, 13, 14, 36, 255})
          expectSameStamp(text, length);
      }
    }
  }
}

TEST(StoredCallStampTest, RandomTextsAsByteWise) {
  std::mt19937 random(20270103);
  // Mostly digits and separators, so many texts pass the digit test or fail
  // it at one byte only.
  const std::string_view alphabet = "0123456789-: $+ab\xff";
  for (int i = 0; i < 200000; ++i) {
    std::array<std::uint8_t, 14> text;
    for (std::uint8_t& byte : text) {
      byte = (random() & 7) == 0 ? static_cast<std::uint8_t>(random())
                                 : static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]);
    }
    expectSameStamp(text, 10 + random() % 8);
  }
}

}  // namespace
