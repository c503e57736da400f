/*
 * Finds caller rows in finished screens and masks their colours so that files can be compared. For
 * a .CLR, maskedAnsiScreen starts after the column titles, steps from one row's end to the next,
 * and passes the rows to maskRowColours once the walk is over. A row holds offsets and a view into
 * the text it was read from, so that text must outlive it unchanged.
 */
#include "testing/screen_rows.h"

#include "testing/expected_screens.h"

namespace screen_test {

bool readAsciiCallerLine(std::string_view line, std::string_view* content) {
  if (line.size() != kFramedLineWidth || !line.starts_with("  \xDB\xB3 ") ||
      !line.ends_with(" \xB3\xDB")) {
    return false;
  }
  *content = line.substr(5, kRowContentWidth);
  return true;
}

std::vector<std::string> screenLines(std::string_view bytes, std::string_view* rest) {
  std::vector<std::string> lines;
  for (std::size_t end; (end = bytes.find("\r\n")) != std::string_view::npos;
       bytes.remove_prefix(end + 2)) {
    lines.emplace_back(bytes.substr(0, end));
  }
  if (rest) *rest = bytes;
  return lines;
}

std::size_t ansiCallerRowsStart(std::string_view clr) {
  std::size_t at = clr.find(kAnsiColumnTitles);
  return at == std::string_view::npos ? at : at + kAnsiColumnTitles.size();
}

bool readAnsiRowColour(std::string_view clr, std::size_t at, AnsiCallerRow* row) {
  std::size_t i = at;
  auto expect = [&](std::string_view bytes) {
    // substr clips at the end of the text, so a cut-off sequence compares unequal; it throws only
    // when `at` lies past the end.
    if (clr.substr(i, bytes.size()) != bytes) return false;
    i += bytes.size();
    return true;
  };
  auto number = [&](int* value) {
    const std::size_t first = i;
    *value = 0;
    // Stopping at three digits keeps the value below 1000; a fourth digit makes the next expect
    // fail.
    while (i < clr.size() && i - first < 3 && clr[i] >= '0' && clr[i] <= '9')
      *value = *value * 10 + (clr[i++] - '0');
    return i > first;
  };
  if (!expect("\x1B[") || !number(&row->intensity) || !expect(";") || !number(&row->foreground) ||
      !expect("m")) {
    return false;
  }
  row->colourAt = at;
  row->colourLength = i - at;
  return true;
}

bool readAnsiCallerRow(std::string_view clr, std::size_t at, AnsiCallerRow* row) {
  if (!readAnsiRowColour(clr, at, row)) return false;
  const std::string_view move = "\x1B[5C";
  const std::size_t start = at + row->colourLength + move.size();
  if (clr.substr(start - move.size(), move.size()) != move) return false;
  const std::size_t lineEnd = clr.find("\r\n", start);
  if (lineEnd == std::string_view::npos) return false;
  row->content = clr.substr(start, lineEnd - start);
  row->end = lineEnd + 2;
  return true;
}

bool isRowColour(const AnsiCallerRow& row) {
  return (row.intensity == 0 || row.intensity == 1) && row.foreground >= 31 && row.foreground <= 37;
}

std::string maskRowColours(std::string clr, std::span<const AnsiCallerRow> rows) {
  // Last row first: the mask is six bytes where a colour such as ESC "[1;33m" is seven, so
  // replacing an earlier one would shift the offsets of those after it.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    clr.replace(row->colourAt, row->colourLength, "\x1B[?;?m");
  return clr;
}

std::string maskedAnsiScreen(const std::string& clr, std::string* colourFaults) {
  std::vector<AnsiCallerRow> rows;
  int previous = 0;
  for (std::size_t at = ansiCallerRowsStart(clr); at != std::string::npos;) {
    AnsiCallerRow row;
    const bool whole = readAnsiCallerRow(clr, at, &row);
    // With no CR LF ahead the text ends inside this row, so a whole colour is enough; a malformed
    // row that has one ends the walk.
    const bool cutShort =
        !whole && clr.find("\r\n", at) == std::string::npos && readAnsiRowColour(clr, at, &row);
    if (!whole && !cutShort) break;
    rows.push_back(row);
    if (colourFaults) {
      const std::string number = std::to_string(rows.size());
      // The length catches padded numbers: "01;33" reads as 1 and 33 but makes the colour eight
      // bytes.
      if (row.colourLength != 7 || !isRowColour(row)) {
        *colourFaults += "caller row " + number + " in " +
                         clr.substr(row.colourAt + 1, row.colourLength - 1) + "\n";
      }
      if (row.foreground == previous) {
        *colourFaults += "caller row " + number + " in the foreground of the row before, " +
                         std::to_string(previous) + "\n";
      }
      previous = row.foreground;
    }
    at = whole ? row.end : std::string::npos;
  }
  return maskRowColours(clr, rows);
}

}  // namespace screen_test
