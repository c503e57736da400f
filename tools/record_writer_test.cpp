/*
 * Checks the encoders against byte offsets written out as plain numbers, so a field constant that
 * moves by mistake fails here even if writer and reader still agree. One test covers placement,
 * one cutting, and one the order of a user file, read back through the decoder.
 */
#include "tools/record_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string textAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // The byte at the offset is the length, and the characters start one after it.
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset) + 1,
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset) + 1 + bytes[offset]);
}

TEST(RecordWriterTest, PutsEachFieldAtItsOffset) {
  auto node = encodeNodeRecord({.SystemDir = "C:\\SF\\", .ScreenDir = "D:\\SCR\\"});
  EXPECT_EQ(textAt(node, 18), "C:\\SF\\");
  EXPECT_EQ(textAt(node, 47), "D:\\SCR\\");

  auto system = encodeSystemRecord({.SysopName = "One", .SysopName2 = "Two"});
  EXPECT_EQ(textAt(system, 92), "One");
  EXPECT_EQ(textAt(system, 123), "Two");

  auto user = encodeUserRecord(
      {.Name = "JO", .From = "HERE", .LastSeenText = "01-02-03 04:05", .SecurityLevel = 0x1234});
  EXPECT_EQ(textAt(user, 0), "JO");
  EXPECT_EQ(textAt(user, 31), "HERE");
  EXPECT_EQ(textAt(user, 77), "01-02-03 04:05");
  // The two halves of 0x1234 differ, so this shows the low byte is stored first.
  EXPECT_EQ(user[114], 0x34);
  EXPECT_EQ(user[115], 0x12);
}

TEST(RecordWriterTest, TextsLongerThanTheirFieldKeepTheirStart) {
  std::string longName(40, 'x');
  auto user = encodeUserRecord({.Name = longName, .From = std::string(60, 'y')});
  EXPECT_EQ(textAt(user, 0), longName.substr(0, 30));
  EXPECT_EQ(user[31], 45);  // the name did not spill into the next field
  EXPECT_EQ(textAt(user, 31), std::string(45, 'y'));
  // Calling-from text cut to 45 characters ends at byte 76, so the empty last-call field's length
  // byte must still be 0.
  EXPECT_EQ(user[77], 0);
}

TEST(RecordWriterTest, UserFileIsTheRecordsInOrder) {
  auto file = encodeUserFile({{.Name = "FIRST"}, {.Name = "SECOND"}, {.Name = "THIRD"}});
  ASSERT_EQ(file.size(), 3 * kUserRecordSize);
  UserRecord user;
  // Skipping two whole records lands on the third.
  decodeUserRecord(std::span(file).subspan(2 * kUserRecordSize, kUserRecordSize), &user);
  EXPECT_EQ(user.Name, "THIRD");
  EXPECT_TRUE(encodeUserFile({}).empty());
}

}  // namespace
