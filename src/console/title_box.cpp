#include "console/title_box.h"

#include "app/bounded_text.h"
#include "console/cp437.h"

namespace {

// One line of the frame: left corner, `count` fill characters, right corner.
void frameLine(Console& console, int row, std::string_view left, char fill, int count,
               std::string_view right) {
  console.moveTo(20, row);
  console.write(left);
  console.writeRepeated(fill, count);
  console.write(right);
  console.endLine();
}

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
  frameLine(console, 1, std::string_view(top, 4), ' ', 32, std::string_view(topEnd, 4));
  for (int row = 2; row <= 7; ++row) {
    frameLine(console, row, std::string_view(&kBoxVertical, 1), ' ', 38,
              std::string_view(&kBoxVertical, 1));
  }
  frameLine(console, 8, std::string_view(&kDoubleBottomLeft, 1), kDoubleHorizontal, 38,
            std::string_view(&kDoubleBottomRight, 1));

  console.setTextColour(kYellow);
  writeLine(console, 25, 1, " Spitfire KORVALENERS Program ");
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
