// What the screen tests share: a table of recent callers, the settings of a
// layout, a random source that gives a fixed script of numbers, the
// expected screen files, and the readers of a written screen's caller rows
// that the end-to-end tests and the fuzzer use (a .CLR's rows carry random
// colours, so those tests find the rows and read or mask their colours).
//
// The expected screens restate the writers' layouts line by line, so they
// catch a change to either side but cannot prove the layout itself right:
// the independent check is the ANSI landing test, which draws the colour
// screen in a real terminal emulator and reads back where every part lands.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "ranking/caller_entry.h"
#include "ranking/recent_callers.h"
#include "screens/heading.h"
#include "util/random_source.h"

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
inline constexpr std::size_t kRowContentWidth = 69;
inline std::string rowContent(const Caller& c) {
  return padded(c.name, 22) + " " + padded(c.from, 27) + " " + padded(c.date, 9) + " " +
         padded(c.time, 8);
}

// The same for caller `i` of kCallers, or for a blank slot.
inline std::string rowContent(int i, int filled) {
  return i >= filled ? std::string(kRowContentWidth, ' ') : rowContent(kCallers[i]);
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

// The .BBS file's lines: the frame's top, the box's top, the heading, a blank
// line and the column titles, then the caller rows, each the content between
// a space and the box's side and the frame's block on both sides; then the
// box's bottom and the frame's bottom. Every line between the frame's top
// and bottom is kFramedLineWidth wide.
inline constexpr std::size_t kFramedLineWidth = 2 + 2 + kHeadingWidth + 2;
inline constexpr std::size_t kAsciiLinesBeforeCallers = 5;
inline const std::string kAsciiTopLine = "\x02  " + std::string(kFrameWidth, '\xDC');
inline std::string asciiBottomLine(bool endCodes) {
  return "  " + std::string(kFrameWidth, '\xDF') + (endCodes ? "\x05\x10" : "");
}
inline std::string asciiCallerLine(std::string_view content) {
  return "  \xDB\xB3 " + std::string(content) + " \xB3\xDB";
}
// The content of a caller row's line; false when `line` is not one.
inline bool readAsciiCallerLine(std::string_view line, std::string_view* content) {
  if (line.size() != kFramedLineWidth || !line.starts_with("  \xDB\xB3 ") ||
      !line.ends_with(" \xB3\xDB")) {
    return false;
  }
  *content = line.substr(5, kRowContentWidth);
  return true;
}

// A screen file's lines, without their CR LF; `rest` gets what follows the
// last CR LF, empty when the file ends with one.
inline std::vector<std::string> screenLines(std::string_view bytes,
                                            std::string_view* rest = nullptr) {
  std::vector<std::string> lines;
  for (std::size_t end; (end = bytes.find("\r\n")) != std::string_view::npos;
       bytes.remove_prefix(end + 2)) {
    lines.emplace_back(bytes.substr(0, end));
  }
  if (rest) *rest = bytes;
  return lines;
}

// The .BBS file, line by line.
inline std::string expectedAsciiScreen(const Layout& l) {
  const std::string crlf = "\r\n";
  const std::string left = "  \xDB\xB3";
  const std::string right = "\xB3\xDB";
  std::string f;
  if (l.startCode) f += "\x03" + crlf;
  f += kAsciiTopLine + crlf;
  f += "  \xDB\xDA" + std::string(kHeadingWidth, '\xC4') + "\xBF\xDB" + crlf;
  f += left + (l.callerCount == 5 ? kFiveHeading : kTenHeading) + right + crlf;
  f += left + std::string(kHeadingWidth, ' ') + right + crlf;
  f += left + "      NAME                   CALLING FROM             DATE      TIME   " + right +
       crlf;
  for (int i = 0; i < l.callerCount; ++i)
    f += asciiCallerLine(rowContent(i, l.filled)) + crlf;
  f += "  \xDB\xC0" + std::string(kHeadingWidth, '\xC4') + "\xD9\xDB" + crlf;
  f += asciiBottomLine(l.endCodes) + crlf;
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

// The .CLR file's column titles; the caller rows follow them, each its
// colour ESC "[b;cm", ESC "[5C", the content and CR LF; after the rows come
// kAnsiScreenEnd and any end codes.
inline const std::string kAnsiColumnTitles =
    "\x1B[33m\x1B[8CNAME\x1B[20CCALLING FROM\x1B[14CDATE\x1B[6CTIME\r\n";
inline std::string ansiScreenEnd(bool endCodes) {
  return std::string("\r\n\x1B[0m\r\n") + (endCodes ? "\x05\x10\r\n" : "");
}

// One caller row of a written .CLR, read where it stands in the file.
struct AnsiCallerRow {
  std::size_t colourAt = 0;      // where its ESC "[b;cm" starts
  std::size_t colourLength = 0;  // from the ESC to the "m"
  int intensity = 0;             // b
  int foreground = 0;            // c
  std::string_view content;      // after ESC "[5C", up to the CR LF
  std::size_t end = 0;           // just after the CR LF
};

// Where a .CLR's caller rows start, just after the column titles; npos in a
// file without them.
inline std::size_t ansiCallerRowsStart(std::string_view clr) {
  std::size_t at = clr.find(kAnsiColumnTitles);
  return at == std::string_view::npos ? at : at + kAnsiColumnTitles.size();
}

// The colour ESC "[b;cm" at `at` (each number up to three digits) into
// `row`'s colourAt, colourLength, intensity and foreground; false when the
// bytes there are not one.
inline bool readAnsiRowColour(std::string_view clr, std::size_t at, AnsiCallerRow* row) {
  std::size_t i = at;
  auto expect = [&](std::string_view bytes) {
    if (clr.substr(i, bytes.size()) != bytes) return false;
    i += bytes.size();
    return true;
  };
  auto number = [&](int* value) {
    const std::size_t first = i;
    *value = 0;
    while (i < clr.size() && i - first < 3 && clr[i] >= '0' && clr[i] <= '9')
      *value = *value * 10 + (clr[i++] - '0');
    return i > first;
  };
  if (!expect("\x1B[") || !number(&row->intensity) || !expect(";") || !number(&row->foreground) ||
      !expect("m")) {
    return false;
  }
  row->colourAt = at;
  row->colourLength = i - at;
  return true;
}

// The caller row at `at`; false when the bytes there are not one.
inline bool readAnsiCallerRow(std::string_view clr, std::size_t at, AnsiCallerRow* row) {
  if (!readAnsiRowColour(clr, at, row)) return false;
  const std::string_view move = "\x1B[5C";
  const std::size_t start = at + row->colourLength + move.size();
  if (clr.substr(start - move.size(), move.size()) != move) return false;
  const std::size_t lineEnd = clr.find("\r\n", start);
  if (lineEnd == std::string_view::npos) return false;
  row->content = clr.substr(start, lineEnd - start);
  row->end = lineEnd + 2;
  return true;
}

// A colour RowColours may give a row: bold or not, red (31) to white (37).
inline bool isRowColour(const AnsiCallerRow& row) {
  return (row.intensity == 0 || row.intensity == 1) && row.foreground >= 31 && row.foreground <= 37;
}

// `clr` with the colour of each of `rows` written ESC "[?;?m", so that two
// files whose caller rows differ only in their random colours compare equal.
inline std::string maskRowColours(std::string clr, std::span<const AnsiCallerRow> rows) {
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    clr.replace(row->colourAt, row->colourLength, "\x1B[?;?m");
  return clr;
}

// `clr` with each caller row's colour masked (maskRowColours), so that two
// .CLR files whose rows differ only in their random colours compare equal.
// The rows are read from the column titles on, up to the first bytes that
// are not one; a last row the file's end cuts short is masked too when its
// colour is whole, so a file's start masks as the start of the masked file.
// A file without the column titles comes back as it is. With
// `colourFaults`, a line is added to it for each masked colour RowColours
// could not have written: not ESC "[b;3cm" with b 0 or 1 and c 1 to 7, or
// the same foreground as the row before.
inline std::string maskedAnsiScreen(const std::string& clr, std::string* colourFaults = nullptr) {
  std::vector<AnsiCallerRow> rows;
  int previous = 0;
  for (std::size_t at = ansiCallerRowsStart(clr); at != std::string::npos;) {
    AnsiCallerRow row;
    const bool whole = readAnsiCallerRow(clr, at, &row);
    const bool cutShort =
        !whole && clr.find("\r\n", at) == std::string::npos && readAnsiRowColour(clr, at, &row);
    if (!whole && !cutShort) break;
    rows.push_back(row);
    if (colourFaults) {
      const std::string number = std::to_string(rows.size());
      if (row.colourLength != 7 || !isRowColour(row)) {
        *colourFaults += "caller row " + number + " in " +
                         clr.substr(row.colourAt + 1, row.colourLength - 1) + "\n";
      }
      if (row.foreground == previous) {
        *colourFaults += "caller row " + number + " in the foreground of the row before, " +
                         std::to_string(previous) + "\n";
      }
      previous = row.foreground;
    }
    at = whole ? row.end : std::string::npos;
  }
  return maskRowColours(clr, rows);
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
  f += kAnsiColumnTitles;
  for (int i = 0; i < n; ++i) {
    f += esc + std::to_string(scriptedIntensity(i)) + ";" + std::to_string(scriptedForeground(i)) +
         "m" + esc + "5C" + rowContent(i, l.filled) + crlf;
  }
  f += ansiScreenEnd(l.endCodes);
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
