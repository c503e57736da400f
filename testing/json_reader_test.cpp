#include "testing/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The reader is what the tests trust to say a document is JSON, so it must
// refuse what other readers refuse.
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
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(readJson(c.document, &error).has_value(), c.valid) << c.document << ": " << error;
  }
}

TEST(JsonReaderTest, ReadsValuesInOrder) {
  std::optional<JsonValue> value =
      readJson(R"({"name": "Ren\u00e9 \"R\"", "n": -12, "list": [{"x": 1}]})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->keys(), (std::vector<std::string>{"name", "n", "list"}));
  EXPECT_EQ(value->member("name")->text, "Ren\xC3\xA9 \"R\"");
  EXPECT_EQ(value->member("n")->integer(), -12);
  ASSERT_EQ(value->member("list")->items.size(), 1u);
  EXPECT_EQ(value->member("list")->items[0].member("x")->integer(), 1);
  EXPECT_EQ(value->member("missing"), nullptr);
}

}  // namespace
