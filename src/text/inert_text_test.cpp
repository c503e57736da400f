#include "text/inert_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// No byte a caller typed may act on a terminal or the host: controls and DEL
// become '?', everything else, code page 437 glyphs included, stays.
TEST(InertText, TurnsEveryControlByteAndOnlyThoseIntoAQuestionMark) {
  for (int byte = 0; byte < 256; ++byte) {
    BoundedText<3> text(std::string_view("A\0B", 3));
    text[1] = static_cast<char>(byte);
    makeInert(text);
    const bool control = byte < 0x20 || byte == 0x7F;
    EXPECT_EQ(text, std::string("A") + (control ? '?' : static_cast<char>(byte)) + "B") << byte;
  }
}

}  // namespace
