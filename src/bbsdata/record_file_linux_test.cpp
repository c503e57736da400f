// Linux only: a file's holes are found with lseek's SEEK_DATA and SEEK_HOLE,
// which only the Linux host asks; elsewhere a hole is read as its zeros.
//
// Sparse files on the real file system, read by nextRecords() against every
// byte read plainly: the same records in the same order, holes counted as
// zero records rather than read.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bbsdata/record_file.h"
#include "host/host_files.h"
#include "host/process_drives.h"
#include "testing/program_runner.h"

namespace {

constexpr std::size_t kRecord = 315;
constexpr std::uint64_t kMiB = 1024 * 1024;

// A file `length` bytes long, holding `pieces` (offset, bytes) and holes elsewhere.
void writeSparse(const std::string& path, std::uint64_t length,
                 const std::vector<std::pair<std::uint64_t, std::string>>& pieces) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(length)), 0);
  for (const auto& [offset, bytes] : pieces) {
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
  }
  ASSERT_EQ(::close(fd), 0);
}

std::string markedBytes(std::size_t size, char first) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(first + i % 50);
  return bytes;
}

struct Reading {
  std::string records;            // every record taken, zero runs written out
  std::uint64_t zeroRecords = 0;  // how many came as zero runs
  std::string last;               // last() at the end
  int error = 0;                  // what ended the reading, 0 at the end of the file
};

Reading readAll(const std::string& path) {
  std::unique_ptr<FileSystem> files = makeHostFileSystem(drivesFromProcessEnvironment());
  RecordFile file;
  Reading reading;
  if ((reading.error = file.open(*files, path, kRecord)) != 0) return reading;
  for (;;) {
    bool end = false;
    if ((reading.error = file.atEnd(&end)) != 0 || end) break;
    std::span<const std::uint8_t> records;
    std::uint64_t zeros = 0;
    if ((reading.error = file.nextRecords(&records, &zeros)) != 0) break;
    reading.records.append(reinterpret_cast<const char*>(records.data()), records.size());
    reading.records.append(zeros * kRecord, '\0');
    reading.zeroRecords += zeros;
  }
  std::span<const std::uint8_t> last = file.last();
  reading.last.assign(reinterpret_cast<const char*>(last.data()), last.size());
  EXPECT_EQ(file.close(), 0);
  return reading;
}

TEST(RecordFileSparseTest, HolesAreCountedAsZeroRecordsNotRead) {
  struct Case {
    const char* what;
    std::uint64_t length;
    std::vector<std::pair<std::uint64_t, std::string>> pieces;
    bool skips;  // whether some records must come as zero runs
  } cases[] = {
      {"no hole", 100 * kRecord, {{0, markedBytes(100 * kRecord, 'a')}}, false},
      {"data, then a hole to the end", 4 * kMiB, {{0, markedBytes(5000, 'a')}}, true},
      {"a hole, then data to the end", 4 * kMiB, {{4 * kMiB - 7000, markedBytes(7000, 'b')}}, true},
      {"data cut by holes mid-record",
       16 * kMiB,
       {{3 * kMiB + 100, markedBytes(9000, 'c')}, {9 * kMiB + 7, markedBytes(700, 'd')}},
       true},
      // A piece shorter than a record after the last whole one: still read.
      {"a trailing piece in a hole", 4 * kMiB + 100, {{4096, markedBytes(4096, 'e')}}, true},
      {"all hole", 6 * kMiB, {}, true},
  };
  ScratchDirectory scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (scratch.path() / "SFUSERS.DAT").string();
    writeSparse(path, c.length, c.pieces);
    std::string every = readFileBytes(path);
    ASSERT_EQ(every.size(), c.length);
    Reading reading = readAll(path);
    std::uint64_t whole = c.length / kRecord * kRecord;
    // A trailing piece is a short read, as a plain read would find it.
    EXPECT_EQ(reading.error, c.length == whole ? 0 : 100);
    ASSERT_EQ(reading.records.size(), whole);
    EXPECT_TRUE(reading.records == every.substr(0, whole));
    EXPECT_EQ(reading.last, every.substr(whole - kRecord, kRecord));
    if (c.skips) {
      EXPECT_GT(reading.zeroRecords, c.length / kRecord / 2);
    } else {
      EXPECT_EQ(reading.zeroRecords, 0u);
    }
  }
}

}  // namespace
