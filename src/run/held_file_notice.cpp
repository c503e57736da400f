#include "run/held_file_notice.h"

#include "util/bounded_text.h"

namespace {

// Writes on the notice's row through `draw`, then puts the cursor and the
// colours back where the stage had them and shows the console.
template <typename Draw>
void onNoticeRow(Console& console, Draw draw) {
  int column = console.column();
  int row = console.row();
  int text = console.textColour();
  int background = console.background();
  console.moveTo(1, kHeldFileNoticeRow);
  console.setBackground(kBlack);
  draw();
  console.clearToEndOfLine();
  console.moveTo(column, row);
  console.setTextColour(text);
  console.setBackground(background);
  console.flush();
}

}  // namespace

void HeldFileNotice::waiting(std::string_view name, int secondsLeft) {
  std::size_t last = name.find_last_of("\\/:");
  std::string_view file = last == std::string_view::npos ? name : name.substr(last + 1);
  BoundedText<80> left(" (");
  left.appendNumber(secondsLeft);
  left.append(secondsLeft == 1 ? " second left)" : " seconds left)");
  BoundedText<80> line("Waiting for another program to close ");
  // A long name gives way, so the seconds left always show.
  line.append(file.substr(0, Console::kMessageWidth - line.size() - left.size()));
  line.append(left);
  onNoticeRow(console_, [&] {
    console_.setTextColour(kYellow);
    console_.write(line);
  });
}

void HeldFileNotice::waitOver() {
  onNoticeRow(console_, [] {});
}
