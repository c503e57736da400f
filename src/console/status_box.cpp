/*
 * Paints a blue box and rewrites its middle row; of these functions only showDone flushes, so
 * earlier changes wait for it or for the caller's flush.
 */
#include "console/status_box.h"

#include "console/frame_line.h"
#include "text/cp437.h"

void drawStatusBox(Console& console) {
  using namespace cp437;
  console.setTextColour(kWhite);
  console.setBackground(kBlue);
  drawFrameLine(console, 20, 9, {&kBoxTopLeft, 1}, kBoxHorizontal, 38, {&kBoxTopRight, 1});
  drawFrameLine(console, 20, 10, {&kBoxVertical, 1}, ' ', 38, {&kBoxVertical, 1});
  drawFrameLine(console, 20, 11, {&kBoxBottomLeft, 1}, kBoxHorizontal, 38, {&kBoxBottomRight, 1});
}

void showStatus(Console& console, std::string_view text) {
  console.setTextColour(kYellow);
  console.setBackground(kBlue);
  console.moveTo(21, 10);
  console.write(text);
}

void showDone(Console& console) {
  // The background stays as it was, blue after showStatus.
  console.setTextColour(kLightRed);
  console.moveTo(50, 10);
  console.write("DONE!");
  console.flush();
}
