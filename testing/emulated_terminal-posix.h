// A real terminal emulator (libvterm) for tests: bytes go in as a terminal
// would receive them, and the cells come out with their glyphs and colours.
// Positions count from 1, like the console's.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

class EmulatedTerminal {
 public:
  EmulatedTerminal(int columns, int rows);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  // Feeds UTF-8 bytes and escape sequences.
  void feed(std::string_view bytes);
  // Feeds a code page 437 byte stream (a screen file, as a DOS ANSI terminal
  // reads it): bytes from 0x80 up become their glyphs, the rest go as they are.
  void feedCp437(std::string_view bytes);
  // Feeds an ISO-8859-1 byte stream: each byte is the code point of its value.
  void feedLatin1(std::string_view bytes);

  // As a window drawn bigger or smaller: the terminal keeps what still fits.
  void resize(int columns, int rows);

  char32_t glyph(int column, int row) const;
  // A row's glyphs as UTF-8, trailing spaces dropped.
  std::string rowText(int row) const;
  // Palette index of the cell's colours, or -1 for the terminal's default.
  int foreground(int column, int row) const;
  int background(int column, int row) const;
  bool bold(int column, int row) const;
  int cursorColumn() const;
  int cursorRow() const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};
