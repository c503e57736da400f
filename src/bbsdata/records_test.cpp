/*
 * Checks the record decoders from two sides. Records built by the encoders must decode to the
 * values put in, cut where a member is shorter than its field. Hand-built byte arrays then set
 * length bytes, leftover characters and record sizes directly, to pin down where a text stops and
 * how the level's two bytes combine.
 */
#include "bbsdata/records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tools/record_writer.h"

namespace {

// Writes the length byte apart from the characters, so a test can make the two disagree. The
// caller keeps `offset` + 1 + chars.size() within the record, as nothing here checks it.
template <std::size_t N>
void putText(std::array<std::uint8_t, N>& record, std::size_t offset, std::uint8_t length,
             std::string_view chars) {
  record[offset] = length;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    record[offset + 1 + i] = static_cast<std::uint8_t>(chars[i]);
  }
}

TEST(HostFilesTest, NodeRecordTakesBothDirectories) {
  auto bytes = encodeNodeRecord({.SystemDir = "C:\\SF\\", .ScreenDir = "C:\\SF\\SCREENS\\"});
  NodeRecord node = decodeNodeRecord(bytes);
  EXPECT_EQ(node.SystemDir, "C:\\SF\\");
  EXPECT_EQ(node.ScreenDir, "C:\\SF\\SCREENS\\");
}

TEST(HostFilesTest, SystemRecordTakesBothSysopNames) {
  // Forty characters fill the field's whole room, so a cap one too low would show.
  std::string second(40, 'Z');
  auto bytes = encodeSystemRecord({.SysopName = "Mark Sysop", .SysopName2 = second});
  SystemRecord system = decodeSystemRecord(bytes);
  EXPECT_EQ(system.SysopName, "Mark Sysop");
  EXPECT_EQ(system.SysopName2, second);
}

TEST(HostFilesTest, UserRecordCutsEachTextToItsUse) {
  std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30, all the field holds
  std::string from(45, 'f');
  auto bytes = encodeUserRecord(
      {.Name = name, .From = from, .LastSeenText = "03-05-24 14:07 and more", .SecurityLevel = -2});
  UserRecord user;
  decodeUserRecord(bytes, &user);
  EXPECT_EQ(user.StoredName, name);
  EXPECT_EQ(user.Name, name.substr(0, 22));
  EXPECT_EQ(user.From, from.substr(0, 27));
  EXPECT_EQ(user.LastSeenText, "03-05-24 14:07");
  EXPECT_EQ(user.SecurityLevel, -2);
}

TEST(HostFilesTest, TextStopsAtItsLengthByteNotAtTheField) {
  std::array<std::uint8_t, kUserRecordSize> bytes{};
  putText(bytes, 0, 3, "BOBBY JONES");  // the host leaves old characters behind
  UserRecord user;
  decodeUserRecord(bytes, &user);
  EXPECT_EQ(user.StoredName, "BOB");
  EXPECT_EQ(user.Name, "BOB");
}

TEST(HostFilesTest, LengthByteBeyondTheFieldIsCapped) {
  std::array<std::uint8_t, kUserRecordSize> bytes{};
  // The length 255 is cut to the field's room of 30, which ends at byte 30, just before the next
  // field.
  putText(bytes, 0, 255, std::string(30, 'N'));
  bytes[31] = 5;  // the From field's length byte must not become part of the name
  UserRecord user;
  decodeUserRecord(bytes, &user);
  EXPECT_EQ(user.StoredName, std::string(30, 'N'));

  std::array<std::uint8_t, kNodeRecordSize> node{};
  // Here 200 is cut to 28, bytes 19 to 46; byte 47 already belongs to ScreenDir.
  putText(node, 18, 200, std::string(28, 'S'));
  node[47] = 0;
  EXPECT_EQ(decodeNodeRecord(node).SystemDir, std::string(28, 'S'));
}

TEST(HostFilesTest, TextNeverReadsPastTheRecord) {
  std::array<std::uint8_t, kSystemRecordSize> bytes{};
  // The 40 characters are all zero bytes and still count, since the length byte alone ends a text,
  // not a NUL.
  bytes[123] = 40;
  SystemRecord whole = decodeSystemRecord(bytes);
  EXPECT_EQ(whole.SysopName2.size(), 40u);
  // A record cut short inside the field keeps what is there.
  SystemRecord cut = decodeSystemRecord(std::span(bytes).first(130));
  // Of 130 bytes, 123 come before the field and one is its length, which leaves 6 characters.
  EXPECT_EQ(cut.SysopName2.size(), 6u);
  // At 100 bytes even the length byte at 123 is out of reach, so the text is empty.
  EXPECT_TRUE(decodeSystemRecord(std::span(bytes).first(100)).SysopName2.empty());
}

TEST(HostFilesTest, SecurityLevelIsLittleEndianSigned) {
  // The cases sit at the edges of the sign: bytes 0x00, 0x80 combine to 0x8000, which is -32768 as
  // a signed 16-bit value, and 0x00, 0x01 give 256 only if the low byte comes first.
  struct Case {
    std::uint8_t low, high;
    std::int16_t level;
  } cases[] = {{0x00, 0x00, 0},     {0x0A, 0x00, 10},     {0x00, 0x01, 256},
               {0xFF, 0x7F, 32767}, {0x00, 0x80, -32768}, {0xFF, 0xFF, -1}};
  for (const Case& c : cases) {
    std::array<std::uint8_t, kUserRecordSize> bytes{};
    bytes[114] = c.low;
    bytes[115] = c.high;
    UserRecord user;
    decodeUserRecord(bytes, &user);
    EXPECT_EQ(user.SecurityLevel, c.level) << int(c.low) << " " << int(c.high);
  }
}

TEST(HostFilesTest, DecodingReusesTheRecordWithoutLeftovers) {
  UserRecord user;
  decodeUserRecord(encodeUserRecord({.Name = "A LONGER NAME",
                                     .From = "SOMEWHERE FAR",
                                     .LastSeenText = "12-31-99 23:59",
                                     .SecurityLevel = 5}),
                   &user);
  // The second record is shorter in its name and sets no other field, so anything left from the
  // first would show below.
  decodeUserRecord(encodeUserRecord({.Name = "ED"}), &user);
  EXPECT_EQ(user.StoredName, "ED");
  EXPECT_EQ(user.Name, "ED");
  EXPECT_TRUE(user.From.empty());
  EXPECT_TRUE(user.LastSeenText.empty());
  EXPECT_EQ(user.SecurityLevel, 0);
}

}  // namespace
