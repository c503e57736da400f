#include "screens/ansi_screen.h"

#include <charconv>

#include "screens/heading.h"
#include "screens/row_fields.h"
#include "text/cp437.h"

using namespace cp437;

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kEsc = "\x1B[";

void appendNumber(std::string& out, int value) {
  // Twelve characters hold a 32-bit int, at most a sign and ten digits.
  char digits[12];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// ESC "[" + count + command: a cursor movement.
void appendMove(std::string& out, int count, char command) {
  out.append(kEsc);
  appendNumber(out, count);
  out.push_back(command);
}

// The frame stands kFrameIndent columns in from the left edge, the line box
// one further in; both are drawn by moving the cursor over what lies
// between their sides. Each move below is counted from where the last
// character left the cursor, so the widths alone decide the columns.
constexpr int kFrameIndent = 2;
// From the frame's left block over its inside to its right block.
constexpr int kFrameInside = static_cast<int>(kFrameWidth) - 2;
// From just after the frame's bottom line back to the line box's left side,
// one column in from the frame's.
constexpr int kBackToBox = static_cast<int>(kFrameWidth) - 1;
// From the line box's left side over its inside (the heading's width) to
// its right side.
constexpr int kBoxInside = static_cast<int>(kHeadingWidth);
// From just after the line box's bottom edge back to the column after its
// left side, where the heading starts.
constexpr int kBackToHeading = kBoxInside + 1;

}  // namespace

std::string buildAnsiScreen(const Settings& settings, const RecentCallers& callers,
                            RowColours& colours) {
  RecentCallers rows = callers;
  padRowFields(rows);
  const int callerCount = rows.callerCount;
  std::string out;
  out.reserve(4096);
  out.append("\x02");
  out.append(kCrLf);
  out.append("\x1B[1;34;40m");
  if (settings.StartCode) {
    out.push_back('\x03');
    out.append(kCrLf);
  }
  if (settings.ClearScreen) out.append("\x1B[2J");

  // The block frame, top to bottom, then back up for the line box inside it.
  out.append("\x1B[1B\x1B[1;34m");
  appendMove(out, kFrameIndent, 'C');
  out.append(kFrameWidth, kLowerHalf);
  out.append(kCrLf);
  for (int i = 0; i < callerCount + 5; ++i) {
    appendMove(out, kFrameIndent, 'C');
    out.push_back(kFullBlock);
    appendMove(out, kFrameInside, 'C');
    out.push_back(kFullBlock);
    out.append(kCrLf);
  }
  appendMove(out, kFrameIndent, 'C');
  out.append(kFrameWidth, kUpperHalf);

  out.append("\x1B[37m");
  appendMove(out, kBackToBox, 'D');
  appendMove(out, callerCount + 5, 'A');
  out.push_back(kBoxTopLeft);
  out.append(kHeadingWidth, kBoxHorizontal);
  out.push_back(kBoxTopRight);
  out.append(kCrLf);
  for (int i = 0; i < callerCount + 3; ++i) {
    appendMove(out, kFrameIndent + 1, 'C');
    out.push_back(kBoxVertical);
    appendMove(out, kBoxInside, 'C');
    out.push_back(kBoxVertical);
    out.append(kCrLf);
  }
  appendMove(out, kFrameIndent + 1, 'C');
  out.push_back(kBoxBottomLeft);
  out.append(kHeadingWidth, kBoxHorizontal);
  out.push_back(kBoxBottomRight);

  // Back up into the box for the heading, the titles and the rows.
  out.append("\x1B[31m");
  appendMove(out, kBackToHeading, 'D');
  appendMove(out, callerCount + 3, 'A');
  out.append(headingLine(callerCount, settings.BbsName));
  out.append(kCrLf);
  out.append(kCrLf);
  out.append("\x1B[33m\x1B[8CNAME\x1B[20CCALLING FROM\x1B[14CDATE\x1B[6CTIME");
  out.append(kCrLf);
  for (const CallerEntry& entry : rows.shown()) {
    RowColour colour = colours.next();
    out.append(kEsc);
    appendNumber(out, colour.intensity);
    out.push_back(';');
    appendNumber(out, colour.foreground);
    out.push_back('m');
    out.append("\x1B[5C");
    appendRowContent(out, entry);
    out.append(kCrLf);
  }
  out.append(kCrLf);
  out.append("\x1B[0m");
  out.append(kCrLf);
  if (settings.EndCodes) {
    out.append("\x05\x10");
    out.append(kCrLf);
  }
  return out;
}
