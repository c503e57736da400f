// Whole runs in-process, on a BBS in memory, for the faults a real host
// cannot be made to give on demand: a read of the user file that fails
// partway, and a user file the BBS appends to while the scan reads it. Like
// every failed run, these must end with their run error and leave the
// previous screens whole, with no temporary file beside them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "files/error_number.h"
#include "run/driver.h"
#include "testing/forwarding_file_system.h"
#include "testing/run_fixture.h"
#include "testing/test.h"
#include "testing/test_bbs.h"
#include "tools/record_writer.h"

namespace {

using namespace test_bbs;

// The test board with three good users and the previous run's screens.
void writeBbs(MemoryFileSystem& files) {
  writeMemoryBbs(files, encodeUserFile(kThreeUsers));
}

// Whether row `row` of the console starts with `text`.
bool rowStartsWith(const Console& console, int row, std::string_view text) {
  return trimmedRow(console, row).starts_with(text);
}

// The user file fails to read after `afterBytes`: at once, or after the first
// block the scan read, which held one record. The number is the exit code.
TEST(FaultRunTest, UserFileReadErrorKeepsThePreviousScreens) {
  struct Case {
    std::uint64_t afterBytes;
    int error;
  } cases[] = {{0, error_number::kDiskReadError}, {315, error_number::kAccessDenied}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterBytes);
    TestRun t;
    writeBbs(t.files);
    t.faulty.failReadAfter(std::string(kUsersFileName), c.afterBytes, c.error);
    const auto names = t.files.fileNames();
    EXPECT_EQ(runKorvalen(t.run), c.error);
    EXPECT_TRUE(rowStartsWith(t.console, 15,
                              "Runtime error " + std::to_string(c.error) + " at 0006:0003."));
    EXPECT_EQ(t.files.text(kAsciiPath), kOldAscii);
    EXPECT_EQ(t.files.text(kAnsiPath), kOldAnsi);
    EXPECT_EQ(t.files.fileNames(), names);
  }
}

// The folder sync after both screens are in place fails (an I/O error, as
// the host gives it): a run error, never exit 0, and both screens whole, the
// new ones a good run writes.
TEST(FaultRunTest, FailedFolderSyncIsARunErrorWithTheScreensWhole) {
  TestRun good;
  writeBbs(good.files);
  ASSERT_EQ(runKorvalen(good.run), 0);

  TestRun t;
  writeBbs(t.files);
  t.faulty.failSyncFolders(error_number::kDiskWriteError);
  const auto names = t.files.fileNames();
  EXPECT_EQ(runKorvalen(t.run), error_number::kDiskWriteError);
  EXPECT_TRUE(rowStartsWith(t.console, 11, "Runtime error 101 at 000A:0001."))
      << trimmedRow(t.console, 11);
  EXPECT_EQ(t.files.text(kAsciiPath), good.files.text(kAsciiPath));
  EXPECT_EQ(t.files.text(kAnsiPath), good.files.text(kAnsiPath));
  EXPECT_EQ(t.files.fileNames(), names);
}

// A BBS file that fails to open keeps its stage's message and exit code;
// where the cause is anything but a missing file, the next row names it,
// and the previous screens stay whole.
TEST(FaultRunTest, FailedOpenNamesItsCauseUnlessTheFileIsMissing) {
  struct Case {
    std::string_view file;
    int error;
    int exitCode;
    int row;  // of the stage's message
    const char* message;
    const char* cause;  // on the row below; empty for none
  } cases[] = {
      {kNodeFileName, error_number::kTooManyOpenFiles, 5, 10,
       "Could NOT locate SFNODE.DAT in the current directory!", "Error 4: too many open files."},
      {kSystemFileName, error_number::kDiskReadError, 6, 10,
       "Could NOT locate the Sfsystem.dat file in the SF\\ directory!",
       "Error 100: disk read error."},
      {kConfigFileName, error_number::kAccessDenied, 2, 13,
       "Could NOT locate 'KORVALEN.CFG' Please refer to the documentation.",
       "Error 5: access denied."},
      {kUsersFileName, error_number::kInvalidHandle, 1, 15,
       "Could not locate the SF\\SFUSERS.DAT file!", "Error 6: invalid file handle."},
      {kNodeFileName, error_number::kFileNotFound, 5, 10,
       "Could NOT locate SFNODE.DAT in the current directory!", ""},
      {kUsersFileName, error_number::kPathNotFound, 1, 15,
       "Could not locate the SF\\SFUSERS.DAT file!", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.error));
    TestRun t;
    writeBbs(t.files);
    t.faulty.failOpen(std::string(c.file), c.error);
    const auto names = t.files.fileNames();
    EXPECT_EQ(runKorvalen(t.run), c.exitCode);
    EXPECT_NE(trimmedRow(t.console, c.row).find(c.message), std::string::npos)
        << trimmedRow(t.console, c.row);
    EXPECT_EQ(trimmedRow(t.console, c.row + 1), c.cause);
    EXPECT_EQ(t.files.text(kAsciiPath), kOldAscii);
    EXPECT_EQ(t.files.text(kAnsiPath), kOldAnsi);
    EXPECT_EQ(t.files.fileNames(), names);
  }
}

