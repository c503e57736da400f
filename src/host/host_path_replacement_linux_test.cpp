// Replacements of host paths, as the command line names a file: names are
// exact and '\' and ':' are just characters, with the same rules for links,
// for what may be replaced and for the old file as a screen's DOS name has.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/error_number.h"
#include "host/host_files.h"
#include "testing/program_runner.h"
#include "testing/test.h"

namespace {

namespace fs = std::filesystem;

int replaceWith(FileSystem& files, const fs::path& path, std::string_view text) {
  std::unique_ptr<OutputFile> out;
  std::string ownFile;
  if (int error = files.createHostReplacement(path.string(), &out, &ownFile)) return error;
  if (int error = out->write(bytesOf(text))) return error;
  return out->commit();
}

// What a DOS name would find case-blind, or take apart at '\', a host path
// names exactly: a file of its own beside the others.
TEST(HostPathReplacementTest, NamesAreExact) {
  ScratchDirectory scratch;
  const fs::path& dir = scratch.path();
  writeFileBytes(dir / "CALLERS.JSON", "upper");
  fs::create_directory(dir / "WWW");
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;

  ASSERT_EQ(replaceWith(files, dir / "callers.json", "lower"), 0);
  ASSERT_EQ(replaceWith(files, dir / "www\\callers.json", "backslash"), 0);
  EXPECT_EQ(replaceWith(files, dir / "www" / "callers.json", "x"), error_number::kPathNotFound);

  EXPECT_EQ(readFileBytes(dir / "CALLERS.JSON"), "upper");
  EXPECT_EQ(readFileBytes(dir / "callers.json"), "lower");
  EXPECT_EQ(readFileBytes(dir / "www\\callers.json"), "backslash");
  EXPECT_EQ(directoryNames(dir),
            (std::vector<std::string>{"CALLERS.JSON", "WWW", "callers.json", "www\\callers.json"}));
  EXPECT_TRUE(fs::is_empty(dir / "WWW"));
}

// Until it is committed the old file is whole; dropped, the replacement
// leaves nothing behind.
TEST(HostPathReplacementTest, OldFileStaysUntilCommitted) {
  ScratchDirectory scratch;
  const fs::path file = scratch.path() / "callers.json";
  writeFileBytes(file, "old");
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;
  {
    std::unique_ptr<OutputFile> out;
    std::string ownFile;
    ASSERT_EQ(files.createHostReplacement(file.string(), &out, &ownFile), 0);
    ASSERT_EQ(out->write(bytesOf("half")), 0);
    EXPECT_EQ(readFileBytes(file), "old");
  }
  EXPECT_EQ(readFileBytes(file), "old");
  EXPECT_EQ(directoryNames(scratch.path()), std::vector<std::string>{"callers.json"});
  ASSERT_EQ(replaceWith(files, file, "new"), 0);
  EXPECT_EQ(readFileBytes(file), "new");
}

// What a screen may not replace, a host path may not either.
TEST(HostPathReplacementTest, RefusesWhatIsNoPlainFile) {
  ScratchDirectory scratch;
  const fs::path& dir = scratch.path();
  fs::create_directory(dir / "a-directory");
  ASSERT_EQ(::mkfifo((dir / "a-fifo").c_str(), 0600), 0);
  fs::create_symlink(nullDevice(dir), dir / "null.json");
  fs::create_symlink(dir / "nowhere.json", dir / "dangling.json");
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {(dir / "a-directory").string(), error_number::kAccessDenied},
      {(dir / "a-directory").string() + "/", error_number::kAccessDenied},
      {(dir / "a-fifo").string(), error_number::kAccessDenied},
      {(dir / "null.json").string(), error_number::kAccessDenied},
      {(dir / "dangling.json").string(), error_number::kPathNotFound},
      {(dir / "missing" / "callers.json").string(), error_number::kPathNotFound},
      {"", error_number::kPathNotFound},
      {(dir / "callers.json").string() + std::string("\0x", 2), error_number::kPathNotFound},
  };
  for (const Case& c : cases) {
    std::unique_ptr<OutputFile> out;
    std::string ownFile;
    EXPECT_EQ(files.createHostReplacement(c.path, &out, &ownFile), c.error) << c.path;
  }
  EXPECT_FALSE(fs::exists(dir / "nowhere.json"));
  EXPECT_FALSE(fs::exists(dir / "callers.json"));
  EXPECT_TRUE(fs::is_fifo(dir / "a-fifo"));
}

// The run's own link is replaced where it points and stays a link; as root,
// another user's link refuses the run, and what it points at is untouched.
TEST(HostPathReplacementTest, LinksFollowTheRunsRule) {
  ScratchDirectory scratch;
  const fs::path& dir = scratch.path();
  fs::create_directory(dir / "www");
  writeFileBytes(dir / "www" / "callers.json", "old");
  fs::create_symlink(dir / "www" / "callers.json", dir / "own.json");
  fs::create_symlink(dir / "www", dir / "site");
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;
  ASSERT_EQ(replaceWith(files, dir / "own.json", "through the link"), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "own.json"));
  EXPECT_EQ(readFileBytes(dir / "www" / "callers.json"), "through the link");
  ASSERT_EQ(replaceWith(files, dir / "site" / "callers.json", "through the directory"), 0);
  EXPECT_EQ(readFileBytes(dir / "www" / "callers.json"), "through the directory");

  if (::geteuid() != 0) return;
  fs::create_symlink(dir / "www" / "callers.json", dir / "theirs.json");
  fs::create_symlink(dir / "www", dir / "their-site");
  ASSERT_EQ(::lchown((dir / "theirs.json").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::lchown((dir / "their-site").c_str(), 65534, 65534), 0);
  EXPECT_EQ(replaceWith(files, dir / "theirs.json", "x"), error_number::kRootRefused);
  EXPECT_EQ(replaceWith(files, dir / "their-site" / "callers.json", "x"),
            error_number::kRootRefused);
  EXPECT_EQ(readFileBytes(dir / "www" / "callers.json"), "through the directory");
}

}  // namespace
