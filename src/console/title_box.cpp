/*
 * Paints the whole white frame first and then writes the yellow text over it through one helper;
 * in the other order the frame's blank fill would erase the text.
 */
#include "console/title_box.h"

#include "console/frame_line.h"
#include "text/cp437.h"
#include "util/bounded_text.h"

namespace {

void writeLine(Console& console, int column, int row, std::string_view text) {
  console.moveTo(column, row);
  console.write(text);
  console.endLine();
}

}  // namespace

void showTitle(Console& console, std::string_view version, std::string_view buildDate) {
  using namespace cp437;
  console.setBackground(kBlack);
  console.clearScreen();

  console.setBackground(kBlue);
  console.setTextColour(kWhite);
  const char top[] = {kDoubleTopLeft, kDoubleHorizontal, kDoubleHorizontal, kTeeLeft};
  const char topEnd[] = {kTeeRight, kDoubleHorizontal, kDoubleHorizontal, kDoubleTopRight};
  // 4 + 32 + 4 cells span columns 20 to 59, matching the 1 + 38 + 1 of the rows below; the
  // 30-character title then covers columns 25 to 54 of the gap.
  drawFrameLine(console, 20, 1, {top, 4}, ' ', 32, {topEnd, 4});
  for (int row = 2; row <= 7; ++row)
    drawFrameLine(console, 20, row, {&kBoxVertical, 1}, ' ', 38, {&kBoxVertical, 1});
  drawFrameLine(console, 20, 8, {&kDoubleBottomLeft, 1}, kDoubleHorizontal, 38,
                {&kDoubleBottomRight, 1});

  console.setTextColour(kYellow);
  writeLine(console, 25, 1, " Spitfire KORVALENERS Program ");
  // From column 23, 36 characters end at column 58, just inside the right border at 59.
  BoundedText<36> versionLine("Version ");
  versionLine.append(version);
  versionLine.append(" COMPILED  ");
  versionLine.append(buildDate);
  writeLine(console, 23, 6, versionLine);
  writeLine(console, 23, 3, "Last Callers Bulletin Generator");
  writeLine(console, 37, 4, "for Spitfire BBS");
  writeLine(console, 37, 5, "ASCII and ANSI");
  writeLine(console, 23, 7, "by the Korvalen developers");
}
