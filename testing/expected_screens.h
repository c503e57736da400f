// What the screen tests expect: a table of recent callers, the settings and
// the table a layout stands for, and the screen files its writers must give,
// the .CLR's rows in a scripted order of colours (rowColourScript).
//
// The expected screens are kept files (tests/expected/screens/), written
// once from the writers and reviewed, so a change of either screen shows as
// a difference to read; what proves the layout itself is the ANSI landing
// test, which draws the colour screen in a real terminal emulator and reads
// back where every part lands. The few fragments below (the frame's lines,
// the column titles) are for the readers of written screens and the fuzz
// targets, which hold screens of any callers to their shape.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "ranking/recent_callers.h"
#include "screens/heading.h"
#include "screens/row_fields.h"
#include "util/random_source.h"

namespace screen_test {

inline const std::string kAsciiPath = "SCREENS\\BULLET1.BBS";
inline const std::string kAnsiPath = "SCREENS\\BULLET1.CLR";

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

void fillCallers(RecentCallers& callers, int filled);

std::string padded(std::string text, std::size_t width);

// The 69 characters a row shows for a caller.
inline constexpr std::size_t kRowContentWidth = 69;
std::string rowContent(const Caller& c);

// The same for caller `i` of kCallers, or for a blank slot.
std::string rowContent(int i, int filled);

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

// The .BBS file's lines: the frame's top, the box's top, the heading, a blank
// line and the column titles, then the caller rows, each the content between
// a space and the box's side and the frame's block on both sides; then the
// box's bottom and the frame's bottom. Every line between the frame's top
// and bottom is kFramedLineWidth wide.
inline constexpr std::size_t kFramedLineWidth = 2 + 2 + kHeadingWidth + 2;
inline constexpr std::size_t kAsciiLinesBeforeCallers = 5;
inline const std::string kAsciiTopLine = "\x02  " + std::string(kFrameWidth, '\xDC');
std::string asciiBottomLine(bool endCodes);
std::string asciiCallerLine(std::string_view content);
// The .BBS file of a layout, kept as tests/expected/screens/<layoutName>.BBS.
std::string expectedAsciiScreen(const Layout& l);

// Row i's colour in rowColourScript: ESC "[" + i % 2 + ";" + (31 + i % 7) + "m".
int scriptedIntensity(int row);
int scriptedForeground(int row);
std::unique_ptr<RandomSource> rowColourScript();

// The .CLR file's column titles; the caller rows follow them, each its
// colour ESC "[b;cm", ESC "[5C", the content and CR LF; after the rows come
// kAnsiScreenEnd and any end codes.
inline const std::string kAnsiColumnTitles =
    "\x1B[33m\x1B[8CNAME\x1B[20CCALLING FROM\x1B[14CDATE\x1B[6CTIME\r\n";
std::string ansiScreenEnd(bool endCodes);

// The .CLR file of a layout, its rows in rowColourScript's colours, kept as
// tests/expected/screens/<layoutName>.CLR.
std::string expectedAnsiScreen(const Layout& l);

// "10-callers-3-filled", then "-start", "-clear", "-end" for the codes on.
std::string layoutName(const Layout& l);

// The settings and the recent-callers table a layout stands for.
Settings settingsFor(const Layout& l);
RecentCallers callersFor(const Layout& l);

}  // namespace screen_test
