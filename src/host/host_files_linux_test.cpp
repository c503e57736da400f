#include "host/host_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/error_number.h"
#include "testing/child_answer-posix.h"
#include "testing/program_runner.h"
#include "testing/test.h"

namespace {

namespace fs = std::filesystem;

// Something under a BBS file's name that is not a file cannot be opened (and
// a FIFO does not hang the run); a NUL cannot cut a name short.
TEST(HostFilesTest, OnlyRegularFilesOpen) {
  ScratchDirectory scratch;
  fs::create_directory(scratch.path() / "SFUSERS.DAT");
  ASSERT_EQ(::mkfifo((scratch.path() / "SFNODE.DAT").c_str(), 0600), 0);
  writeFileBytes(scratch.path() / "BULLET", "kept");
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;
  std::unique_ptr<InputFile> file;
  for (const char* name : {"SFUSERS.DAT", "SFNODE.DAT"}) {
    std::string path = (scratch.path() / name).string();
    EXPECT_EQ(files.openForReading(path, &file), error_number::kAccessDenied) << name;
    EXPECT_EQ(files.prepareScreen(path), error_number::kAccessDenied) << name;
  }
  // Reached through a link the run may follow, a device or a FIFO is
  // refused as well, for reading and writing, and stays what it was.
  const fs::path device = nullDevice(scratch.path());
  fs::create_symlink(device, scratch.path() / "NULL.BBS");
  fs::create_symlink(scratch.path() / "SFNODE.DAT", scratch.path() / "FIFO.BBS");
  for (const char* name : {"NULL.BBS", "FIFO.BBS"}) {
    std::string path = (scratch.path() / name).string();
    std::unique_ptr<OutputFile> out;
    EXPECT_EQ(files.openForReading(path, &file), error_number::kAccessDenied) << name;
    EXPECT_EQ(files.prepareScreen(path), error_number::kAccessDenied) << name;
    EXPECT_EQ(files.createReplacement(path, &out), error_number::kAccessDenied) << name;
  }
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_TRUE(fs::is_fifo(scratch.path() / "SFNODE.DAT"));
  std::string withNul = (scratch.path() / "BULLET").string() + std::string("\0.BBS", 5);
  EXPECT_EQ(files.prepareScreen(withNul), error_number::kPathNotFound);
  EXPECT_EQ(files.openForReading(withNul, &file), error_number::kPathNotFound);
  EXPECT_EQ(readFileBytes(scratch.path() / "BULLET"), "kept");
}

void replaceWith(FileSystem& files, const std::string& name, std::string_view text) {
  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(files.createReplacement(name, &out), 0);
  ASSERT_EQ(out->write(bytesOf(text)), 0);
  ASSERT_EQ(out->commit(), 0);
}

// A sysop may link a screen to where the BBS keeps it; the link stays a link,
// and one that points nowhere does not create a file wherever it points.
TEST(HostFilesTest, LinkedScreensAreReplacedWhereTheyPoint) {
  ScratchDirectory scratch;
  fs::create_directories(scratch.path() / "shared");
  fs::create_directories(scratch.path() / "text");
  writeFileBytes(scratch.path() / "shared" / "b.bbs", "old");
  fs::create_symlink(scratch.path() / "shared" / "b.bbs", scratch.path() / "text" / "BULLET1.BBS");
  fs::create_symlink(scratch.path() / "outside.clr", scratch.path() / "text" / "BULLET1.CLR");
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;
  std::string linked = (scratch.path() / "text" / "BULLET1.BBS").string();
  ASSERT_EQ(files.prepareScreen(linked), 0);
  replaceWith(files, linked, "new");
  EXPECT_TRUE(fs::is_symlink(linked));
  EXPECT_EQ(readFileBytes(scratch.path() / "shared" / "b.bbs"), "new");

  std::string dangling = (scratch.path() / "text" / "BULLET1.CLR").string();
  std::unique_ptr<OutputFile> out;
  EXPECT_EQ(files.prepareScreen(dangling), error_number::kPathNotFound);
  EXPECT_EQ(files.createReplacement(dangling, &out), error_number::kPathNotFound);
  EXPECT_FALSE(fs::exists(scratch.path() / "outside.clr"));
}

// A replacement keeps the screen's permissions but never a set-id or sticky
// bit (a bulletin is no program), and its owner and group where this
// process may give them: as root, root's screen keeps its group.
TEST(HostFilesTest, ReplacementKeepsModeAndOwner) {
  const struct {
    mode_t before;
    mode_t after;
  } modes[] = {{0640, 0640}, {04755, 0755}, {02755, 0755}, {01644, 0644}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.before);
    ScratchDirectory scratch;
    fs::path screen = scratch.path() / "BULLET1.BBS";
    writeFileBytes(screen, "old");
    bool root = ::geteuid() == 0;
    if (root) {
      ASSERT_EQ(::chown(screen.c_str(), 0, 65534), 0);
    }
    ASSERT_EQ(::chmod(screen.c_str(), mode.before), 0);
    std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
    FileSystem& files = *hostFiles;
    replaceWith(files, screen.string(), "new");
    struct stat st;
    ASSERT_EQ(::stat(screen.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode.after);
    if (root) {
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(readFileBytes(screen), "new");
  }
}

// A replacement takes the mode the screen has when it is written, not the
// one the start-up check saw: a sysop's chmod during the run, or another
// file put in the screen's place, is what the new screen keeps.
TEST(HostFilesTest, ReplacementTakesTheModeTheScreenHasWhenWritten) {
  enum class Meanwhile { kNothing, kChmod, kSwap };
  const struct {
    Meanwhile meanwhile;
    mode_t after;
  } cases[] = {{Meanwhile::kNothing, 0640}, {Meanwhile::kChmod, 0600}, {Meanwhile::kSwap, 0604}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.meanwhile));
    ScratchDirectory scratch;
    fs::path screen = scratch.path() / "BULLET1.BBS";
    writeFileBytes(screen, "old");
    ASSERT_EQ(::chmod(screen.c_str(), 0640), 0);
    std::unique_ptr<FileSystem> files = makeHostFileSystem({});
    ASSERT_EQ(files->prepareScreen(screen.string()), 0);
    if (c.meanwhile == Meanwhile::kChmod) {
      ASSERT_EQ(::chmod(screen.c_str(), 0600), 0);
    }
    if (c.meanwhile == Meanwhile::kSwap) {
      fs::path other = scratch.path() / "other";
      writeFileBytes(other, "other");
      ASSERT_EQ(::chmod(other.c_str(), 0604), 0);
      fs::rename(other, screen);
    }
    replaceWith(*files, screen.string(), "new");
    struct stat st;
    ASSERT_EQ(::stat(screen.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after);
    EXPECT_EQ(readFileBytes(screen), "new");
    EXPECT_EQ(directoryNames(scratch.path()), std::vector<std::string>{"BULLET1.BBS"});
  }
}

// Once a replacement has its directory, that directory is where it lands:
// the screen directory swapped for a link to elsewhere meanwhile changes
// nothing.
TEST(HostFilesTest, SwappedDirectoryCannotRedirectAReplacement) {
  ScratchDirectory scratch;
  fs::create_directories(scratch.path() / "text");
  fs::create_directories(scratch.path() / "elsewhere");
  writeFileBytes(scratch.path() / "text" / "BULLET1.BBS", "old");
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;
  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(files.createReplacement((scratch.path() / "text" / "BULLET1.BBS").string(), &out), 0);
  fs::rename(scratch.path() / "text", scratch.path() / "moved");
  fs::create_symlink(scratch.path() / "elsewhere", scratch.path() / "text");
  ASSERT_EQ(
      out->write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("new"), 3)),
      0);
  ASSERT_EQ(out->commit(), 0);
  EXPECT_EQ(readFileBytes(scratch.path() / "moved" / "BULLET1.BBS"), "new");
  EXPECT_TRUE(fs::is_empty(scratch.path() / "elsewhere"));
}

