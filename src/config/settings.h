// Settings are what KORVALEN.CFG says, by position: the two screen base
// names, the omit rules, the optional control codes and the BBS name for the
// heading.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/bounded_text.h"

// The configuration file's name, in the directory the program starts in.
inline constexpr std::string_view kConfigFileName = "KORVALEN.CFG";

struct Settings {
  BoundedText<8> AsciiScreenName;
  BoundedText<8> AnsiScreenName;
  bool OmitSysop = false;
  std::int16_t OmitLevel = 0;
  bool StartCode = false;
  bool ClearScreen = false;
  bool EndCodes = false;
  bool FiveCallers = false;
  // Line 9; a file without one, or with it empty, keeps the default.
  BoundedText<28> BbsName{"THIS BBS"};

  // The slots of the recent-callers table the screens show.
  int callerCount() const { return FiveCallers ? 5 : 10; }
};
