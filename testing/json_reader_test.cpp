#include "testing/json_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The reader is what the tests trust to say a document is JSON, so it must
// refuse what other readers refuse, or read differently.
TEST(JsonReaderTest, AcceptsOnlyTheGrammar) {
  struct Case {
    std::string document;
    bool valid;
  } cases[] = {
      {R"({"a": [1, -2, 3.5e2, true, false, null], "b": {}})", true},
      {" \n[]\r\n", true},
      {"\"caf\xC3\xA9 \\u00e9 \\ud83d\\ude00 \\\" \\\\ \\/\"", true},
      {"", false},
      {"{\"a\": 1,}", false},
      {"[1 2]", false},
      {"{'a': 1}", false},
      {"{\"a\" 1}", false},
      {"[01]", false},
      {"[1.]", false},
      {"[+1]", false},
      {"{} {}", false},
      {"\"tab\there\"", false},
      {"\"\\x41\"", false},
      {"\"\\ud83d\"", false},
      {"\"\xE9\"", false},          // a code page 437 byte, not UTF-8
      {"\"\xC0\xAF\"", false},      // an overlong '/'
      {"\"\xED\xA0\x80\"", false},  // a surrogate
      {"\"open", false},
      {"nul", false},
      {R"({"a": 1, "a": 2})", false},
      {R"({"a": {"b": 1, "c": 2, "b": 1}})", false},
      {R"({"a": {"a": 1}, "b": [{"a": 1}, {"a": 2}]})", true},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(readJson(c.document, &error).has_value(), c.valid) << c.document << ": " << error;
  }
}

TEST(JsonReaderTest, ReadsValuesInOrder) {
  std::optional<nlohmann::ordered_json> value =
      readJson(R"({"name": "Ren\u00e9 \"R\"", "n": -12, "list": [{"x": 1}]})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(memberNames(*value), (std::vector<std::string>{"name", "n", "list"}));
  EXPECT_EQ(value->at("name").get<std::string>(), "Ren\xC3\xA9 \"R\"");
  EXPECT_EQ(wholeNumber(value->at("n")), -12);
  ASSERT_EQ(value->at("list").size(), 1u);
  EXPECT_EQ(wholeNumber(value->at("list")[0].at("x")), 1);
  EXPECT_FALSE(value->contains("missing"));
}

// A count or a date field is a whole number as written: not a fraction, an
// exponent, a text or a number past 64 bits.
TEST(JsonReaderTest, WholeNumbersAreWrittenAsSuch) {
  std::optional<nlohmann::ordered_json> value =
      readJson(R"([0, 1234567, -12, 9223372036854775807, 1.0, 1e2, "1", 9223372036854775808])");
  ASSERT_TRUE(value.has_value());
  std::vector<std::optional<std::int64_t>> numbers;
  for (const nlohmann::ordered_json& item : *value)
    numbers.push_back(wholeNumber(item));
  EXPECT_EQ(numbers, (std::vector<std::optional<std::int64_t>>{0, 1234567, -12, 9223372036854775807,
                                                               std::nullopt, std::nullopt,
                                                               std::nullopt, std::nullopt}));
}

}  // namespace
