/*
 * Builds the plain screen in one string, top to bottom, from a padded copy of the callers' table.
 * Width is never checked here: the frame closes straight only because the heading, the titles and
 * the padded rows already measure kHeadingWidth.
 */
#include "screens/ascii_screen.h"

#include "screens/heading.h"
#include "screens/row_fields.h"
#include "text/cp437.h"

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

// Neither cuts nor pads `middle`, which must be 71 columns: 2 spaces + block + border + 71 +
// border + block = 77.
void appendFramed(std::string& out, char left, std::string_view middle, char right) {
  openFramed(out, left);
  out.append(middle);
  closeFramed(out, right);
}

}  // namespace

std::string buildAsciiScreen(const Settings& settings, const RecentCallers& callers) {
  // Padding rewrites the fields in place, so it works on a copy.
  RecentCallers rows = callers;
  padRowFields(rows);
  const std::string rule(kHeadingWidth, kBoxHorizontal);
  std::string out;
  // Ten rows with both codes take 17 * 79 + 6 = 1349 bytes, so the string need not grow.
  out.reserve(2048);
  if (settings.StartCode) {
    out.push_back('\x03');
    out.append(kCrLf);
  }
  out.push_back('\x02');
  out.append("  ");
  out.append(kFrameWidth, kLowerHalf);
  out.append(kCrLf);
  appendFramed(out, kBoxTopLeft, rule, kBoxTopRight);
  appendFramed(out, kBoxVertical, headingLine(rows.callerCount, settings.BbsName), kBoxVertical);
  appendFramed(out, kBoxVertical, std::string(kHeadingWidth, ' '), kBoxVertical);
  appendFramed(out, kBoxVertical, kColumnTitles, kBoxVertical);
  for (const CallerEntry& entry : rows.shown()) {
    // A padded row is 69 characters; the space on either side makes it 71.
    openFramed(out, kBoxVertical);
    out.push_back(' ');
    appendRowContent(out, entry);
    out.push_back(' ');
    closeFramed(out, kBoxVertical);
  }
  appendFramed(out, kBoxBottomLeft, rule, kBoxBottomRight);
  out.append("  ");
  out.append(kFrameWidth, kUpperHalf);
  if (settings.EndCodes) out.append("\x05\x10");
  out.append(kCrLf);
  return out;
}
