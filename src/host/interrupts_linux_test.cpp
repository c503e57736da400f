#include "host/interrupts-posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "host/host_files.h"
#include "testing/program_runner.h"
#include "testing/test.h"

namespace {

bool makesUnnamedFiles(const std::filesystem::path& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A run interrupted while a screen's replacement is being written leaves no
// trace of it, and still ends the way the signal ends a process.
TEST(InterruptsTest, InterruptedRunLeavesNoReplacementBehind) {
  for (int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGKILL}) {
    ScratchDirectory scratch;
    std::string screen = (scratch.path() / "BULLET1.BBS").string();
    writeFileBytes(screen, "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};  // SIGQUIT would leave a core file
      ::setrlimit(RLIMIT_CORE, &noCore);
      installSignalHandling();
      std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
      FileSystem& files = *hostFiles;
      std::unique_ptr<OutputFile> out;
      if (files.createReplacement(screen, &out) != 0) ::_exit(3);
      const std::uint8_t half[] = {'n', 'e'};
      (void)out->write(half);
      std::raise(signal);
      ::_exit(4);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    // SIGKILL cannot be handled: only a replacement that has no name yet
    // leaves nothing behind, where the file system can make one.
    if (signal != SIGKILL || makesUnnamedFiles(scratch.path())) {
      EXPECT_EQ(directoryNames(scratch.path()), std::vector<std::string>{"BULLET1.BBS"})
          << "signal " << signal;
    }
    EXPECT_EQ(readFileBytes(screen), "old");
  }
}

// An interrupt that comes while a file is being made and registered waits
// until both are done, and then removes it: no moment leaves it behind.
TEST(InterruptsTest, HeldInterruptArrivesOnceTheFileIsRegistered) {
  ScratchDirectory scratch;
  int directory = ::open(scratch.path().c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    installSignalHandling();
    {
      InterruptsHeld held;
      std::raise(SIGTERM);
      int fd = ::openat(directory, ".korvalen-HELD01", O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (fd < 0) ::_exit(3);
      ::close(fd);
      setPendingFile(directory, ".korvalen-HELD01");
      writeFileBytes(scratch.path() / "REACHED", "registered while held");
    }
    ::_exit(4);  // not reached: the held SIGTERM arrives here
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(directory);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "REACHED"));
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / ".korvalen-HELD01"));
}

}  // namespace
