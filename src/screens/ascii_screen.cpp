#include "screens/ascii_screen.h"

#include "app/run_state.h"
#include "console/cp437.h"
#include "screens/heading.h"
#include "screens/screen_file.h"

using namespace cp437;

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kColumnTitles =
    "      NAME                   CALLING FROM             DATE      TIME   ";

// "  █" + left, the start of every line inside the block frame.
void openFramed(std::string& out, char left) {
  out.append("  ");
  out.push_back(kFullBlock);
  out.push_back(left);
}

// right + "█" and the line end.
void closeFramed(std::string& out, char right) {
  out.push_back(right);
  out.push_back(kFullBlock);
  out.append(kCrLf);
}

void appendFramed(std::string& out, char left, std::string_view middle, char right) {
  openFramed(out, left);
  out.append(middle);
  closeFramed(out, right);
}

}  // namespace

std::string buildAsciiScreen(const Settings& settings, std::string_view headingLine,
                             const RecentCallers& callers) {
  const std::string kRule(71, kBoxHorizontal);
  std::string out;
  out.reserve(2048);
  if (settings.StartCode) {
    out.push_back('\x03');
    out.append(kCrLf);
  }
  out.push_back('\x02');
  out.append("  ");
  out.append(75, kLowerHalf);
  out.append(kCrLf);
  appendFramed(out, kBoxTopLeft, kRule, kBoxTopRight);
  appendFramed(out, kBoxVertical, headingLine, kBoxVertical);
  appendFramed(out, kBoxVertical, std::string(71, ' '), kBoxVertical);
  appendFramed(out, kBoxVertical, kColumnTitles, kBoxVertical);
  for (int i = 0; i < settings.CallerCount(); ++i) {
    openFramed(out, kBoxVertical);
    out.push_back(' ');
    appendRowContent(out, callers.Slots[static_cast<std::size_t>(i)]);
    out.push_back(' ');
    closeFramed(out, kBoxVertical);
  }
  appendFramed(out, kBoxBottomLeft, kRule, kBoxBottomRight);
  out.append("  ");
  out.append(75, kUpperHalf);
  if (settings.EndCodes) out.append("\x05\x10");
  out.append(kCrLf);
  return out;
}

Status writeAsciiScreen(RunState& run) {
  // The heading and the padded rows stay in the run: the ANSI screen prints them too.
  int callerCount = run.Settings.CallerCount();
  run.HeadingLine = headingLine(callerCount, run.BbsName);
  padRowFields(run.RecentCallers, callerCount);
  return writeScreenFile(
      run, kAsciiScreenStage, run.Settings.AsciiScreenPath, "   Creating ASCII screen.       ",
      [&run] { return buildAsciiScreen(run.Settings, run.HeadingLine, run.RecentCallers); });
}
