#include "util/bounded_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Appending another text gives the characters that fit, and nothing of the
// other text's storage past its length shows.
TEST(BoundedTextTest, AppendingATextKeepsWhatFits) {
  BoundedText<8> shortText("ABCDEFGH");
  shortText.truncate(3);  // "ABC", with "DEFGH" still behind it in storage
  struct Case {
    std::string_view start;
    std::string expected;
  } cases[] = {
      {"", "ABC"},
      {"Hello, ", "Hello, ABC"},                 // a capacity of 8 fits in 16 - 7
      {"Hello, world", "Hello, worldABC"},       // it does not fit in 16 - 12; the text does
      {"Hello, world!!", "Hello, world!!AB"},    // only a part of the text fits
      {"Hello, world!!!!", "Hello, world!!!!"},  // nothing fits
  };
  for (const Case& c : cases) {
    BoundedText<16> text(c.start);
    text.append(shortText);
    EXPECT_EQ(text, c.expected) << c.start;
    text.push_back('!');
    EXPECT_EQ(text.view(), (c.expected + "!").substr(0, 16)) << c.start;
  }
}

TEST(BoundedTextTest, AssignsAPrefixOfAStoredText) {
  std::string_view stored = "JOHN SMITH AND SOME OLD NAME!!";  // 30 bytes
  struct Case {
    std::size_t length;
    std::string_view expected;
  } cases[] = {
      {0, ""}, {4, "JOHN"}, {22, "JOHN SMITH AND SOME OL"}, {40, "JOHN SMITH AND SOME OL"}};
  for (const Case& c : cases) {
    BoundedText<22> exact(stored.substr(0, c.length));
    EXPECT_EQ(exact, c.expected) << c.length;
  }
}

}  // namespace
