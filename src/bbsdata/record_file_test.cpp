#include "bbsdata/record_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "bbsdata/records.h"
#include "files/error_number.h"
#include "host/host_files.h"
#include "host/process_drives.h"
#include "testing/faulty_file_system.h"
#include "testing/forwarding_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/program_runner.h"

namespace {

// A file whose bytes tell their own position, so a record read from the
// wrong place shows.
MemoryFileSystem::Bytes countingBytes(std::size_t size) {
  MemoryFileSystem::Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

bool atEnd(RecordFile& file) {
  bool end = false;
  EXPECT_EQ(file.atEnd(&end), 0);
  return end;
}

// size() counts whole records only; atEnd() stays false before a trailing
// piece, and reading that piece is the short-read error. Past the end a
// read is short too.
TEST(RecordFileTest, WholeRecordsOnly) {
  struct Case {
    std::size_t bytes;
    std::uint64_t records;
    bool endAfterRecords;
  } cases[] = {{630, 2, true}, {700, 2, false}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    MemoryFileSystem files;
    files.setFile("USERS", countingBytes(c.bytes));
    RecordFile file;
    ASSERT_EQ(file.open(files, "USERS", 315), 0);
    std::uint64_t records = 9;
    ASSERT_EQ(file.size(&records), 0);
    EXPECT_EQ(records, c.records);
    std::array<std::uint8_t, 315> record;
    for (std::uint64_t i = 0; i < c.records; ++i) {
      EXPECT_FALSE(atEnd(file));
      ASSERT_EQ(file.read(record), 0);
    }
    EXPECT_EQ(atEnd(file), c.endAfterRecords);
    EXPECT_EQ(file.read(record), error_number::kDiskReadError);
    EXPECT_EQ(file.close(), 0);
  }
}

// Hands out at most a few bytes per host read, as a slow or network file may.
class DribblingFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) override {
    std::unique_ptr<InputFile> opened;
    if (int error = inner().openForReading(name, &opened)) return error;
    *file = std::make_unique<Dribble>(std::move(opened));
    return 0;
  }

 private:
  struct Dribble : InputFile {
    explicit Dribble(std::unique_ptr<InputFile> file) : inner(std::move(file)) {}
    int read(std::span<std::uint8_t> into, std::size_t* count) override {
      return inner->read(into.first(std::min<std::size_t>(into.size(), 97)), count);
    }
    int length(std::uint64_t* bytes) override { return inner->length(bytes); }
    int close() override { return inner->close(); }
    std::unique_ptr<InputFile> inner;
  };
};

// Records that straddle the block buffer's edges, and host reads that come
// back short, must still give each record's own bytes in file order.
TEST(RecordFileTest, EveryRecordInOrderAcrossBlocksAndShortHostReads) {
  MemoryFileSystem memory;
  const std::size_t count = RecordFile::kBlockSize * 3 / 315 + 5;
  MemoryFileSystem::Bytes bytes = countingBytes(count * 315);
  memory.setFile("USERS", bytes);
  DribblingFileSystem dribbling(memory);
  for (FileSystem* files :
       {static_cast<FileSystem*>(&memory), static_cast<FileSystem*>(&dribbling)}) {
    RecordFile file;
    ASSERT_EQ(file.open(*files, "USERS", 315), 0);
    std::array<std::uint8_t, 315> record;
    std::size_t n = 0;
    while (!atEnd(file)) {
      ASSERT_EQ(file.read(record), 0) << n;
      ASSERT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + n * 315)) << n;
      ++n;
    }
    EXPECT_EQ(n, count);
  }
}

// next() hands out each record where it lies in the block buffer: whole even
// when it straddled a block's edge, up to the largest record size, with the
// same trailing-piece rule as read().
TEST(RecordFileTest, NextGivesEachRecordWholeInPlace) {
  for (std::size_t recordSize : {std::size_t{315}, std::size_t{65535}}) {
    MemoryFileSystem memory;
    const std::size_t count = RecordFile::kBlockSize * 3 / recordSize + 2;
    MemoryFileSystem::Bytes bytes = countingBytes(count * recordSize + 70);
    memory.setFile("USERS", bytes);
    DribblingFileSystem dribbling(memory);
    for (FileSystem* files :
         {static_cast<FileSystem*>(&memory), static_cast<FileSystem*>(&dribbling)}) {
      RecordFile file;
      ASSERT_EQ(file.open(*files, "USERS", recordSize), 0);
      std::span<const std::uint8_t> record;
      for (std::size_t n = 0; n < count; ++n) {
        ASSERT_FALSE(atEnd(file)) << n;
        ASSERT_EQ(file.next(&record), 0) << n;
        ASSERT_EQ(record.size(), recordSize);
        ASSERT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + n * recordSize))
            << recordSize << " record " << n;
      }
      EXPECT_FALSE(atEnd(file));  // the 70-byte trailing piece
      EXPECT_EQ(file.next(&record), error_number::kDiskReadError) << recordSize;
      EXPECT_TRUE(atEnd(file));
    }
  }
}

