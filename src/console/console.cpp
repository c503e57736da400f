/*
 * Keeps characters and attributes in two arrays that change in step, both addressed by the
 * cursor's cell. The two write forms share one copying loop, which ends the line at the right
 * edge, and ending the last row scrolls. The cursor so stays on a real cell between calls, and a
 * display is told only on flush or finish.
 */
#include "console/console.h"

#include <algorithm>
#include <array>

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
  std::fill_n(&chars_[from], count, ' ');
  std::fill_n(&attrs_[from], count, attribute());
}

void Console::write(std::string_view text) {
  std::uint8_t attr = attribute();
  while (!text.empty()) {
    // Ten bytes at column 76 have room for 5; the other 5 go on the next row and leave the cursor
    // at column 6.
    std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    std::size_t count = std::min(room, text.size());
    int i = index(column_, row_);
    std::copy_n(text.data(), count, &chars_[i]);
    std::fill_n(&attrs_[i], count, attr);
    column_ += static_cast<int>(count);
    text.remove_prefix(count);
    if (column_ > kColumns) endLine();
  }
}

void Console::write(char c, int count) {
  // A line at a time, as write(text) goes: a frame's run of one glyph is
  // most of the screen, and a call for each cell cost more than the rest.
  std::array<char, kColumns> run;
  run.fill(c);
  while (count > 0) {
    int part = std::min(count, kColumns);
    write(std::string_view(run.data(), static_cast<std::size_t>(part)));
    count -= part;
  }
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
  // The ranges overlap, which a forward copy allows because the destination starts before the
  // source.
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