// The start-up check clears out replacements an ended run left (a power cut,
// SIGKILL where no unnamed file could be made): those older than an hour.
// Younger ones may be another run's, going on now; other names are not ours.
TEST(HostFilesTest, StartUpCheckRemovesStaleReplacements) {
  ScratchDirectory scratch;
  const fs::path& dir = scratch.path();
  const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* name : {".korvalen-OLD001", ".korvalen-NEW001", ".korvalen-notes.txt"}) {
    writeFileBytes(dir / name, name);
  }
  fs::last_write_time(dir / ".korvalen-OLD001", twoHoursAgo);
  fs::last_write_time(dir / ".korvalen-notes.txt", twoHoursAgo);
  fs::create_directory(dir / ".korvalen-DIR001");
  fs::last_write_time(dir / ".korvalen-DIR001", twoHoursAgo);
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;
  ASSERT_EQ(files.prepareScreen((dir / "BULLET1.BBS").string()), 0);
  EXPECT_EQ(directoryNames(dir), (std::vector<std::string>{".korvalen-DIR001", ".korvalen-NEW001",
                                                           ".korvalen-notes.txt", "BULLET1.BBS"}));
}

// A file the walk did not find is made, never put over one that stands at
// its name by the commit: a lookup that failed missed it, or it came since.
TEST(HostFilesTest, AnAbsentTargetIsNeverReplacedUnseen) {
  ScratchDirectory scratch;
  const fs::path json = scratch.path() / "callers.json";
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  std::unique_ptr<OutputFile> out;
  std::string ownFile;
  ASSERT_EQ(hostFiles->createHostReplacement(json.string(), &out, &ownFile), 0);
  ASSERT_EQ(out->write(bytesOf("[]")), 0);
  writeFileBytes(json, "come since");
  EXPECT_EQ(out->commit(), error_number::kAccessDenied);
  out.reset();
  EXPECT_EQ(readFileBytes(json), "come since");
  EXPECT_EQ(directoryNames(scratch.path()), std::vector<std::string>{"callers.json"});

  ASSERT_EQ(hostFiles->createHostReplacement(json.string(), &out, &ownFile), 0);
  ASSERT_EQ(out->write(bytesOf("[]")), 0);
  EXPECT_EQ(out->commit(), 0);
  EXPECT_EQ(readFileBytes(json), "[]");
}

