// RowColours picks the ANSI colour of each caller row on the colour screen:
// a foreground from 31 to 37 (red to white), never the same as the row just
// before, and normal or bold at even odds, independently of the colour. The
// random numbers come from the RandomSource handed in, so a seeded source
// gives the same rows every time.
#pragma once

#include "util/random_source.h"

struct RowColour {
  int intensity;   // 0 normal, 1 bold
  int foreground;  // 31 to 37
};

class RowColours {
 public:
  explicit RowColours(RandomSource& random) : random_(random) {}

  // The colour of the next row; the first row may take any of the seven.
  RowColour next();

 private:
  RandomSource& random_;
  int previous_ = 0;  // no row yet
};
