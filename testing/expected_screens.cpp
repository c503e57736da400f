/*
 * Turns a layout into the settings and callers it stands for, and into the screen files expected
 * for them. For either screen, the layout's name picks the kept file, and keptFile also gets a
 * function that runs the real writer on settingsFor and callersFor. The colour screen takes its
 * colours from a fixed script, so the same layout gives the same bytes each time. The small line
 * builders stand apart from the writers.
 */
#include "testing/expected_screens.h"

#include <vector>

#include "ranking/caller_entry.h"
#include "screens/ansi_screen.h"
#include "screens/ascii_screen.h"
#include "screens/row_colours.h"
#include "testing/scripted_random.h"
#include "testing/test.h"

namespace screen_test {

// `filled` is at most 10, the length of kCallers. All slots are cleared first, so those from
// `filled` on stay blank; the stamps fall from 1000 by one a row, in keeping with the table's
// most-recent-first order.
void fillCallers(RecentCallers& callers, int filled) {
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

// Also cuts a text longer than `width`, so a column never pushes the next one along.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The widths and the three spaces between them make up kRowContentWidth: 22 + 1 + 27 + 1 + 9 + 1 +
// 8 = 69.
std::string rowContent(const Caller& c) {
  return padded(c.name, 22) + " " + padded(c.from, 27) + " " + padded(c.date, 9) + " " +
         padded(c.time, 8);
}

std::string rowContent(int i, int filled) {
  return i >= filled ? std::string(kRowContentWidth, ' ') : rowContent(kCallers[i]);
}

std::string asciiBottomLine(bool endCodes) {
  return "  " + std::string(kFrameWidth, '\xDF') + (endCodes ? "\x05\x10" : "");
}

std::string asciiCallerLine(std::string_view content) {
  return "  \xDB\xB3 " + std::string(content) + " \xB3\xDB";
}

// Every field of the layout goes into the name, so two different layouts never share a kept file.
std::string layoutName(const Layout& l) {
  return std::to_string(l.callerCount) + "-callers-" + std::to_string(l.filled) + "-filled" +
         (l.startCode ? "-start" : "") + (l.clearScreen ? "-clear" : "") +
         (l.endCodes ? "-end" : "");
}

std::string expectedAsciiScreen(const Layout& l) {
  return keptFile("screens/" + layoutName(l) + ".BBS",
                  [&] { return buildAsciiScreen(settingsFor(l), callersFor(l)); });
}

int scriptedIntensity(int row) {
  return row % 2;
}

// Runs through 31 to 37 and starts again at row 7. Row 7 has row 0's foreground but the other
// intensity, so all ten rows differ.
int scriptedForeground(int row) {
  return 31 + row % 7;
}

std::unique_ptr<RandomSource> rowColourScript() {
  std::vector<int> script;
  // Two numbers a row, foreground before intensity, although the escape sequence shows the
  // intensity first.
  for (int row = 0; row < 10; ++row) {
    script.push_back(scriptedForeground(row));
    script.push_back(scriptedIntensity(row));
  }
  return std::make_unique<ScriptedRandom>(script);
}

std::string ansiScreenEnd(bool endCodes) {
  return std::string("\r\n\x1B[0m\r\n") + (endCodes ? "\x05\x10\r\n" : "");
}

std::string expectedAnsiScreen(const Layout& l) {
  return keptFile("screens/" + layoutName(l) + ".CLR", [&] {
    // A new script for each build starts again at row 0. It is declared before the colours that
    // draw from it, so it outlives them.
    std::unique_ptr<RandomSource> script = rowColourScript();
    RowColours colours(*script);
    return buildAnsiScreen(settingsFor(l), callersFor(l), colours);
  });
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
  // The count is the table's size, not how many slots are filled: 10 with 3 filled leaves seven
  // blank rows.
  callers.callerCount = l.callerCount;
  return callers;
}

}  // namespace screen_test