TEST(RecordFileTest, HostFailuresComeBackAsTheirNumbers) {
  MemoryFileSystem memory;
  memory.setFile("USERS", countingBytes(3 * 315));
  FaultyFileSystem faulty(memory);
  faulty.failReadAfter("USERS", 315 + 10, error_number::kAccessDenied);
  RecordFile file;
  ASSERT_EQ(file.open(faulty, "USERS", 315), 0);
  std::array<std::uint8_t, 315> record;
  ASSERT_EQ(file.read(record), 0);
  EXPECT_EQ(file.read(record), error_number::kAccessDenied);

  // The failure belongs to the read that meets it, not to the end test before.
  faulty.failReadAfter("USERS", 0, error_number::kInvalidHandle);
  RecordFile second;
  ASSERT_EQ(second.open(faulty, "USERS", 315), 0);
  EXPECT_FALSE(atEnd(second));
  EXPECT_EQ(second.read(record), error_number::kInvalidHandle);
}

// last() keeps showing the record taken last while the next one is read,
// across block refills and when that read fails, and whether it came from
// next() or read(); nothing before the first record.
TEST(RecordFileTest, LastRecordOutlivesTheReadAfterIt) {
  const std::size_t count = RecordFile::kBlockSize * 2 / 315 + 3;
  const MemoryFileSystem::Bytes bytes = countingBytes(count * 315 + 70);
  struct Case {
    const char* what;
    std::uint64_t failAfter;  // bytes read before the host read fails; 0: never
    bool dribble;
    std::size_t taken;  // records taken before the failing read
  } cases[] = {
      {"host read fails in the second block", RecordFile::kBlockSize + 100, false,
       (RecordFile::kBlockSize + 100) / 315},
      {"host read fails after a few records", 315 * 5 + 10, true, 5},
      {"host read fails before the first record", 200, false, 0},
      {"the trailing piece", 0, false, count},
      {"the trailing piece, short host reads", 0, true, count},
  };
  for (const Case& c : cases) {
    for (bool copying : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (copying ? ", read()" : ", next()"));
      MemoryFileSystem memory;
      memory.setFile("USERS", bytes);
      FaultyFileSystem faulty(memory);
      if (c.failAfter != 0) faulty.failReadAfter("USERS", c.failAfter, error_number::kAccessDenied);
      DribblingFileSystem dribbling(faulty);
      FileSystem& files = c.dribble ? static_cast<FileSystem&>(dribbling) : faulty;
      RecordFile file;
      ASSERT_EQ(file.open(files, "USERS", 315), 0);
      EXPECT_TRUE(file.last().empty());
      auto take = [&] {
        std::array<std::uint8_t, 315> copy;
        std::span<const std::uint8_t> record;
        return copying ? file.read(copy) : file.next(&record);
      };
      for (std::size_t n = 0; n < c.taken; ++n)
        ASSERT_EQ(take(), 0) << n;
      EXPECT_NE(take(), 0);
      std::span<const std::uint8_t> last = file.last();
      if (c.taken == 0) {
        EXPECT_TRUE(last.empty());
      } else {
        ASSERT_EQ(last.size(), 315u);
        EXPECT_TRUE(std::equal(last.begin(), last.end(), bytes.begin() + (c.taken - 1) * 315));
      }
    }
  }
}

TEST(RecordFileTest, OpenReportsItsErrors) {
  MemoryFileSystem files;
  files.setFile(kNodeFileName, countingBytes(256));
  struct Case {
    std::string_view name;
    std::size_t recordSize;
    int error;
  } cases[] = {
      {kNodeFileName, 256, 0},
      {"MISSING.DAT", 256, error_number::kFileNotFound},
      {kNodeFileName, 0, error_number::kInvalidAccessCode},
      {kNodeFileName, 65536, error_number::kInvalidAccessCode},
  };
  for (const Case& c : cases) {
    RecordFile file;
    EXPECT_EQ(file.open(files, c.name, c.recordSize), c.error) << c.name << " " << c.recordSize;
    bool end = false;
    EXPECT_EQ(file.atEnd(&end), c.error == 0 ? 0 : error_number::kInvalidHandle);
  }
}

// On a real file the BBS appends to in two writes while it is read: the
// reader takes the records that were there when it first looked, and the
// record arriving in pieces is neither read nor a short read.
TEST(RecordFileTest, RecordsAppendedWhileReadingAreNotRead) {
  ScratchDirectory scratch;
  const std::filesystem::path path = scratch.path() / kUsersFileName;
  const MemoryFileSystem::Bytes bytes = countingBytes(4 * 315);
  writeFileBytes(path, std::string(bytes.begin(), bytes.begin() + 3 * 315));
  // The path is the host's own: on Windows it starts with a drive letter.
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem(drivesFromProcessEnvironment());
  FileSystem& files = *hostFiles;
  RecordFile file;
  ASSERT_EQ(file.open(files, path.string(), 315), 0);
  std::uint64_t records = 0;
  ASSERT_EQ(file.size(&records), 0);
  EXPECT_EQ(records, 3u);
  auto append = [&](std::size_t from, std::size_t to) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data() + from),
              static_cast<std::streamsize>(to - from));
  };
  std::array<std::uint8_t, 315> record;
  std::uint64_t read = 0;
  while (!atEnd(file)) {
    ASSERT_EQ(file.read(record), 0);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + read * 315));
    if (++read == 1) append(3 * 315, 3 * 315 + 100);
    if (read == 2) append(3 * 315 + 100, 4 * 315);
  }
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(file.close(), 0);
}

}  // namespace
