// POSIX only: code sets through iconv (glyphTableFor), and libvterm.

#include "console/glyph_table.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal-posix.h"
#include "testing/emulated_terminal-posix.h"
#include "text/cp437.h"

namespace {

// What a code set that holds exactly the code points [first, last] of
// Unicode's first 256 (with a gap for the C1 controls) shows for a glyph.
std::string expectedIn(char32_t glyph, char32_t last) {
  bool control = glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0);
  return !control && glyph <= last ? std::string(1, static_cast<char>(glyph)) : "?";
}

// C and POSIX locales say ANSI_X3.4-1968: ASCII, the rest '?'. Latin-1 has
// é, ü, ¢, £, ½, ° and the like from code page 437, but no box character.
TEST(GlyphTableTest, EachByteIsItsGlyphInTheCodeSetOrAQuestionMark) {
#ifdef KORVALEN_STATIC
  GTEST_SKIP() << "a static build's iconv has no modules, so no code set but UTF-8 and ASCII";
#endif
  struct Case {
    const char* codeSet;
    char32_t last;
  } cases[] = {{"ANSI_X3.4-1968", 0x7E}, {"ISO-8859-1", 0xFF}};
  for (const Case& c : cases) {
    GlyphTable table = glyphTableFor(c.codeSet);
    for (int byte = 0; byte < 256; ++byte) {
      auto b = static_cast<std::uint8_t>(byte);
      EXPECT_EQ(table[b], expectedIn(cp437::toUnicode(b), c.last)) << c.codeSet << " byte " << byte;
    }
  }
  GlyphTable latin1 = glyphTableFor("ISO-8859-1");
  EXPECT_EQ(latin1[0x82], "\xE9");  // é
  EXPECT_EQ(latin1[0x9B], "\xA2");  // ¢
  EXPECT_EQ(latin1[0xAB], "\xBD");  // ½
  EXPECT_EQ(latin1[0xDA], "?");     // ┌
}

// UTF-8 has every glyph: a terminal emulator decoding the table shows each.
TEST(GlyphTableTest, InUtf8TheTerminalShowsEveryGlyph) {
  GlyphTable table = glyphTableFor("UTF-8");
  EmulatedTerminal terminal(32, 8);
  for (int byte = 0; byte < 256; ++byte) {
    terminal.feed("\x1b[" + std::to_string(byte / 32 + 1) + ";" + std::to_string(byte % 32 + 1) +
                  "H");
    terminal.feed(table[static_cast<std::uint8_t>(byte)]);
  }
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(terminal.glyph(byte % 32 + 1, byte / 32 + 1),
              cp437::toUnicode(static_cast<std::uint8_t>(byte)))
        << "byte " << byte;
  }
}

// Whatever the code set, no entry holds a byte an 8-bit terminal acts on:
// not the C1 bytes a Windows or DOS code page uses for letters, not a
// stateful code set's escapes; a code set iconv does not know gets ASCII.
TEST(GlyphTableTest, NoCodeSetGetsAControlByte) {
  for (const char* codeSet :
       {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252", "CP850", "ISO-2022-JP",
        "SHIFT_JIS", "EUC-JP", "GB18030", "BIG5", "NO-SUCH-CODE-SET"}) {
    GlyphTable table = glyphTableFor(codeSet);
    int shown = 0;
    for (int byte = 0; byte < 256; ++byte) {
      std::string_view glyph = table[static_cast<std::uint8_t>(byte)];
      ASSERT_GE(glyph.size(), 1u) << codeSet << " byte " << byte;
      ASSERT_LE(glyph.size(), static_cast<std::size_t>(GlyphTable::kMaxBytes));
      for (char c : glyph) {
        auto b = static_cast<std::uint8_t>(c);
        EXPECT_FALSE(b < 0x20 || (b >= 0x7F && b < 0xA0)) << codeSet << " byte " << byte;
      }
      shown += glyph != "?";
    }
    EXPECT_GE(shown, 95) << codeSet << ": at least ASCII";
  }
  EXPECT_EQ(glyphTableFor("NO-SUCH-CODE-SET")[0x82], "?");
  EXPECT_EQ(glyphTableFor("ISO-2022-JP")[0xDA], "?");  // ┌ would come in escapes
}

}  // namespace
