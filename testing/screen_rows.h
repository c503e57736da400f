// Readers of a written screen's caller rows, for the tests of whole runs
// and the fuzzer: a .CLR's rows carry random colours, so those tests find
// the rows and read or mask their colours. The layout they read is the one
// expected_screens.h gives.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace screen_test {

// The content of a caller row's line; false when `line` is not one.
bool readAsciiCallerLine(std::string_view line, std::string_view* content);

// A screen file's lines, without their CR LF; `rest` gets what follows the
// last CR LF, empty when the file ends with one.
std::vector<std::string> screenLines(std::string_view bytes, std::string_view* rest = nullptr);

// One caller row of a written .CLR, read where it stands in the file.
struct AnsiCallerRow {
  std::size_t colourAt = 0;      // where its ESC "[b;cm" starts
  std::size_t colourLength = 0;  // from the ESC to the "m"
  int intensity = 0;             // b
  int foreground = 0;            // c
  std::string_view content;      // after ESC "[5C", up to the CR LF
  std::size_t end = 0;           // just after the CR LF
};

// Where a .CLR's caller rows start, just after the column titles; npos in a
// file without them.
std::size_t ansiCallerRowsStart(std::string_view clr);

// The colour ESC "[b;cm" at `at` (each number up to three digits) into
// `row`'s colourAt, colourLength, intensity and foreground; false when the
// bytes there are not one.
bool readAnsiRowColour(std::string_view clr, std::size_t at, AnsiCallerRow* row);

// The caller row at `at`; false when the bytes there are not one.
bool readAnsiCallerRow(std::string_view clr, std::size_t at, AnsiCallerRow* row);

// A colour RowColours may give a row: bold or not, red (31) to white (37).
bool isRowColour(const AnsiCallerRow& row);

// `clr` with the colour of each of `rows` written ESC "[?;?m", so that two
// files whose caller rows differ only in their random colours compare equal.
std::string maskRowColours(std::string clr, std::span<const AnsiCallerRow> rows);

// `clr` with each caller row's colour masked (maskRowColours), so that two
// .CLR files whose rows differ only in their random colours compare equal.
// The rows are read from the column titles on, up to the first bytes that
// are not one; a last row the file's end cuts short is masked too when its
// colour is whole, so a file's start masks as the start of the masked file.
// A file without the column titles comes back as it is. With
// `colourFaults`, a line is added to it for each masked colour RowColours
// could not have written: not ESC "[b;3cm" with b 0 or 1 and c 1 to 7, or
// the same foreground as the row before.
std::string maskedAnsiScreen(const std::string& clr, std::string* colourFaults = nullptr);

}  // namespace screen_test
