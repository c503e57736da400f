// The parts both bulletin screens share: the centred heading line and the
// caller rows, so both screens print the same bytes. Each screen builder
// makes them from the settings and the recent-callers table.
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

#include "ranking/caller_entry.h"
#include "ranking/recent_callers.h"
#include "util/bounded_text.h"

// The inner box's width, which the heading fills, and the block frame's.
inline constexpr std::size_t kHeadingWidth = 71;
inline constexpr std::size_t kFrameWidth = 75;

inline constexpr std::size_t kNameWidth = 22;
inline constexpr std::size_t kFromWidth = 27;
inline constexpr std::size_t kDateWidth = 9;
inline constexpr std::size_t kTimeWidth = 8;
// Name, From, DateText and TimeText with one space between each.
inline constexpr std::size_t kRowWidth = kNameWidth + kFromWidth + kDateWidth + kTimeWidth + 3;

// "The Last Ten (or Five) Callers To " + bbsName + " Were:", centred in
// kHeadingWidth columns: the spaces before it are never fewer than those after it.
BoundedText<kHeadingWidth> headingLine(int callerCount, std::string_view bbsName);

// Every byte from 0x00 to 0x1F and 0x7F becomes '?'; code page 437 glyphs
// from 0x80 up are kept.
template <std::size_t N>
void makeInert(BoundedText<N>& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) text[i] = '?';
  }
}

// Rewrites the slots in use in place: Name and From made inert and cut or
// padded to their widths, DateText and TimeText padded to theirs (a blank
// slot's are empty until then).
void padRowFields(RecentCallers& callers);

// Appends Name + " " + From + " " + DateText + " " + TimeText.
void appendRowContent(std::string& out, const CallerEntry& entry);
