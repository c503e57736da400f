// --json FILE through the real binary: the file read back for the boards a
// reader meets (ten and five callers, fewer callers than rows, a name in
// code page 437 with control bytes, no users at all), each run beside the
// same board run without it, whose console and screens must be the same;
// FILE as a host path; and a file the disk cannot take, which leaves the
// screens written, the previous file whole and exit code 8.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/bbs_fixture.h"
#include "testing/file_size_limit.h"
#include "testing/json_reader.h"
#include "testing/screen_rows.h"

namespace {

namespace fs = std::filesystem;

const std::string kAscii = "SCREENS/BULLET1.BBS";
const std::string kAnsi = "SCREENS/BULLET1.CLR";

// Now in the form the file gives the run's time.
std::string utcNowText() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

struct Listed {
  std::string name, from, date, time;
  std::vector<std::int64_t> lastCall;  // month, day, year, hour, minute
};

struct Board {
  const char* name;
  std::string config = std::string(kPlainConfig);
  std::vector<UserFields> users;
  std::string bbsName = "THIS BBS";
  std::vector<Listed> listed;
};

const UserFields kDave = {"Dave Kowalski", "Wichita, KS", "12-22-24 23:59", 10};
const UserFields kMargaret = {"Margaret Eleanor Quinn-Smith", "Fort Lauderdale, FL, U.S.A. 33301",
                              "12-22-24 09:05", 10};
const UserFields kNewUser = {"New User", "Unknown", "12-23-24 10:00", 0};
const UserFields kNeverCalled = {"Never Called", "Nowhere Special", "", 10};

const Listed kDaveListed = {
    "Dave Kowalski", "Wichita, KS", "Dec. 22nd", "11:59 pm", {12, 22, 24, 23, 59}};
const Listed kMargaretListed = {"Margaret Eleanor Quinn",
                                "Fort Lauderdale, FL, U.S.A.",
                                "Dec. 22nd",
                                "9:05 am",
                                {12, 22, 24, 9, 5}};

// Twelve callers a day apart in November, offered oldest first, with the
// level-0 user and one who never called among them.
std::vector<UserFields> manyUsers(std::vector<std::string>& texts) {
  texts.clear();
  for (int day = 1; day <= 12; ++day) {
    texts.push_back("Caller " + std::to_string(day));
    texts.push_back("11-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-24 08:3" +
                    std::to_string(day % 10));
  }
  std::vector<UserFields> users;
  for (std::size_t i = 0; i < texts.size(); i += 2)
    users.push_back({texts[i], "Town", texts[i + 1], 10});
  users.insert(users.begin() + 3, kNewUser);
  users.insert(users.begin() + 5, kNeverCalled);
  return users;
}

std::vector<Listed> manyListed(int count) {
  const char* suffixes[] = {"",   "st", "nd", "rd", "th", "th", "th",
                            "th", "th", "th", "th", "th", "th"};
  std::vector<Listed> listed;
  for (int day = 12; day > 12 - count; --day) {
    std::string date = "Nov. " + std::to_string(day) + suffixes[day];
    listed.push_back({"Caller " + std::to_string(day),
                      "Town",
                      date,
                      "8:3" + std::to_string(day % 10) + " am",
                      {11, day, 24, 8, 30 + day % 10}});
  }
  return listed;
}

std::vector<std::string> manyUserTexts;  // the texts manyUsers' fields point into

std::vector<Board> boards() {
  std::vector<UserFields> many = manyUsers(manyUserTexts);
  return {
      {.name = "TenCallers", .users = many, .listed = manyListed(10)},
      {.name = "FiveCallers",
       .config = "BULLET1\r\nBULLET1\r\nN\r\n0\r\nN\r\nN\r\nN\r\nY\r\nThe Grey Wolf BBS\r\n",
       .users = many,
       .bbsName = "The Grey Wolf BBS",
       .listed = manyListed(5)},
      {.name = "FewerCallersThanRows",
       .users = {kMargaret, kNewUser, kDave, kNeverCalled},
       .listed = {kDaveListed, kMargaretListed}},
      {.name = "CodePageLettersAndControlBytes",
       .config = "BULLET1\r\nBULLET1\r\nN\r\n0\r\nN\r\nN\r\nN\r\nN\r\nCaf\x82 \x1B[5m\r\n",
       .users = {{"Ren\x82 \x1B[2J\x07",
                  "Qu\x82"
                  "bec \"\\\x10\xDB",
                  "03-05-24 14:07", 10}},
       .bbsName = "Caf\u00e9 ?[5m",
       .listed = {{"Ren\u00e9 ?[2J?",
                   "Qu\u00e9bec \"\\?\u2588",
                   "Mar. 5th",
                   "2:07 pm",
                   {3, 5, 24, 14, 7}}}},
      {.name = "EmptyUserFile", .users = {}, .listed = {}},
  };
}

void PrintTo(const Board& b, std::ostream* out) {
  *out << b.name;
}

void layOut(const BbsFixture& bbs, const Board& board) {
  bbs.writeConfig(board.config);
  bbs.writeUsers(board.users);
}

class JsonProgram : public testing::TestWithParam<Board> {};

TEST_P(JsonProgram, ReadsBackAsTheListedCallersWithTheRunAsWithout) {
  const Board& board = GetParam();
  BbsFixture without;
  layOut(without, board);
  ProgramResult plain = without.run();
  ASSERT_EQ(plain.exitCode, 0) << plain.output;

  BbsFixture with;
  layOut(with, board);
  const std::string before = utcNowText();
  ProgramResult result =
      runProgramWithArguments(korvalenBinary(), {"--json", "callers.json"}, with.root());
  const std::string after = utcNowText();
  ASSERT_EQ(result.exitCode, 0) << result.output;

  // The console and the screens are the same as without --json.
  EXPECT_EQ(result.output, plain.output);
  std::map<std::string, std::string> a = without.snapshot();
  std::map<std::string, std::string> b = with.snapshot();
  EXPECT_EQ(b[kAscii], a[kAscii]);
  EXPECT_EQ(screen_test::maskedAnsiScreen(b[kAnsi]), screen_test::maskedAnsiScreen(a[kAnsi]));
  ASSERT_EQ(b.count("callers.json"), 1u);
  const std::string json = b["callers.json"];
  for (auto* files : {&a, &b}) {
    files->erase(kAnsi);
  }
  b.erase("callers.json");
  EXPECT_EQ(b, a) << "no file but the JSON one differs, and no temporary is left";

  std::string error;
  std::optional<nlohmann::ordered_json> document = readJson(json, &error);
  ASSERT_TRUE(document.has_value()) << error << "\n" << json;
  EXPECT_EQ(document->at("bbs_name").get<std::string>(), board.bbsName);
  const std::string ranAt = document->at("run_time").get<std::string>();
  EXPECT_TRUE(ranAt >= before && ranAt <= after) << before << " " << ranAt << " " << after;
  EXPECT_EQ(wholeNumber(document->at("users_scanned")),
            static_cast<std::int64_t>(board.users.size()));
  const nlohmann::ordered_json& callers = document->at("callers");
  ASSERT_TRUE(callers.is_array()) << json;
  ASSERT_EQ(callers.size(), board.listed.size()) << json;
  for (std::size_t i = 0; i < callers.size(); ++i) {
    const Listed& expected = board.listed[i];
    EXPECT_EQ(callers[i].at("name").get<std::string>(), expected.name) << i;
    EXPECT_EQ(callers[i].at("from").get<std::string>(), expected.from) << i;
    EXPECT_EQ(callers[i].at("date").get<std::string>(), expected.date) << i;
    EXPECT_EQ(callers[i].at("time").get<std::string>(), expected.time) << i;
    std::vector<std::int64_t> numbers;
    for (const nlohmann::ordered_json& value : callers[i].at("last_call"))
      numbers.push_back(wholeNumber(value).value_or(-999));
    EXPECT_EQ(numbers, expected.lastCall) << i;
    EXPECT_FALSE(callers[i].contains("security_level"));
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, JsonProgram, testing::ValuesIn(boards()),
                         [](const auto& param) { return std::string(param.param.name); });

// The rows a failed --json adds to the good run's console, from row 18.
void expectJsonFailure(const ProgramResult& result, const std::string& first,
                       const std::string& path) {
  EXPECT_EQ(result.exitCode, 8) << result.output;
  EXPECT_EQ(screenRow(result, 18), first) << result.output;
  EXPECT_EQ(screenRow(result, 19), "The screens are written. Korvalen tried to write:");
  EXPECT_EQ(screenRow(result, 20), path);
}

// A disk that fills while the file is written: the screens are the new
// ones, the previous file is whole, no temporary is left, and the run says
// so and ends with 8.
TEST(JsonProgramFailure, DiskFullKeepsThePreviousFileWhole) {
  if (!FileSizeLimit::kAvailable) GTEST_SKIP() << FileSizeLimit::kMissingReason;
  BbsFixture bbs;
  bbs.writeUsers({kDave});
  ProgramResult good =
      runProgramWithArguments(korvalenBinary(), {"--json", "callers.json"}, bbs.root());
  ASSERT_EQ(good.exitCode, 0) << good.output;
  const std::string previous = readFileBytes(bbs.root() / "callers.json");

  // Ten callers with long names: a file larger than either screen.
  std::vector<std::string> texts;
  std::vector<UserFields> users = manyUsers(texts);
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i)
    names.push_back("\x82" + std::string(20, static_cast<char>('a' + i)) + "\x82");
  for (std::size_t i = 0, n = 0; i < users.size(); ++i)
    if (users[i].SecurityLevel == 10 && !users[i].LastSeenText.empty()) {
      users[i].Name = names[n];
      users[i].From = "\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82";
      ++n;
    }
  BbsFixture sized;
  sized.writeUsers(users);
  ProgramResult unlimited =
      runProgramWithArguments(korvalenBinary(), {"--json", "callers.json"}, sized.root());
  ASSERT_EQ(unlimited.exitCode, 0) << unlimited.output;
  const std::size_t screens =
      std::max(fs::file_size(sized.root() / kAscii), fs::file_size(sized.root() / kAnsi));
  ASSERT_GT(fs::file_size(sized.root() / "callers.json"), screens);

  bbs.writeUsers(users);
  std::map<std::string, std::string> before = bbs.snapshot();
  ProgramResult full;
  {
    FileSizeLimit limit(screens);
    full = runProgramWithArguments(korvalenBinary(), {"--json", "callers.json"}, bbs.root());
  }
  expectJsonFailure(full, "Could NOT write the JSON file: error 101 at 0009:0002.", "callers.json");
  EXPECT_EQ(screenRow(full, 14).substr(24), "Reading Record #14 of 14");
  std::map<std::string, std::string> after = bbs.snapshot();
  EXPECT_EQ(after["callers.json"], previous);
  EXPECT_EQ(after[kAscii], readFileBytes(sized.root() / kAscii));
  EXPECT_EQ(screen_test::maskedAnsiScreen(after[kAnsi]),
            screen_test::maskedAnsiScreen(readFileBytes(sized.root() / kAnsi)));
  for (auto* files : {&before, &after}) {
    files->erase(kAscii);
    files->erase(kAnsi);
  }
  EXPECT_EQ(after, before);
}

// A FILE that cannot be made ends the same way, after the screens; a
// --json with no name after it is one of those.
TEST(JsonProgramFailure, AFileThatCannotBeMadeEndsWithEight) {
  struct Case {
    std::vector<std::string> arguments;
    std::string first;
    std::string path;
  } cases[] = {
      {{"--json", "missing/callers.json"},
       "Could NOT write the JSON file: error 3 at 0009:0001.",
       "missing/callers.json"},
      {{"--json", "SCREENS"}, "Could NOT write the JSON file: error 5 at 0009:0001.", "SCREENS"},
      {{"--json"}, "Could NOT write the JSON file: error 3 at 0009:0001.", ""},
  };
  for (const Case& c : cases) {
    BbsFixture bbs;
    bbs.writeUsers({kDave});
    ProgramResult result = runProgramWithArguments(korvalenBinary(), c.arguments, bbs.root());
    expectJsonFailure(result, c.first, c.path);
    EXPECT_TRUE(fs::exists(bbs.root() / kAscii));
    std::string ascii = readFileBytes(bbs.root() / kAscii);
    EXPECT_NE(ascii.find("Dave Kowalski"), std::string::npos) << c.path;
  }
}

}  // namespace
