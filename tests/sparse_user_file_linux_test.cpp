// Linux only: the user file's holes are found with lseek's SEEK_DATA and
// SEEK_HOLE, which only the Linux host asks.
//
// A user file of 1 TiB that stores a few callers and holes elsewhere, as
// someone who may write the board can leave it: the real binary counts and
// numbers every record, lists the callers, and costs what the data costs
// (reading the holes' zeros would take half an hour; the test's timeout
// is what would catch that).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/bbs_fixture.h"
#include "testing/json_reader.h"
#include "testing/program_runner.h"
#include "tools/record_writer.h"

namespace {

constexpr std::uint64_t kRecords = (std::uint64_t{1} << 40) / kUserRecordSize;

TEST(SparseUserFile, ATebibyteOfHolesCostsItsDataAndKeepsItsCounts) {
  BbsFixture bbs;
  const UserFields first[] = {
      {.Name = "ALICE", .From = "Here", .LastSeenText = "03-05-24 14:07", .SecurityLevel = 10},
      {.Name = "BOB", .From = "There", .LastSeenText = "03-06-24 09:00", .SecurityLevel = 10},
  };
  bbs.writeUsers(first);
  // Further callers deep inside the file and in its last record.
  struct Placed {
    std::uint64_t number;  // from 1
    UserFields user;
  } placed[] = {
      {1'000'000'007,
       {.Name = "CAROL", .From = "Far", .LastSeenText = "03-07-24 10:30", .SecurityLevel = 20}},
      {kRecords,
       {.Name = "DAVE", .From = "Last", .LastSeenText = "03-04-24 08:15", .SecurityLevel = 10}},
  };
  const std::string users = (bbs.systemDirectory() / "SFUSERS.DAT").string();
  int fd = ::open(users.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kRecords * kUserRecordSize)), 0)
      << "a file system without sparse files";
  for (const Placed& p : placed) {
    auto record = encodeUserRecord(p.user);
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(),
                       static_cast<off_t>((p.number - 1) * kUserRecordSize)),
              static_cast<ssize_t>(record.size()));
  }
  ASSERT_EQ(::close(fd), 0);

  ProgramResult result =
      runProgramWithArguments(korvalenBinary(), {"--json", "callers.json"}, bbs.root());
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string count = std::to_string(kRecords);
  EXPECT_NE(screenRow(result, 14).find("Reading Record #" + count + " of " + count),
            std::string::npos)
      << result.output;
  EXPECT_NE(screenRow(result, 15).find("Processing DAVE"), std::string::npos) << result.output;
  // The record before the last lies in a hole: level 0, which this board leaves out.
  EXPECT_NE(screenRow(result, 16).find("Omiting Record #" + std::to_string(kRecords - 1)),
            std::string::npos)
      << result.output;

  std::string error;
  std::optional<nlohmann::ordered_json> json =
      readJson(readFileBytes(bbs.root() / "callers.json"), &error);
  ASSERT_TRUE(json.has_value()) << error;
  EXPECT_EQ(wholeNumber(json->at("users_scanned")), static_cast<std::int64_t>(kRecords));
  std::vector<std::string> names;
  for (const nlohmann::ordered_json& caller : json->at("callers"))
    names.push_back(caller.at("name").get<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"CAROL", "BOB", "ALICE", "DAVE"}));
}

}  // namespace
