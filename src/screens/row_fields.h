// The caller rows both bulletin screens print, so both print the same bytes:
// the fixed widths of a row's fields and the row itself. Each screen builder
// pads the fields of the recent-callers table once and prints its rows.
//
// After padRowFields every shown row is exactly kRowWidth characters, blank
// slots included, and holds no control byte from what a caller typed: a
// screen's frame stays whole and a caller's name cannot act on another
// caller's terminal or on the BBS host.
#pragma once

#include <cstddef>
#include <string>

#include "ranking/caller_entry.h"
#include "ranking/recent_callers.h"

inline constexpr std::size_t kNameWidth = 22;
inline constexpr std::size_t kFromWidth = 27;
inline constexpr std::size_t kDateWidth = 9;
inline constexpr std::size_t kTimeWidth = 8;
// Name, From, DateText and TimeText with one space between each.
inline constexpr std::size_t kRowWidth = kNameWidth + kFromWidth + kDateWidth + kTimeWidth + 3;

// Rewrites the slots in use in place: Name and From made inert
// (text/inert_text.h) and cut or padded to their widths, DateText and
// TimeText padded to theirs (a blank slot's are empty until then).
void padRowFields(RecentCallers& callers);

// Appends Name + " " + From + " " + DateText + " " + TimeText.
void appendRowContent(std::string& out, const CallerEntry& entry);
