// Linux only: the manual page of the Linux install, in Debian's formatters.
//
// The manual page, docs/korvalen.1: it formats without a warning in both of
// Debian's formatters, and its exit-status tables say what the program's own
// tables say, so the page cannot drift from the code. The page of the example
// board's maker, docs/korvalen-example.1, formats without a warning too, and
// both name this version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "run/build_info.h"
#include "run/stages.h"
#include "testing/program_runner.h"
#include "util/exit_code.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPage = fs::path(KORVALEN_SOURCE_DIR) / "docs" / "korvalen.1";
const fs::path kPages[] = {kPage, fs::path(KORVALEN_SOURCE_DIR) / "docs" / "korvalen-example.1"};

// The installed tool's path, or empty.
std::string toolPath(const std::string& name) {
  for (const char* directory : {"/usr/bin", "/bin"}) {
    fs::path path = fs::path(directory) / name;
    if (fs::exists(path)) return path.string();
  }
  return {};
}

// Roff text as a reader sees it: font changes dropped, escapes spelled out.
std::string plainText(std::string text) {
  const std::pair<std::string, std::string> escapes[] = {
      {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""},  {"\\fP", ""},
      {"\\&", ""},  {"\\-", "-"}, {"\\e", "\\"}, {"\\(dq", "\""},
  };
  for (const auto& [escape, replacement] : escapes) {
    for (std::size_t at = text.find(escape); at != std::string::npos;
         at = text.find(escape, at + replacement.size()))
      text.replace(at, escape.size(), replacement);
  }
  return text;
}

using Row = std::vector<std::string>;

// The data rows of every tbl table on the page (tab(;) separated, or by the
// table's own tab character), cells as plain text; the options and format
// lines are left out. A cell may be a text block, "T{" at the end of a line
// to "T}" at the start of one, its lines joined with spaces.
std::vector<Row> tableRows() {
  std::vector<Row> rows;
  std::ifstream in(kPage);
  enum { kOutside, kOptions, kFormat, kData, kBlock } place = kOutside;
  char tab = ';';
  auto cells = [&tab](const std::string& text) {
    Row row;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(tab, start)) != std::string::npos; start = end + 1)
      row.push_back(plainText(text.substr(start, end - start)));
    row.push_back(plainText(text.substr(start)));
    return row;
  };
  Row open;           // the row whose last cell is the text block being read
  std::string block;  // that block's lines so far
  for (std::string line; std::getline(in, line);) {
    if (line == ".TS") {
      place = kOptions;
      tab = ';';
    } else if (line == ".TE") {
      place = kOutside;
    } else if (place == kOptions) {
      if (std::size_t at = line.find("tab("); at != std::string::npos) tab = line[at + 4];
      place = kFormat;
    } else if (place == kFormat) {
      if (line.back() == '.') place = kData;
    } else if (place == kBlock && !line.starts_with("T}")) {
      block += (block.empty() ? "" : " ") + line;
    } else if (place == kBlock) {
      open.back() = plainText(block);
      if (line.size() > 2 && line[2] == tab) {
        Row rest = cells(line.substr(3));
        open.insert(open.end(), rest.begin(), rest.end());
      }
      rows.push_back(open);
      place = kData;
    } else if (place == kData && line.ends_with("T{")) {
      open = cells(line.substr(0, line.size() - 2));
      block.clear();
      place = kBlock;
    } else if (place == kData && line != "_") {
      rows.push_back(cells(line));
    }
  }
  return rows;
}

bool allOf(const std::string& text, const char* characters) {
  return !text.empty() && text.find_first_not_of(characters) == std::string::npos;
}

// What a formatter says about the page: its exit code and every message.
ProgramResult format(const std::string& tool, const std::vector<std::string>& arguments) {
  return runProgramWithArguments(tool, arguments, fs::temp_directory_path());
}

TEST(ManualPageTest, MandocLintsWithoutWarnings) {
  std::string mandoc = toolPath("mandoc");
  if (mandoc.empty()) GTEST_SKIP() << "mandoc is not installed (scripts/install-deps.sh)";
  for (const fs::path& page : kPages) {
    SCOPED_TRACE(page);
    ProgramResult result = format(mandoc, {"-Tlint", "-W", "style", page.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
  }
}

TEST(ManualPageTest, GroffFormatsWithoutWarnings) {
  std::string groff = toolPath("groff");
  if (groff.empty()) GTEST_SKIP() << "groff is not installed (scripts/install-deps.sh)";
  // At a terminal's width, so a table too wide for one is a warning.
  for (const fs::path& page : kPages) {
    SCOPED_TRACE(page);
    ProgramResult result = format(groff, {"-ww", "-z", "-t", "-man", "-Tutf8", page.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
  }
}

TEST(ManualPageTest, ExitCodesAreTheProgramsOwn) {
  std::vector<Row> listed;
  for (const Row& row : tableRows())
    if (row.size() == 2 && allOf(row[0], "0123456789")) listed.push_back(row);
  std::vector<Row> expected;
  for (const ExitCodeMeaning& exit : kExitCodeMeanings)
    expected.push_back({std::to_string(static_cast<int>(exit.code)), exit.meaning});
  EXPECT_EQ(listed, expected);
}

TEST(ManualPageTest, RunErrorSitesAreTheProgramsOwn) {
  std::vector<Row> listed;
  for (const Row& row : tableRows())
    if (row.size() == 2 && row[0].size() == 9 && row[0][4] == ':') listed.push_back(row);
  std::vector<Row> expected;
  for (const ErrorSiteName& site : kErrorSites)
    expected.push_back({std::string(siteText(site.site)), site.what});
  EXPECT_EQ(listed, expected);
}

TEST(ManualPageTest, TitleLinesNameThisVersion) {
  for (const fs::path& page : kPages) {
    std::ifstream in(page);
    std::string line;
    while (std::getline(in, line) && line.rfind(".TH ", 0) != 0) {
    }
    EXPECT_NE(line.find(std::string("\"korvalen ") + kVersionText + "\""), std::string::npos)
        << page << ": " << line;
  }
}

}  // namespace
