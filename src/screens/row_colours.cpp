#include "screens/row_colours.h"

RowColour RowColours::next() {
  // Drawing from 0 to 37 and keeping only 31 to 37 gives each of the seven
  // colours the same chance.
  int foreground;
  do {
    foreground = random_.upTo(37);
  } while (foreground < 31 || foreground == previous_);
  previous_ = foreground;
  return RowColour{random_.upTo(1), foreground};
}
