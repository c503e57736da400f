#include "console/status_box.h"

#include "console/cp437.h"

namespace {

void boxLine(Console& console, int row, char left, char fill, char right) {
  console.moveTo(20, row);
  console.write(std::string_view(&left, 1));
  console.writeRepeated(fill, 38);
  console.write(std::string_view(&right, 1));
  console.endLine();
}

}  // namespace

void drawStatusBox(Console& console) {
  using namespace cp437;
  console.setTextColour(kWhite);
  console.setBackground(kBlue);
  boxLine(console, 9, kBoxTopLeft, kBoxHorizontal, kBoxTopRight);
  boxLine(console, 10, kBoxVertical, ' ', kBoxVertical);
  boxLine(console, 11, kBoxBottomLeft, kBoxHorizontal, kBoxBottomRight);
}

void showStatus(Console& console, std::string_view text) {
  console.setTextColour(kYellow);
  console.setBackground(kBlue);
  console.moveTo(21, 10);
  console.write(text);
}

void showDone(Console& console) {
  console.setTextColour(kLightRed);
  console.moveTo(50, 10);
  console.write("DONE!");
  console.flush();
}
