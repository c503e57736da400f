// What the screen tests share: a table of recent callers, the settings of a
// layout, a random source that gives a fixed script of numbers, and the
// expected screen files.
//
// The expected screens restate the writers' layouts line by line, so they
// catch a change to either side but cannot prove the layout itself right:
// the independent check is the ANSI landing test, which draws the colour
// screen in a real terminal emulator and reads back where every part lands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "host/random_source.h"
#include "ranking/caller_entry.h"
#include "ranking/recent_callers.h"
#include "screens/heading.h"

namespace screen_test {

inline const std::string kAsciiPath = "SCREENS\\BULLET1.BBS";
inline const std::string kAnsiPath = "SCREENS\\BULLET1.CLR";

// Gives the numbers of its script in turn, whatever the limit.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int> script) : script_(std::move(script)) {}
  int upTo(int limit) override {
    (void)limit;
    return script_.at(next_++);
  }
  std::size_t used() const { return next_; }

 private:
  std::vector<int> script_;
  std::size_t next_ = 0;
};

struct Caller {
  const char* name;
  const char* from;
  const char* date;
  const char* time;
};

// Most recent first. Names and places of full width, high code page 437
// bytes, an empty place, and a day the last-call text gave as 0.
inline const Caller kCallers[10] = {
    {"Dave Kowalski", "Wichita, KS", "Dec. 22nd", "11:59 pm"},
    {"Margaret Eleanor Quinn", "Fort Lauderdale, FL, U.S.A.", "Dec. 22nd", " 9:05 am"},
    {"Ren\x82 Dub\x82",
     "Qu\x82"
     "bec",
     "Dec. 21st", "12:00 pm"},
    {"x", "", "Dec. 3rd ", "12:00 am"},
    {"THE WIZARD", "The Ivory Tower", "Nov. 30th", " 1:00 pm"},
    {"Ann Lee", "Duluth, MN", "Nov. 12th", " 7:45 pm"},
    {"Zed", "Anchorage, AK", "Oct. 0 ", " 0:25 pm"},
    {"Bob", "Boise, ID", "Sep. 9th ", "10:10 am"},
    {"Carol Danvers", "Portland, OR", "Jan. 1st ", " 6:30 am"},
    {"Eve", "Nowhere", "Jan. 1st ", " 6:29 am"},
};

inline void fillCallers(RecentCallers& callers, int filled) {
  callers.clear(RecentCallers::kSlots);
  for (int i = 0; i < filled; ++i) {
    CallerEntry& e = callers.slots[static_cast<std::size_t>(i)];
    e.Name.assign(kCallers[i].name);
    e.From.assign(kCallers[i].from);
    e.DateText.assign(kCallers[i].date);
    e.TimeText.assign(kCallers[i].time);
    e.SecurityLevel = 10;
    e.CallStamp = 1000 - i;
  }
}

inline std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The 69 characters a row shows for a caller.
inline std::string rowContent(const Caller& c) {
  return padded(c.name, 22) + " " + padded(c.from, 27) + " " + padded(c.date, 9) + " " +
         padded(c.time, 8);
}

// The same for caller `i` of kCallers, or for a blank slot.
inline std::string rowContent(int i, int filled) {
  return i >= filled ? std::string(69, ' ') : rowContent(kCallers[i]);
}

// 17 spaces, "The Last Ten Callers To THIS BBS Were:", 16 spaces.
inline const std::string kTenHeading =
    std::string(17, ' ') + "The Last Ten Callers To THIS BBS Were:" + std::string(16, ' ');
// 16 spaces, "The Last Five Callers To THIS BBS Were:", 16 spaces.
inline const std::string kFiveHeading =
    std::string(16, ' ') + "The Last Five Callers To THIS BBS Were:" + std::string(16, ' ');

struct Layout {
  int callerCount = 10;
  int filled = 10;
  bool startCode = false;
  bool clearScreen = false;
  bool endCodes = false;
};

