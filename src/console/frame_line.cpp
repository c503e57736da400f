/*
 * Moves once, then writes left end, fill and right end; `count` excludes both ends.
 */
#include "console/frame_line.h"

void drawFrameLine(Console& console, int column, int row, std::string_view left, char fill,
                   int count, std::string_view right) {
  console.moveTo(column, row);
  console.write(left);
  console.write(fill, count);
  console.write(right);
  console.endLine();
}
