// The parts both bulletin screens share: the centred heading line and the
// caller rows. The ASCII screen stage prepares them once, in the run's state,
// and the ANSI screen reuses them, so both screens print the same bytes.
//
// After padRowFields every shown row is exactly kRowWidth characters, blank
// slots included, and holds no control byte from what a caller typed: a
// screen's frame stays whole and a caller's name cannot act on another
// caller's terminal or on the BBS host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/bounded_text.h"
#include "ranking/caller_entry.h"
#include "ranking/recent_callers.h"

inline constexpr std::size_t kNameWidth = 22;
inline constexpr std::size_t kFromWidth = 27;
inline constexpr std::size_t kDateWidth = 9;
inline constexpr std::size_t kTimeWidth = 8;
// Name, From, DateText and TimeText with one space between each.
inline constexpr std::size_t kRowWidth = kNameWidth + kFromWidth + kDateWidth + kTimeWidth + 3;

// "The Last Ten (or Five) Callers To " + bbsName + " Were:", centred in 71
// columns: the spaces before it are never fewer than those after it.
BoundedText<71> headingLine(int callerCount, std::string_view bbsName);

// Every byte from 0x00 to 0x1F and 0x7F becomes '?'; code page 437 glyphs
// from 0x80 up are kept.
template <std::size_t N>
void makeInert(BoundedText<N>& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) text[i] = '?';
  }
}

// Rewrites slots 1 to `callerCount` in place: Name and From made inert and
// cut or padded to their widths, DateText and TimeText padded to theirs (a
// blank slot's are empty until then).
void padRowFields(RecentCallers& callers, int callerCount);

// Appends Name + " " + From + " " + DateText + " " + TimeText.
void appendRowContent(std::string& out, const CallerEntry& entry);