// Appends bytes to an in-memory file once the first read of it is done,
// as the BBS may while a caller logs off during the scan.
class AppendingFileSystem : public ForwardingFileSystem {
 public:
  AppendingFileSystem(MemoryFileSystem& memory, std::string name, MemoryFileSystem::Bytes extra)
      : ForwardingFileSystem(memory),
        memory_(memory),
        name_(std::move(name)),
        extra_(std::move(extra)) {}

  int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) override {
    std::unique_ptr<InputFile> inner;
    if (int error = memory_.openForReading(name, &inner)) return error;
    if (name != name_) {
      *file = std::move(inner);
    } else {
      *file = std::make_unique<AppendingFile>(std::move(inner), this);
    }
    return 0;
  }

 private:
  class AppendingFile : public InputFile {
   public:
    AppendingFile(std::unique_ptr<InputFile> inner, AppendingFileSystem* host)
        : inner_(std::move(inner)), host_(host) {}
    int read(std::span<std::uint8_t> into, std::size_t* count) override {
      int error = inner_->read(into, count);
      host_->appendOnce();
      return error;
    }
    int length(std::uint64_t* bytes) override { return inner_->length(bytes); }
    int close() override { return inner_->close(); }

   private:
    std::unique_ptr<InputFile> inner_;
    AppendingFileSystem* host_;
  };

  void appendOnce() {
    if (appended_) return;
    appended_ = true;
    MemoryFileSystem::Bytes bytes = memory_.file(name_);
    bytes.insert(bytes.end(), extra_.begin(), extra_.end());
    memory_.setFile(name_, std::move(bytes));
  }

  MemoryFileSystem& memory_;
  std::string name_;
  MemoryFileSystem::Bytes extra_;
  bool appended_ = false;
};

// The scan reads the records that were in the file when it was opened, the
// count it showed at the start: what the BBS appends meanwhile, a whole
// record or the first piece of one, is not read and cannot fail the run. A
// piece that was there at the start is read once the BBS has written the
// rest of its record; still partial when read, it is run error 100.
TEST(FaultRunTest, UserFileThatGrowsWhileScanned) {
  auto recent = encodeUserRecord(
      {.Name = "DAVE", .From = "Just now", .LastSeenText = "03-08-24 08:00", .SecurityLevel = 10});
  const MemoryFileSystem::Bytes head(recent.begin(), recent.begin() + 100);
  const MemoryFileSystem::Bytes tail(recent.begin() + 100, recent.end());
  const MemoryFileSystem::Bytes whole(recent.begin(), recent.end());
  struct Case {
    const char* name;
    MemoryFileSystem::Bytes atStart;  // after the three users when the scan opens the file
    MemoryFileSystem::Bytes appended;
    int exitCode;
    const char* lastReading;
    bool daveListed;
  } cases[] = {
      {"first piece appended", {}, head, 0, "Reading Record #3 of 3", false},
      {"whole record appended", {}, whole, 0, "Reading Record #3 of 3", false},
      {"piece completed", head, tail, 0, "Reading Record #4 of 3", true},
      {"piece left partial", head, {}, 100, "Reading Record #4 of 3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem memory;
    MemoryFileSystem::Bytes users = encodeUserFile(kThreeUsers);
    users.insert(users.end(), c.atStart.begin(), c.atStart.end());
    writeMemoryBbs(memory, users);
    AppendingFileSystem appending(memory, kUsersPath, c.appended);
    const auto names = memory.fileNames();
    RunOn run(appending);
    EXPECT_EQ(runKorvalen(run.run), c.exitCode);
    EXPECT_EQ(trimmedRow(run.console, 14, 25), c.lastReading);
    EXPECT_EQ(memory.fileNames(), names);
    if (c.exitCode == 100) {
      EXPECT_TRUE(rowStartsWith(run.console, 15, "Runtime error 100 at 0006:0003."));
      EXPECT_EQ(memory.text(kAsciiPath), kOldAscii);
      EXPECT_EQ(memory.text(kAnsiPath), kOldAnsi);
    } else {
      EXPECT_NE(memory.text(kAsciiPath).find("CAROL"), std::string::npos);
      EXPECT_EQ(memory.text(kAsciiPath).find("DAVE") != std::string::npos, c.daveListed);
    }
  }
}

}  // namespace
