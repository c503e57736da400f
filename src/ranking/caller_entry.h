// CallerEntry is one listed caller: the texts a screen row shows and the
// stamp that orders callers, most recent first. It also carries the
// last-call text its stamp came from, so the DateText and TimeText can be
// made once the table is final, for the callers listed, rather than for
// every caller that passes through the table.
#pragma once

#include <cstdint>

#include "util/bounded_text.h"

struct CallerEntry {
  BoundedText<22> Name;
  BoundedText<27> From;
  BoundedText<8> TimeText;
  BoundedText<9> DateText;
  std::int16_t SecurityLevel = 0;
  std::int32_t CallStamp = 0;
  BoundedText<14> LastSeenText;
};
