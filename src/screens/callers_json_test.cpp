/*
 * Fills recent-caller tables from short user lists, turns them into JSON with buildCallersJson and
 * checks the result in two ways. The parameterized test parses the document and compares each
 * member with values written by hand, while the layout test compares the whole text byte for byte.
 * Inputs are code page 437 bytes and expected texts are UTF-8, so the conversion is tested along
 * with the order and the filtering.
 */
#include "screens/callers_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ranking/call_values.h"
#include "testing/json_reader.h"

namespace {

// One caller before conversion: the texts are code page 437 bytes, and lastSeenText is
// month-day-year hour:minute, or empty for someone who never called.
struct User {
  const char* name;
  const char* from;
  const char* lastSeenText;
};

// What the JSON should say of a caller, worked out by hand.
struct Listed {
  // UTF-8, already cut and trimmed, unlike the raw bytes in User.
  std::string name, from, date, time;
  std::vector<std::int64_t> lastCall;  // month, day, year, hour, minute
};

// A table as the scan leaves it: each user offered with the stamp of its
// last call, the date and time texts made for the entries listed.
RecentCallers tableOf(int callerCount, const std::vector<User>& users) {
  RecentCallers callers;
  // The slot count has to be set before the first offer, since it decides how many callers the
  // table can show.
  callers.clear(callerCount);
  for (const User& user : users) {
    CallerEntry entry;
    entry.Name.assign(user.name);
    entry.From.assign(user.from);
    // Has no counterpart in Listed: the exact member-name checks fail if a security level ever
    // appears in the document.
    entry.SecurityLevel = 255;
    entry.LastSeenText.assign(user.lastSeenText);
    // Stamp and texts all derive from the one stored string, so an entry's rank and its displayed
    // date cannot disagree.
    CallValues values = makeCallValues(user.lastSeenText);
    entry.CallStamp = values.CallStamp;
    entry.DateText = values.DateText;
    entry.TimeText = values.TimeText;
    callers.offer(entry);
  }
  return callers;
}

// Newest first, the order the table should end up in. The last two differ by a single minute, so
// ranking has to compare down to minutes. "Qu\x82" is split from "bec" because a hex escape takes
// in every hex digit after it, and b, e and c are all hex digits.
const std::vector<User> kTen = {
    {"Dave Kowalski", "Wichita, KS", "12-22-24 23:59"},
    {"Margaret Eleanor Quinn-Smith", "Fort Lauderdale, FL, U.S.A. 33301", "12-22-24 09:05"},
    {"Ren\x82 Dub\x82",
     "Qu\x82"
     "bec",
     "12-21-24 12:00"},
    {"x", "", "12-03-24 00:00"},
    {"THE WIZARD", "The Ivory Tower", "11-30-24 13:00"},
    {"Ann Lee", "Duluth, MN", "11-12-24 19:45"},
    {"Zed", "Anchorage, AK", "10-00-24 25:00"},
    {"Bob", "Boise, ID", "09-09-24 10:10"},
    {"Carol Danvers", "Portland, OR", "01-01-24 06:30"},
    {"Eve", "Nowhere", "01-01-24 06:29"},
};

// Runs parallel to kTen, index by index, so a prefix of this list is the expected result for the
// newest callers. The hours cover both twelves: 00:00 gives 12:00 am, 12:00 gives 12:00 pm and
// 13:00 gives 1:00 pm. The JSON code does not cut texts itself; the long name and place are
// already short when they reach it.
const std::vector<Listed> kTenListed = {
    {"Dave Kowalski", "Wichita, KS", "Dec. 22nd", "11:59 pm", {12, 22, 24, 23, 59}},
    // Cut to the screens' columns, 22 and 27.
    {"Margaret Eleanor Quinn",
     "Fort Lauderdale, FL, U.S.A.",
     "Dec. 22nd",
     "9:05 am",
     {12, 22, 24, 9, 5}},
    {"Ren\u00e9 Dub\u00e9", "Qu\u00e9bec", "Dec. 21st", "12:00 pm", {12, 21, 24, 12, 0}},
    {"x", "", "Dec. 3rd", "12:00 am", {12, 3, 24, 0, 0}},
    {"THE WIZARD", "The Ivory Tower", "Nov. 30th", "1:00 pm", {11, 30, 24, 13, 0}},
    {"Ann Lee", "Duluth, MN", "Nov. 12th", "7:45 pm", {11, 12, 24, 19, 45}},
    // The texts the screens show for a day 0 and an hour 25; the numbers as stored.
    {"Zed", "Anchorage, AK", "Oct. 0", "0:25 pm", {10, 0, 24, 25, 0}},
    {"Bob", "Boise, ID", "Sep. 9th", "10:10 am", {9, 9, 24, 10, 10}},
    {"Carol Danvers", "Portland, OR", "Jan. 1st", "6:30 am", {1, 1, 24, 6, 30}},
    {"Eve", "Nowhere", "Jan. 1st", "6:29 am", {1, 1, 24, 6, 29}},
};

// The board name appears twice, as code page 437 input and as the UTF-8 expected back; the
// defaults let cases that don't test it leave both out.
struct JsonCase {
  const char* name;
  int callerCount;
  std::vector<User> users;
  std::vector<Listed> listed;
  std::string bbsName = "THIS BBS";
  std::string bbsNameShown = "THIS BBS";
};

std::vector<JsonCase> jsonCases() {
  // Offered oldest first, so every caller is carried down the table.
  std::vector<User> tenReversed(kTen.rbegin(), kTen.rend());
  // FiveCallers offers ten users to five slots and expects the newest five. FewerCallersThanSlots
  // offers kTen entries 2, 0 and 1 with a never-called user among them, and expects 0, 1, 2 with
  // no object for that user or the blank slots. In the last case month "-1" stays -1 and day "$A"
  // reads as hexadecimal 10, while ESC, 0x7F and the other control bytes come back as '?'.
  return {
      {"TenCallers", 10, tenReversed, kTenListed},
      {"FiveCallers", 5, tenReversed,
       std::vector<Listed>(kTenListed.begin(), kTenListed.begin() + 5)},
      {"FewerCallersThanSlots",
       10,
       {kTen[2], kTen[0], {"Never Called", "Nowhere", ""}, kTen[1]},
       std::vector<Listed>(kTenListed.begin(), kTenListed.begin() + 3)},
      {"NoCallers", 10, {}, {}},
      {"CodePageLettersAndControlBytes",
       10,
       {{"\x1B[2J\x80l\x82ment \"\\\"", "\x01\x7F\x03\x10\xE1\xFF\xDB", "03-05-99 14:07"},
        {"Wei\xE1", "M\x81nchen", "-1-$A-24 01:02"}},
       {{"?[2J\u00c7l\u00e9ment \"\\\"",
         "????\u00df\u00a0\u2588",
         "Mar. 5th",
         "2:07 pm",
         {3, 5, 99, 14, 7}},
        // Pieces that are no plain digits read as the stamp reads them.
        {"Wei\u00df", "M\u00fcnchen", "???. 10th", "1:02 am", {-1, 10, 24, 1, 2}}},
       "Caf\x82 \x1B[5m\x07",
       "Caf\u00e9 ?[5m?"},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in JsonCase's namespace.
// Failures then print the case name and not a dump of the struct.
void PrintTo(const JsonCase& c, std::ostream* out) {
  *out << c.name;
}

class CallersJsonTest : public testing::TestWithParam<JsonCase> {};

// Reads the document back with a parser, so this test does not depend on indentation; the layout
// test below covers that.
TEST_P(CallersJsonTest, ReadsBackAsTheListedCallers) {
  const JsonCase& c = GetParam();
  Settings settings;
  // Kept in step with the table, though buildCallersJson takes only the board name from the
  // settings and the slots from the table.
  settings.FiveCallers = c.callerCount == 5;
  settings.BbsName.assign(c.bbsName);
  RecentCallers callers = tableOf(c.callerCount, c.users);
  const std::string json = buildCallersJson(settings, callers, 1234567, {2024, 12, 22, 23, 59, 7});

  std::string error;
  // ordered_json keeps members in the order written, so the memberNames comparisons check order as
  // well as presence.
  std::optional<nlohmann::ordered_json> document = readJson(json, &error);
  // Has to be an ASSERT: the lines below dereference the optional.
  ASSERT_TRUE(document.has_value()) << error << "\n" << json;
  EXPECT_EQ(memberNames(*document),
            (std::vector<std::string>{"bbs_name", "run_time", "users_scanned", "callers"}));
  EXPECT_EQ(document->at("bbs_name").get<std::string>(), c.bbsNameShown);
  EXPECT_EQ(document->at("run_time").get<std::string>(), "2024-12-22T23:59:07Z");
  EXPECT_EQ(wholeNumber(document->at("users_scanned")), 1234567);
  const nlohmann::ordered_json& listed = document->at("callers");
  ASSERT_TRUE(listed.is_array()) << json;
  // Equal sizes are required before the loop, which uses one index for both lists.
  ASSERT_EQ(listed.size(), c.listed.size()) << json;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const nlohmann::ordered_json& caller = listed[i];
    const Listed& expected = c.listed[i];
    EXPECT_EQ(memberNames(caller),
              (std::vector<std::string>{"name", "from", "date", "time", "last_call"}))
        << i;
    EXPECT_EQ(caller.at("name").get<std::string>(), expected.name) << i;
    EXPECT_EQ(caller.at("from").get<std::string>(), expected.from) << i;
    EXPECT_EQ(caller.at("date").get<std::string>(), expected.date) << i;
    EXPECT_EQ(caller.at("time").get<std::string>(), expected.time) << i;
    // at() throws on a missing key, so its presence is asserted first.
    ASSERT_TRUE(caller.contains("last_call"));
    const nlohmann::ordered_json& lastCall = caller.at("last_call");
    EXPECT_EQ(memberNames(lastCall),
              (std::vector<std::string>{"month", "day", "year", "hour", "minute"}));
    // A value that is not a whole number goes in as -999, which no expected list holds, so the
    // comparison fails and shows its position.
    std::vector<std::int64_t> numbers;
    for (const nlohmann::ordered_json& value : lastCall)
      numbers.push_back(wholeNumber(value).value_or(-999));
    EXPECT_EQ(numbers, expected.lastCall) << i;
  }
}

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Tables, CallersJsonTest, testing::ValuesIn(jsonCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// The layout a reader of the file sees, as the README shows it.
TEST(CallersJsonLayoutTest, IndentedOneCallerToAnObject) {
  Settings settings;
  settings.BbsName.assign("The Grey Wolf BBS");
  RecentCallers callers = tableOf(10, {kTen[0]});
  // The single-digit minute and second, 15:02 past midnight, show the zero padding of the run
  // time.
  EXPECT_EQ(buildCallersJson(settings, callers, 13, {2024, 12, 23, 0, 15, 2}),
            "{\n"
            "  \"bbs_name\": \"The Grey Wolf BBS\",\n"
            "  \"run_time\": \"2024-12-23T00:15:02Z\",\n"
            "  \"users_scanned\": 13,\n"
            "  \"callers\": [\n"
            "    {\n"
            "      \"name\": \"Dave Kowalski\",\n"
            "      \"from\": \"Wichita, KS\",\n"
            "      \"date\": \"Dec. 22nd\",\n"
            "      \"time\": \"11:59 pm\",\n"
            "      \"last_call\": {\"month\": 12, \"day\": 22, \"year\": 24, \"hour\": 23, "
            "\"minute\": 59}\n"
            "    }\n"
            "  ]\n"
            "}\n");
  // With no callers the array closes on its own line as "[]". An empty UtcTime initialiser is
  // expected to print as the Unix epoch, so its defaults are year 1970, month 1 and day 1, not
  // zeros.
  EXPECT_EQ(buildCallersJson(settings, tableOf(10, {}), 0, {}),
            "{\n"
            "  \"bbs_name\": \"The Grey Wolf BBS\",\n"
            "  \"run_time\": \"1970-01-01T00:00:00Z\",\n"
            "  \"users_scanned\": 0,\n"
            "  \"callers\": []\n"
            "}\n");
}

}  // namespace
