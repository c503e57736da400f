#include "text/inert_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// No byte a caller typed may act on a terminal or the host: controls and DEL
// become '?', everything else, code page 437 glyphs included, stays.
TEST(InertText, TurnsControlBytesAndOnlyThoseIntoAQuestionMark) {
  struct Row {
    unsigned char byte;
    char shown;
  };
  const Row rows[] = {{0x00, '?'}, {0x07, '?'}, {0x1B, '?'},    {0x1F, '?'},    {0x20, ' '},
                      {0x7E, '~'}, {0x7F, '?'}, {0x80, '\x80'}, {0x9B, '\x9B'}, {0xFF, '\xFF'}};
  for (const Row& row : rows) {
    BoundedText<3> text(std::string_view("A\0B", 3));
    text[1] = static_cast<char>(row.byte);
    makeInert(text);
    EXPECT_EQ(text, std::string("A") + row.shown + "B") << int{row.byte};
  }
}

}  // namespace
