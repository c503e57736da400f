// Console is the program's 80 by 25 PC text screen: per cell a code page 437
// byte and a colour attribute, a cursor, and the current text and background
// colours. Every operation works on this model only; what a host terminal
// shows is a Display's business, told on each flush. Written bytes are stored
// as they are and never interpreted, so text from a data file cannot act on
// the host terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// PC text-mode colour numbers used by the program.
enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kRed = 4,
  kLightGrey = 7,
  kLightBlue = 9,
  kLightRed = 12,
  kYellow = 14,
  kWhite = 15,
};

struct Cell {
  std::uint8_t ch = ' ';
  // Low nibble the text colour (0-15), high nibble the background (0-7).
  std::uint8_t attr = kLightGrey;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Console;

// Shows the model on the host. update() may be called thousands of times a
// second and may skip work; finish() always shows the final state. due()
// tells whether an update now would draw: a stage that keeps its progress in
// values of its own writes it into the console and flushes only then, so it
// is asked for every user record and must be cheap. A display that shows
// nothing before the end is never due.
class Display {
 public:
  virtual ~Display() = default;
  virtual void update(const Console& console) = 0;
  virtual void finish(const Console& console) = 0;
  virtual bool due() { return false; }
  // Whether due() is ever true: a display that draws nothing before the end
  // need not be asked.
  virtual bool drawsProgress() const { return false; }
  // After finish(): whether the final state reached the host whole, so a
  // run can still tell its end elsewhere when the console is gone.
  virtual bool reached() const { return true; }
};

class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  // The widest message row: a column to spare, so that writing it never
  // moves the cursor on to the next row.
  static constexpr std::size_t kMessageWidth = kColumns - 1;

  explicit Console(Display* display = nullptr) : display_(display) {
    chars_.fill(' ');
    attrs_.fill(kLightGrey);
  }

  // Fills the screen with spaces in the current colours; cursor to (1,1).
  void clearScreen();
  // Positions count from 1; a position off the screen leaves the cursor as it is.
  void moveTo(int column, int row);
  void setTextColour(int colour) { text_ = static_cast<std::uint8_t>(colour & 0x0F); }
  void setBackground(int colour) { background_ = static_cast<std::uint8_t>(colour & 0x07); }
  // Fills from the cursor to column 80 with spaces; the cursor stays.
  void clearToEndOfLine();
  // Puts the bytes at the cursor, moving right, wrapping after column 80.
  void write(std::string_view text);
  // Writes one byte, or `count` copies of it, as write() would.
  void write(char c, int count = 1);
  // Cursor to column 1 of the next row; the screen scrolls up on row 25.
  void endLine();
  // Makes everything written so far visible.
  void flush();
  // The last flush of a run: the display draws the final state.
  void finish();
  // Whether a flush now would be drawn (Display::due); never without a display.
  bool due() { return display_ != nullptr && display_->due(); }
  bool drawsProgress() const { return display_ != nullptr && display_->drawsProgress(); }

  int column() const { return column_; }
  int row() const { return row_; }
  int textColour() const { return text_; }
  int background() const { return background_; }
  Cell at(int column, int row) const {
    int i = index(column, row);
    return Cell{static_cast<std::uint8_t>(chars_[i]), attrs_[i]};
  }
  // The characters of one row, columns 1 to 80.
  std::string_view rowText(int row) const {
    return std::string_view(&chars_[index(1, row)], kColumns);
  }

 private:
  static int index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  std::uint8_t attribute() const { return static_cast<std::uint8_t>(background_ << 4 | text_); }
  void scrollUp();

  Display* display_;
  // Characters and attributes apart, so a row's text is a plain view.
  std::array<char, kColumns * kRows> chars_;
  std::array<std::uint8_t, kColumns * kRows> attrs_;
  int column_ = 1;
  int row_ = 1;
  std::uint8_t text_ = kLightGrey;
  std::uint8_t background_ = kBlack;
};
