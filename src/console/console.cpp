#include "console/console.h"

#include <algorithm>
#include <cstring>

namespace {

// Cell runs are short (at most a row, usually a few dozen cells) and written
// several times for every record of a user file, where a library call per
// run costs more than the work. These move 16 cells at a time, the last 16
// overlapping the ones before rather than reaching past the run.
constexpr std::size_t kPiece = 16;

template <typename T>
void copyCells(T* to, const T* from, std::size_t count) {
  static_assert(sizeof(T) == 1, "the pieces are counted in bytes");
  if (count < kPiece) {
    for (std::size_t i = 0; i < count; ++i)
      to[i] = from[i];
    return;
  }
  for (std::size_t i = 0; i + kPiece < count; i += kPiece)
    std::memcpy(to + i, from + i, kPiece);
  std::memcpy(to + count - kPiece, from + count - kPiece, kPiece);
}

template <typename T>
void fillCells(T* to, T value, std::size_t count) {
  static_assert(sizeof(T) == 1, "the pieces are counted in bytes");
  if (count < kPiece) {
    for (std::size_t i = 0; i < count; ++i)
      to[i] = value;
    return;
  }
  T piece[kPiece];
  std::fill_n(piece, kPiece, value);
  for (std::size_t i = 0; i + kPiece < count; i += kPiece)
    std::memcpy(to + i, piece, kPiece);
  std::memcpy(to + count - kPiece, piece, kPiece);
}

}  // namespace

void Console::clearScreen() {
  chars_.fill(' ');
  attrs_.fill(attribute());
  column_ = 1;
  row_ = 1;
}

void Console::moveTo(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void Console::clearToEndOfLine() {
  int from = index(column_, row_);
  auto count = static_cast<std::size_t>(kColumns - column_ + 1);
  fillCells(&chars_[from], ' ', count);
  fillCells(&attrs_[from], attribute(), count);
}

// A row's worth at a time rather than a cell at a time: the user scan writes
// several lines for every record of the file.
void Console::write(std::string_view text) {
  std::uint8_t attr = attribute();
  while (!text.empty()) {
    std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    std::size_t count = std::min(room, text.size());
    int i = index(column_, row_);
    copyCells(&chars_[i], text.data(), count);
    fillCells(&attrs_[i], attr, count);
    column_ += static_cast<int>(count);
    text.remove_prefix(count);
    if (column_ > kColumns) endLine();
  }
}

void Console::write(char c, int count) {
  for (int i = 0; i < count; ++i)
    write(std::string_view(&c, 1));
}

void Console::endLine() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
  } else {
    scrollUp();
  }
}

void Console::scrollUp() {
  std::copy(chars_.begin() + kColumns, chars_.end(), chars_.begin());
  std::copy(attrs_.begin() + kColumns, attrs_.end(), attrs_.begin());
  std::fill(chars_.end() - kColumns, chars_.end(), ' ');
  std::fill(attrs_.end() - kColumns, attrs_.end(), attribute());
}

void Console::flush() {
  if (display_ != nullptr) display_->update(*this);
}

void Console::finish() {
  if (display_ != nullptr) display_->finish(*this);
}
