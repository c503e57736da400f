// Inert text: a text from the BBS's files (what a caller typed, the board's
// name) made safe to show. Code page 437 gives the control bytes glyphs, but a
// terminal or the BBS host acts on them, so none may reach a screen, a
// console or a JSON file as it came.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/bounded_text.h"

// Every byte from 0x00 to 0x1F and 0x7F becomes '?'; code page 437 glyphs
// from 0x80 up are kept.
template <std::size_t N>
void makeInert(BoundedText<N>& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) text[i] = '?';
  }
}
