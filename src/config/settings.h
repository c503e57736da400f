// Settings are what KORVALEN.CFG says, by position: the two screen base
// names, the omit rules and the optional control codes, plus the two screen
// file names formed from them in the screen directory.
#pragma once

#include <cstdint>

#include "app/bounded_text.h"

struct Settings {
  BoundedText<8> AsciiScreenName;
  BoundedText<8> AnsiScreenName;
  bool OmitSysop = false;
  std::int16_t OmitLevel = 0;
  bool StartCode = false;
  bool ClearScreen = false;
  bool EndCodes = false;
  bool FiveCallers = false;
  // ScreenDir + base name + ".BBS" / ".CLR".
  BoundedText<40> AsciiScreenPath;
  BoundedText<40> AnsiScreenPath;

  int CallerCount() const { return FiveCallers ? 5 : 10; }
};
