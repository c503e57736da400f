// The centred heading both bulletin screens carry, and the widths of the
// boxes around it: the line box the heading fills and the block frame
// outside it. Each screen builder makes the heading from the settings.
#pragma once

#include <cstddef>
#include <string_view>

#include "util/bounded_text.h"

// The inner box's width, which the heading fills, and the block frame's.
inline constexpr std::size_t kHeadingWidth = 71;
inline constexpr std::size_t kFrameWidth = 75;

// "The Last Ten (or Five) Callers To " + bbsName + " Were:", made inert
// (text/inert_text.h) and centred in kHeadingWidth columns: the spaces
// before it are never fewer than those after it.
BoundedText<kHeadingWidth> headingLine(int callerCount, std::string_view bbsName);
