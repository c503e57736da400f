// POSIX only: libvterm is installed for POSIX builds only.

#include "testing/emulated_terminal-posix.h"

#include <vterm.h>

#include "text/cp437.h"

namespace {

// libvterm counts rows and columns from 0 and puts the row first, so column 1, row 1 here becomes
// {0, 0}.
VTermScreenCell cellAt(VTermScreen* screen, int column, int row) {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(screen, pos, &cell);
  return cell;
}

// The default test comes first, so a default colour gives -1 whatever else it holds. A colour
// given as RGB has no palette index and gives -2, which matches no real index.
int paletteIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

// Covers code points up to U+FFFF, in one to three bytes: U+2588 becomes E2 96 88.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// vterm_new takes rows before columns. The screen layer belongs to vt_ and is freed with it, so
// screen_ needs no release of its own; the hard reset readies it before the first bytes arrive.
EmulatedTerminal::EmulatedTerminal(int columns, int rows) : vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() {
  vterm_free(vt_);
}

void EmulatedTerminal::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

// Escape sequences and line ends are all below 0x80 and still act as controls, while a byte such
// as 0xDB goes in as the UTF-8 of U+2588. The whole stream is converted first and fed in one
// piece.
void EmulatedTerminal::feedCp437(std::string_view bytes) {
  std::string utf8;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      appendUtf8(utf8, cp437::toUnicode(byte));
    }
  }
  feed(utf8);
}

// The cast to an unsigned byte matters where char is signed: 0x82 must become U+0082, fed as C2
// 82, not a huge sign-extended value.
void EmulatedTerminal::feedLatin1(std::string_view bytes) {
  std::string utf8;
  for (char c : bytes)
    appendUtf8(utf8, static_cast<std::uint8_t>(c));
  feed(utf8);
}

void EmulatedTerminal::resize(int columns, int rows) {
  vterm_set_size(vt_, rows, columns);
}

char32_t EmulatedTerminal::glyph(int column, int row) const {
  VTermScreenCell cell = cellAt(screen_, column, row);
  // A cell nothing was written to holds 0 and reads as a space. Only the cell's first code point
  // is given; combining marks after it are left out.
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string EmulatedTerminal::rowText(int row) const {
  int rows = 0, columns = 0;
  // The size is asked for each time, so a row read after resize has the new width.
  vterm_get_size(vt_, &rows, &columns);
  std::string text;
  for (int column = 1; column <= columns; ++column)
    appendUtf8(text, glyph(column, row));
  // In a blank row nothing is found, npos + 1 wraps to 0, and the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int EmulatedTerminal::foreground(int column, int row) const {
  return paletteIndex(cellAt(screen_, column, row).fg, true);
}

int EmulatedTerminal::background(int column, int row) const {
  return paletteIndex(cellAt(screen_, column, row).bg, false);
}

bool EmulatedTerminal::bold(int column, int row) const {
  return cellAt(screen_, column, row).attrs.bold != 0;
}

int EmulatedTerminal::cursorColumn() const {
  VTermPos pos;
  // The position comes from the state layer, also counted from 0, hence the 1 added.
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int EmulatedTerminal::cursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}
