/*
 * Builds, independently of the program's own screen writer, the bytes the two screens should hold
 * for a given Layout, along with the settings, callers and random draws that go with it. Both
 * screens take their caller rows from rowContent, so they differ only in frame, colours and
 * control codes. The scripted colours must stay in step: rowColourScript supplies the draws, and
 * expectedAnsiScreen writes the same values from the same two functions.
 */
#include "testing/expected_screens.h"

#include <vector>

#include "ranking/caller_entry.h"
#include "testing/scripted_random.h"

namespace screen_test {

void fillCallers(RecentCallers& callers, int filled) {
  callers.clear(RecentCallers::kSlots);
  // `filled` may not exceed the number of slots or of entries in kCallers.
  for (int i = 0; i < filled; ++i) {
    CallerEntry& e = callers.slots[static_cast<std::size_t>(i)];
    e.Name.assign(kCallers[i].name);
    e.From.assign(kCallers[i].from);
    e.DateText.assign(kCallers[i].date);
    e.TimeText.assign(kCallers[i].time);
    e.SecurityLevel = 10;
    // Stamps fall by one per slot, from 1000 for the first.
    e.CallStamp = 1000 - i;
  }
}

std::string padded(std::string text, std::size_t width) {
  // Cuts a longer text as well as padding a shorter one, so columns keep their width.
  text.resize(width, ' ');
  return text;
}

std::string rowContent(const Caller& c) {
  // The columns add up to 69 characters: 22 + 27 + 9 + 8 and three spaces between them.
  return padded(c.name, 22) + " " + padded(c.from, 27) + " " + padded(c.date, 9) + " " +
         padded(c.time, 8);
}

std::string rowContent(int i, int filled) {
  return i >= filled ? std::string(kRowContentWidth, ' ') : rowContent(kCallers[i]);
}

std::string asciiBottomLine(bool endCodes) {
  // The end codes sit on the bottom line itself, before its line end; ansiScreenEnd gives them a
  // line of their own.
  return "  " + std::string(kFrameWidth, '\xDF') + (endCodes ? "\x05\x10" : "");
}

std::string asciiCallerLine(std::string_view content) {
  return "  \xDB\xB3 " + std::string(content) + " \xB3\xDB";
}

std::string expectedAsciiScreen(const Layout& l) {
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

int scriptedIntensity(int row) {
  return row % 2;
}

int scriptedForeground(int row) {
  // Runs through 31 to 37 and starts again, so row 8 gets 32.
  return 31 + row % 7;
}

std::unique_ptr<RandomSource> rowColourScript() {
  std::vector<int> script;
  for (int row = 0; row < 10; ++row) {
    // The foreground is drawn before the intensity, although the escape sequence shows the
    // intensity first.
    script.push_back(scriptedForeground(row));
    script.push_back(scriptedIntensity(row));
  }
  return std::make_unique<ScriptedRandom>(script);
}

std::string ansiScreenEnd(bool endCodes) {
  return std::string("\r\n\x1B[0m\r\n") + (endCodes ? "\x05\x10\r\n" : "");
}

std::string expectedAnsiScreen(const Layout& l) {
  const std::string crlf = "\r\n";
  const std::string esc = "\x1B[";
  const int n = l.callerCount;
  std::string f;
  f += "\x02" + crlf;
  f += esc + "1;34;40m";
  if (l.startCode) f += "\x03" + crlf;
  if (l.clearScreen) f += esc + "2J";
  f += esc + "1B" + esc + "1;34m" + esc + "2C" + std::string(kFrameWidth, '\xDC') + crlf;
  // The outer frame has n + 5 rows between its edges; the inner frame and the texts are drawn into
  // them afterwards by moving the cursor.
  for (int i = 0; i < n + 5; ++i)
    f += esc + "2C\xDB" + esc + "73C\xDB" + crlf;
  f += esc + "2C" + std::string(kFrameWidth, '\xDF');
  // The bottom edge covers columns 3 to 77 and leaves the cursor on 78. Going 74 left reaches
  // column 4, and going n + 5 up reaches the first row inside the frame, where the inner frame's
  // corner belongs.
  f += esc + "37m" + esc + "74D" + esc + std::to_string(n + 5) + "A\xDA" +
       std::string(kHeadingWidth, '\xC4') + "\xBF" + crlf;
  for (int i = 0; i < n + 3; ++i)
    f += esc + "3C\xB3" + esc + "71C\xB3" + crlf;
  f += esc + "3C\xC0" + std::string(kHeadingWidth, '\xC4') + "\xD9";
  // The same step for the inner frame: from column 77, 72 left is column 5, and n + 3 up is the
  // row just under the inner top edge.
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

Settings settingsFor(const Layout& l) {
  Settings settings;
  settings.AsciiScreenName.assign("BULLET1");
  settings.AnsiScreenName.assign("BULLET1");
  settings.FiveCallers = l.callerCount == 5;
  settings.StartCode = l.startCode;
  settings.ClearScreen = l.clearScreen;
  settings.EndCodes = l.endCodes;
  return settings;
}

RecentCallers callersFor(const Layout& l) {
  RecentCallers callers;
  fillCallers(callers, l.filled);
  // Set after fillCallers, which begins by clearing `callers`.
  callers.callerCount = l.callerCount;
  return callers;
}

}  // namespace screen_test
