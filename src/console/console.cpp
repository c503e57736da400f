#include "console/console.h"

#include <algorithm>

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
  int to = index(1, row_) + kColumns;
  std::fill(chars_.begin() + from, chars_.begin() + to, ' ');
  std::fill(attrs_.begin() + from, attrs_.begin() + to, attribute());
}

void Console::write(std::string_view text) {
  std::uint8_t attr = attribute();
  for (char c : text) {
    int i = index(column_, row_);
    chars_[i] = c;
    attrs_[i] = attr;
    if (++column_ > kColumns) endLine();
  }
}

void Console::writeRepeated(char c, int count) {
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
