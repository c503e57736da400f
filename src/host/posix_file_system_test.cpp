/*
 * Exercises the file system class on real files, directories, links and FIFOs laid out in a
 * ScratchDirectory that each test makes for itself. The tests check both the error number a call
 * gives back and what is on disk afterwards, since a refused name must also leave nothing created
 * or changed. Writing goes through createReplacement, write and commit in that order, and results
 * are then read back from the host path rather than through the class.
 */
#include "host/posix_file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/error_number.h"
#include "testing/program_runner.h"
#include "testing/test.h"

namespace {

namespace fs = std::filesystem;

// Reads in pieces of up to 64 bytes until a read succeeds with a count of zero. A read that fails
// ends the loop too, so an error shows up as text that is too short.
std::string readAll(InputFile& file) {
  std::string text;
  std::uint8_t buffer[64];
  std::size_t count = 0;
  while (file.read(buffer, &count) == 0 && count > 0)
    text.append(buffer, buffer + count);
  return text;
}

// A DOS-copied tree in lower case behind drive C, reached by its DOS names.
TEST(PosixFileSystemTest, OpensAndCreatesThroughDosNames) {
  ScratchDirectory scratch;
  fs::create_directories(scratch.path() / "c" / "sf" / "screens");
  writeFileBytes(scratch.path() / "c" / "sf" / "sfusers.dat", "users");
  std::string drive = (scratch.path() / "c").string();
  // Answers only to the capital letter, so the lower-case "c:" used further down must be turned
  // into 'C' before this is asked.
  PosixFileSystem files([drive](char letter) -> std::optional<std::string> {
    if (letter == 'C') return drive;
    return std::nullopt;
  });

  std::unique_ptr<InputFile> file;
  ASSERT_EQ(files.openForReading("C:\\SF\\SFUSERS.DAT", &file), 0);
  EXPECT_EQ(readAll(*file), "users");
  EXPECT_EQ(file->close(), 0);

  // A mapped drive without the file gives "file not found"; a letter the lookup has no directory
  // for already fails as a path.
  EXPECT_EQ(files.openForReading("C:\\SF\\SFSYSTEM.DAT", &file), error_number::kFileNotFound);
  EXPECT_EQ(files.openForReading("D:\\SF\\SFUSERS.DAT", &file), error_number::kPathNotFound);

  // No such screen exists yet: the check itself creates it, spelled as in the name given.
  ASSERT_EQ(files.checkWritable("C:\\SF\\SCREENS\\BULLET1.BBS"), 0);
  EXPECT_TRUE(fs::exists(scratch.path() / "c" / "sf" / "screens" / "BULLET1.BBS"));
  std::unique_ptr<OutputFile> out;
  // Differs from the file on disk only in case, so it must replace that file and not add a second
  // one beside it.
  ASSERT_EQ(files.createReplacement("c:\\sf\\screens\\bullet1.bbs", &out), 0);
  ASSERT_EQ(out->write(bytesOf("x")), 0);
  ASSERT_EQ(out->commit(), 0);
  EXPECT_EQ(readFileBytes(scratch.path() / "c" / "sf" / "screens" / "BULLET1.BBS"), "x");
  EXPECT_FALSE(fs::exists(scratch.path() / "c" / "sf" / "screens" / "bullet1.bbs"));
}

TEST(PosixFileSystemTest, WithoutDrivesOnlyDrivelessNamesAreFound) {
  ScratchDirectory scratch;
  writeFileBytes(scratch.path() / "sfnode.dat", "node");
  PosixFileSystem files;
  std::unique_ptr<InputFile> file;
  EXPECT_EQ(files.openForReading("C:\\SFNODE.DAT", &file), error_number::kPathNotFound);
  std::string upper = (scratch.path() / "SFNODE.DAT").string();
  ASSERT_EQ(files.openForReading(upper, &file), 0);
  EXPECT_EQ(readAll(*file), "node");
}

// Something under a BBS file's name that is not a file cannot be opened (and
// a FIFO does not hang the run); a NUL cannot cut a name short.
TEST(PosixFileSystemTest, OnlyRegularFilesOpen) {
  ScratchDirectory scratch;
  fs::create_directory(scratch.path() / "SFUSERS.DAT");
  // Nothing opens the other end, so an ordinary blocking open for reading would wait here for
  // good.
  ASSERT_EQ(::mkfifo((scratch.path() / "SFNODE.DAT").c_str(), 0600), 0);
  writeFileBytes(scratch.path() / "BULLET", "kept");
  PosixFileSystem files;
  std::unique_ptr<InputFile> file;
  for (const char* name : {"SFUSERS.DAT", "SFNODE.DAT"}) {
    std::string path = (scratch.path() / name).string();
    EXPECT_EQ(files.openForReading(path, &file), error_number::kAccessDenied) << name;
    EXPECT_EQ(files.checkWritable(path), error_number::kAccessDenied) << name;
  }
  // The length 5 counts the NUL and the four characters of ".BBS"; without it the string would end
  // at the NUL. Cut there, the name would be the existing BULLET, whose contents are checked last.
  std::string withNul = (scratch.path() / "BULLET").string() + std::string("\0.BBS", 5);
  EXPECT_EQ(files.checkWritable(withNul), error_number::kPathNotFound);
  EXPECT_EQ(files.openForReading(withNul, &file), error_number::kPathNotFound);
  EXPECT_EQ(readFileBytes(scratch.path() / "BULLET"), "kept");
}

// A failed ASSERT leaves only this helper, so the calling test still goes on to its own checks.
void replaceWith(PosixFileSystem& files, const std::string& name, std::string_view text) {
  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(files.createReplacement(name, &out), 0);
  ASSERT_EQ(out->write(bytesOf(text)), 0);
  ASSERT_EQ(out->commit(), 0);
}

// A sysop may link a screen to where the BBS keeps it; the link stays a link,
// and one that points nowhere does not create a file wherever it points.
TEST(PosixFileSystemTest, LinkedScreensAreReplacedWhereTheyPoint) {
  ScratchDirectory scratch;
  fs::create_directories(scratch.path() / "shared");
  fs::create_directories(scratch.path() / "text");
  writeFileBytes(scratch.path() / "shared" / "b.bbs", "old");
  fs::create_symlink(scratch.path() / "shared" / "b.bbs", scratch.path() / "text" / "BULLET1.BBS");
  fs::create_symlink(scratch.path() / "outside.clr", scratch.path() / "text" / "BULLET1.CLR");
  PosixFileSystem files;
  std::string linked = (scratch.path() / "text" / "BULLET1.BBS").string();
  ASSERT_EQ(files.checkWritable(linked), 0);
  replaceWith(files, linked, "new");
  // A rename over the link's own name would have left a regular file here.
  EXPECT_TRUE(fs::is_symlink(linked));
  EXPECT_EQ(readFileBytes(scratch.path() / "shared" / "b.bbs"), "new");

  std::string dangling = (scratch.path() / "text" / "BULLET1.CLR").string();
  std::unique_ptr<OutputFile> out;
  EXPECT_EQ(files.checkWritable(dangling), error_number::kPathNotFound);
  EXPECT_EQ(files.createReplacement(dangling, &out), error_number::kPathNotFound);
  EXPECT_FALSE(fs::exists(scratch.path() / "outside.clr"));
}

// A run as root (from cron, say) leaves the screens to the user who had them.
TEST(PosixFileSystemTest, ReplacementKeepsModeAndOwner) {
  ScratchDirectory scratch;
  fs::path screen = scratch.path() / "BULLET1.BBS";
  writeFileBytes(screen, "old");
  ASSERT_EQ(::chmod(screen.c_str(), 0640), 0);
  // Only root may give a file away, so the owner is checked in a root run alone.
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(screen.c_str(), 65534, 65534), 0);
  }
  PosixFileSystem files;
  replaceWith(files, screen.string(), "new");
  struct stat st;
  ASSERT_EQ(::stat(screen.c_str(), &st), 0);
  // The mask keeps the set-id and sticky bits in the comparison, so none of them may have
  // appeared.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(readFileBytes(screen), "new");
}

}  // namespace