// The .BBS file, line by line.
inline std::string expectedAsciiScreen(const Layout& l) {
  const std::string crlf = "\r\n";
  const std::string left = "  \xDB\xB3";
  const std::string right = "\xB3\xDB";
  std::string f;
  if (l.startCode) f += "\x03" + crlf;
  f += "\x02  " + std::string(kFrameWidth, '\xDC') + crlf;
  f += "  \xDB\xDA" + std::string(kHeadingWidth, '\xC4') + "\xBF\xDB" + crlf;
  f += left + (l.callerCount == 5 ? kFiveHeading : kTenHeading) + right + crlf;
  f += left + std::string(kHeadingWidth, ' ') + right + crlf;
  f += left + "      NAME                   CALLING FROM             DATE      TIME   " + right +
       crlf;
  for (int i = 0; i < l.callerCount; ++i)
    f += left + " " + rowContent(i, l.filled) + " " + right + crlf;
  f += "  \xDB\xC0" + std::string(kHeadingWidth, '\xC4') + "\xD9\xDB" + crlf;
  f += "  " + std::string(kFrameWidth, '\xDF');
  if (l.endCodes) f += "\x05\x10";
  f += crlf;
  return f;
}

// Row i's colour in rowColourScript: ESC "[" + i % 2 + ";" + (31 + i % 7) + "m".
inline int scriptedIntensity(int row) {
  return row % 2;
}
inline int scriptedForeground(int row) {
  return 31 + row % 7;
}
inline std::unique_ptr<RandomSource> rowColourScript() {
  std::vector<int> script;
  for (int row = 0; row < 10; ++row) {
    script.push_back(scriptedForeground(row));
    script.push_back(scriptedIntensity(row));
  }
  return std::make_unique<ScriptedRandom>(script);
}

// The .CLR file, item by item, with the rows in rowColourScript's colours.
inline std::string expectedAnsiScreen(const Layout& l) {
  const std::string crlf = "\r\n";
  const std::string esc = "\x1B[";
  const int n = l.callerCount;
  std::string f;
  f += "\x02" + crlf;
  f += esc + "1;34;40m";
  if (l.startCode) f += "\x03" + crlf;
  if (l.clearScreen) f += esc + "2J";
  f += esc + "1B" + esc + "1;34m" + esc + "2C" + std::string(kFrameWidth, '\xDC') + crlf;
  for (int i = 0; i < n + 5; ++i)
    f += esc + "2C\xDB" + esc + "73C\xDB" + crlf;
  f += esc + "2C" + std::string(kFrameWidth, '\xDF');
  f += esc + "37m" + esc + "74D" + esc + std::to_string(n + 5) + "A\xDA" +
       std::string(kHeadingWidth, '\xC4') + "\xBF" + crlf;
  for (int i = 0; i < n + 3; ++i)
    f += esc + "3C\xB3" + esc + "71C\xB3" + crlf;
  f += esc + "3C\xC0" + std::string(kHeadingWidth, '\xC4') + "\xD9";
  f += esc + "31m" + esc + "72D" + esc + std::to_string(n + 3) + "A" +
       (n == 5 ? kFiveHeading : kTenHeading) + crlf;
  f += crlf;
  f += esc + "33m" + esc + "8CNAME" + esc + "20CCALLING FROM" + esc + "14CDATE" + esc + "6CTIME" +
       crlf;
  for (int i = 0; i < n; ++i) {
    f += esc + std::to_string(scriptedIntensity(i)) + ";" + std::to_string(scriptedForeground(i)) +
         "m" + esc + "5C" + rowContent(i, l.filled) + crlf;
  }
  f += crlf;
  f += esc + "0m" + crlf;
  if (l.endCodes) f += "\x05\x10" + crlf;
  return f;
}

// The settings and the recent-callers table a layout stands for.
inline Settings settingsFor(const Layout& l) {
  Settings settings;
  settings.AsciiScreenName.assign("BULLET1");
  settings.AnsiScreenName.assign("BULLET1");
  settings.AsciiScreenPath.assign(kAsciiPath);
  settings.AnsiScreenPath.assign(kAnsiPath);
  settings.FiveCallers = l.callerCount == 5;
  settings.StartCode = l.startCode;
  settings.ClearScreen = l.clearScreen;
  settings.EndCodes = l.endCodes;
  return settings;
}
inline RecentCallers callersFor(const Layout& l) {
  RecentCallers callers;
  fillCallers(callers, l.filled);
  callers.callerCount = l.callerCount;
  return callers;
}

}  // namespace screen_test