// In a directory that takes no new file, a writable screen is rewritten in
// place: its old bytes stay until the first write, what was written stays
// when the file is dropped, and a screen linked into another such directory
// is written where the link points. A screen that is not there yet is
// neither created nor made by the check.
TEST(HostFilesTest, ScreenInADirectoryThatTakesNoNewFileIsRewrittenInPlace) {
  ScratchDirectory scratch;
  const fs::path text = scratch.path() / "text";
  const fs::path shared = scratch.path() / "shared";
  fs::create_directories(text);
  fs::create_directories(shared);
  writeFileBytes(text / "BULLET1.BBS", "old screen");
  writeFileBytes(shared / "b.clr", "old linked screen");
  fs::create_symlink(shared / "b.clr", text / "BULLET1.CLR");
  for (const fs::path& screen : {text / "BULLET1.BBS", shared / "b.clr"})
    fs::permissions(screen, fs::perms(0666));
  fs::permissions(text, fs::perms(0555));
  fs::permissions(shared, fs::perms(0555));

  std::optional<std::string> report = answerAsTreesOwner(scratch.path(), [&] {
    std::string failed;
    auto expect = [&](bool holds, const char* what) {
      if (!holds) failed += std::string(what) + "; ";
    };
    std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
    FileSystem& files = *hostFiles;
    const std::string screen = (text / "BULLET1.BBS").string();
    std::unique_ptr<OutputFile> out;
    expect(files.prepareScreen(screen) == 0, "the check refuses the screen");
    expect(files.createReplacement(screen, &out) == 0, "no in-place file");
    out.reset();
    expect(readFileBytes(screen) == "old screen", "dropped before writing, the screen changed");
    expect(files.createReplacement(screen, &out) == 0 && out->write(bytesOf("new")) == 0,
           "the in-place write failed");
    out.reset();
    expect(readFileBytes(screen) == "new", "dropped after writing, not what was written");
    expect(files.createReplacement(screen, &out) == 0 && out->write(bytesOf("newer")) == 0 &&
               out->commit() == 0,
           "the in-place commit failed");
    expect(readFileBytes(screen) == "newer", "committed, not the new screen");

    const std::string linked = (text / "BULLET1.CLR").string();
    expect(files.prepareScreen(linked) == 0, "the check refuses the linked screen");
    expect(files.createReplacement(linked, &out) == 0 && out->write(bytesOf("new linked")) == 0 &&
               out->commit() == 0,
           "the linked screen was not rewritten");
    expect(fs::is_symlink(linked), "the link is gone");
    expect(readFileBytes(shared / "b.clr") == "new linked", "not written where the link points");

    const std::string absent = (text / "BULLET2.BBS").string();
    expect(files.prepareScreen(absent) == error_number::kAccessDenied,
           "the check takes an absent screen");
    expect(files.createReplacement(absent, &out) == error_number::kAccessDenied,
           "an absent screen was started");
    expect(!fs::exists(absent), "an absent screen was created");
    return failed;
  });
  fs::permissions(text, fs::perms(0755));
  fs::permissions(shared, fs::perms(0755));
  EXPECT_EQ(report.value_or("the child could not become the tree's owner or failed"), "");
  EXPECT_EQ(directoryNames(text), (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
}

}  // namespace
