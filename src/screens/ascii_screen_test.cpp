#include "screens/ascii_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/screen_test_fixture.h"

namespace {

using namespace screen_test;

struct AsciiCase {
  const char* name;
  Layout layout;
  int lines;
};

class AsciiScreenFile : public testing::TestWithParam<AsciiCase> {};

TEST_P(AsciiScreenFile, IsWrittenLineByLine) {
  const AsciiCase& c = GetParam();
  ScreenRun screen(c.layout);
  ASSERT_FALSE(writeAsciiScreen(screen.run).ended());

  std::string file = screen.files.text(kAsciiPath);
  EXPECT_EQ(file, expectedAsciiScreen(c.layout));
  std::size_t lineEnds = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 1))
    ++lineEnds;
  EXPECT_EQ(lineEnds, static_cast<std::size_t>(c.lines));
  EXPECT_EQ(screen.files.fileNames(), (std::vector<std::string>{kAsciiPath, kAnsiPath}));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AsciiScreenFile,
    testing::Values(AsciiCase{"TenFilled", {10, 10, false, false, false}, 17},
                    AsciiCase{"ThreeFilledSevenBlank", {10, 3, false, false, false}, 17},
                    AsciiCase{"FiveCallers", {5, 5, false, false, false}, 12},
                    AsciiCase{"FiveCallersTwoFilled", {5, 2, false, false, false}, 12},
                    AsciiCase{"StartCode", {10, 10, true, false, false}, 18},
                    AsciiCase{"EndCodes", {10, 10, false, false, true}, 17},
                    AsciiCase{"AllCodesClearScreenIgnored", {5, 4, true, true, true}, 13}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AsciiScreenFile, ControlCodesStandFirstAndLast) {
  ScreenRun screen({10, 10, true, false, true});
  ASSERT_FALSE(writeAsciiScreen(screen.run).ended());
  std::string file = screen.files.text(kAsciiPath);
  EXPECT_EQ(file.substr(0, 7), "\x03\r\n\x02  \xDC");
  EXPECT_EQ(file.substr(file.size() - 5), "\xDF\x05\x10\r\n");

  ScreenRun plain({10, 10, false, false, false});
  ASSERT_FALSE(writeAsciiScreen(plain.run).ended());
  file = plain.files.text(kAsciiPath);
  EXPECT_EQ(file.substr(0, 4), "\x02  \xDC");
  EXPECT_EQ(file.substr(file.size() - 3), "\xDF\r\n");
}

// Blank slots keep the frame: every line between the top and bottom block
// lines is 77 characters, so the right border stands in one column.
TEST(AsciiScreenFile, EveryFrameLineIsTheSameWidth) {
  for (int filled : {0, 3, 10}) {
    ScreenRun screen({10, filled, false, false, false});
    ASSERT_FALSE(writeAsciiScreen(screen.run).ended());
    std::string file = screen.files.text(kAsciiPath);
    std::size_t start = file.find("\r\n") + 2;
    std::size_t lastLine = file.rfind("\r\n", file.size() - 3) + 2;
    for (std::size_t end = file.find("\r\n", start); start < lastLine;
         start = end + 2, end = file.find("\r\n", start)) {
      std::string line = file.substr(start, end - start);
      EXPECT_EQ(line.size(), 77u) << filled << " filled: " << line;
      EXPECT_EQ(line.back(), '\xDB') << filled << " filled: " << line;
    }
  }
}

TEST(AsciiScreenFile, ShowsStatusThenDone) {
  ScreenRun screen({10, 10, false, false, false});
  ASSERT_FALSE(writeAsciiScreen(screen.run).ended());
  EXPECT_EQ(screen.console.rowText(10).substr(20, 34), "   Creating ASCII screen.    DONE!");
}

TEST(AsciiScreenFile, PreparesTheHeadingAndRowsTheColourScreenReuses) {
  ScreenRun screen({10, 2, false, false, false});
  screen.run.BbsName.assign("The Ivory Tower");
  ASSERT_FALSE(writeAsciiScreen(screen.run).ended());
  // "The Last Ten Callers To The Ivory Tower Were:" is 45: 13 spaces before, 13 after.
  EXPECT_EQ(screen.run.HeadingLine,
            std::string(13, ' ') +
                "The Last Ten Callers To The Ivory Tower Were:" + std::string(13, ' '));
  EXPECT_NE(screen.files.text(kAsciiPath).find(screen.run.HeadingLine.view()), std::string::npos);
  const CallerEntry& blank = screen.run.RecentCallers.Slots[9];
  EXPECT_EQ(blank.Name, std::string(22, ' '));
  EXPECT_EQ(blank.From, std::string(27, ' '));
  EXPECT_EQ(blank.DateText, std::string(9, ' '));
  EXPECT_EQ(blank.TimeText, std::string(8, ' '));
}

}  // namespace
