#include "host/interrupts.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "host/posix_file_system.h"
#include "testing/program_runner.h"
#include "testing/test.h"

namespace {

// A run interrupted while a screen's replacement is being written leaves no
// trace of it, and still ends the way the signal ends a process.
TEST(InterruptsTest, InterruptedRunLeavesNoReplacementBehind) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDirectory scratch;
    std::string screen = (scratch.path() / "BULLET1.BBS").string();
    writeFileBytes(screen, "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      installSignalHandling();
      PosixFileSystem files;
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
    EXPECT_EQ(directoryNames(scratch.path()), std::vector<std::string>{"BULLET1.BBS"})
        << "signal " << signal;
    EXPECT_EQ(readFileBytes(screen), "old");
  }
}

}  // namespace
