#include "tools/generated_board.h"

#include <gtest/gtest.h>

#include <set>

#include "bbsdata/records.h"

namespace {

// Each user is the same every time it is made, is stored and read back as
// it was made, and the board holds every kind of user the scan must handle.
TEST(GeneratedBoardTest, UsersAreStableAndRoundTripThroughTheRecordWriter) {
  int sysops = 0, omittedLevel = 0, neverCalled = 0, listed = 0;
  std::set<std::string> names;
  for (std::uint64_t n = 1; n <= 5000; ++n) {
    GeneratedUser user = generatedUser(n);
    GeneratedUser again = generatedUser(n);
    ASSERT_EQ(user.Name, again.Name) << n;
    ASSERT_EQ(user.LastSeenText, again.LastSeenText) << n;

    UserRecord record;
    decodeUserRecord(encodeUserRecord(user.fields()), &record);
    ASSERT_EQ(record.StoredName, user.Name) << n;
    ASSERT_EQ(record.LastSeenText, user.LastSeenText) << n;
    ASSERT_EQ(record.SecurityLevel, user.SecurityLevel) << n;
    ASSERT_EQ(record.From.view(), user.From.view().substr(0, 27)) << n;

    ASSERT_TRUE(user.LastSeenText.empty() || user.LastSeenText.size() == 14) << n;
    sysops += user.Name == kGeneratedSysopName;
    omittedLevel += user.SecurityLevel == kGeneratedOmitLevel;
    neverCalled += user.LastSeenText.empty();
    listed += user.Name != kGeneratedSysopName && user.SecurityLevel != kGeneratedOmitLevel &&
              !user.LastSeenText.empty();
    names.insert(std::string(user.Name.view()));
  }
  EXPECT_GT(sysops, 20);
  EXPECT_GT(omittedLevel, 150);
  EXPECT_GT(neverCalled, 400);
  EXPECT_GT(listed, 3500);
  EXPECT_GT(names.size(), 300u);
}

}  // namespace
