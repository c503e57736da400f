// Linux only: seccomp filters fail chosen system calls in a child process.
//
// A system call that fails is never taken for a file that is absent, and
// never for another file: a listing that breaks off, or that may not be
// read, leaves a lower-case screen found, not a second one made beside it;
// a new screen's identity that cannot be had keeps the --json guard shut. And a screen
// rewritten in place holds interrupts off from the moment it is emptied to
// the end of its write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "files/error_number.h"
#include "host/host_files.h"
#include "host/name_resolver-linux.h"
#include "testing/child_answer-posix.h"
#include "testing/failing_calls-linux.h"
#include "testing/program_runner.h"
#include "testing/test.h"

namespace {

// The call ftruncate is made by: a 32-bit host's takes 64-bit lengths.
#ifdef SYS_ftruncate64
constexpr long kTruncateCall = SYS_ftruncate64;
#else
constexpr long kTruncateCall = SYS_ftruncate;
#endif

namespace fs = std::filesystem;

constexpr const char* kNoFilter = "no seccomp filter here";

// The descriptor this process has open on `path`; -1 for none.
int descriptorOn(const fs::path& path) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == path) return std::stoi(entry.path().filename());
  }
  return -1;
}

// The descriptor this process has open on an unnamed file (O_TMPFILE) in
// `directory`, which the kernel shows as "DIRECTORY/#INODE (deleted)"; -1
// for none.
int unnamedFileIn(const fs::path& directory) {
  const std::string prefix = directory.string() + "/#";
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error).string().starts_with(prefix)) {
      return std::stoi(entry.path().filename());
    }
  }
  return -1;
}

// A screen stored in lower case, as copies from DOS have it, is found only
// by listing its directory. Where the listing fails (readdir breaks off, or
// the directory may be searched but not read) the lookup fails with that
// cause: the name is neither absent nor made anew beside the real screen.
TEST(FailedCallsTest, AListingThatFailsIsNeverAnAbsentScreen) {
  struct Case {
    const char* name;
    std::optional<FailingCall> fault;  // none: the directory's own mode
    int error;
  } cases[] = {
      {"readdir breaks off with EIO", FailingCall{SYS_getdents64, EIO, {}},
       error_number::kDiskReadError},
      {"readdir runs out of memory", FailingCall{SYS_getdents64, ENOMEM, {}},
       error_number::kDiskReadError},
      {"a directory of mode 311", std::nullopt, error_number::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    const fs::path text = fs::canonical(scratch.path()) / "text";
    fs::create_directories(text);
    writeFileBytes(text / "bullet1.bbs", "the screen the board shows");
    fs::permissions(text, fs::perms(c.fault ? 0755 : 0311));
    const std::string screen = (text / "BULLET1.BBS").string();
    std::optional<std::string> answer = answerAsTreesOwner(scratch.path(), [&] {
      NameResolver resolver({});
      std::unique_ptr<FileSystem> files = makeHostFileSystem({});
      if (c.fault && !failCalls({*c.fault})) return std::string(kNoFilter);
      ResolvedName resolved;
      int resolvedError = resolver.resolve(screen, &resolved);
      int prepared = files->prepareScreen(screen);
      return std::to_string(resolvedError) + (resolved.file.isOpen() ? " found " : " ") +
             std::to_string(prepared);
    });
    fs::permissions(text, fs::perms(0755));
    if (answer == kNoFilter) GTEST_SKIP() << kNoFilter;
    std::string error = std::to_string(c.error);
    EXPECT_EQ(answer, error + " " + error);
    EXPECT_EQ(directoryNames(text), std::vector<std::string>{"bullet1.bbs"});
  }
}

// The --json guard knows the run's files by their identity: where a new
// screen's could not be had (its fstat failed once it was made), no host
// path can be told apart from it, so the JSON file, even on a path of its
// own, is refused with the cause and nothing is made there.
TEST(FailedCallsTest, TheJsonGuardWithoutAnIdentityRefuses) {
  ScratchDirectory scratch;
  const fs::path root = fs::canonical(scratch.path());
  fs::create_directories(root / "text");
  fs::create_directories(root / "www");
  const fs::path screen = root / "text" / "BULLET1.BBS";
  const fs::path json = root / "www" / "callers.json";
  writeFileBytes(screen, "the old screen");

  std::optional<std::string> answer = answerFromChild([&] {
    std::unique_ptr<OutputFile> out;
    int newScreen = -1;
    {
      // Where the new screen's descriptor lands: the same in a run alike.
      std::unique_ptr<FileSystem> files = makeHostFileSystem({});
      if (files->prepareScreen(screen.string()) != 0 ||
          files->createReplacement(screen.string(), &out) != 0) {
        return std::string("not made");
      }
      newScreen = unnamedFileIn(screen.parent_path());
      out.reset();
    }
    std::unique_ptr<FileSystem> files = makeHostFileSystem({});
    if (files->prepareScreen(screen.string()) != 0) return std::string("not prepared");
    const auto fd = static_cast<std::uint32_t>(newScreen);
    // Each call an fstat may be made by, as the architecture has them.
    if (!failCalls({
#ifdef SYS_newfstatat
            {SYS_newfstatat, EIO, fd},
#endif
#ifdef SYS_fstatat64
            {SYS_fstatat64, EIO, fd},
#endif
#ifdef SYS_fstat
            {SYS_fstat, EIO, fd},
#endif
#ifdef SYS_fstat64
            {SYS_fstat64, EIO, fd},
#endif
#ifdef SYS_statx
            {SYS_statx, EIO, fd},
#endif
        })) {
      return std::string(kNoFilter);
    }
    if (files->createReplacement(screen.string(), &out) != 0) return std::string("not made");
    if (unnamedFileIn(screen.parent_path()) != newScreen) return std::string("made elsewhere");
    // The new screen stays open, so no later handle takes its number.
    std::unique_ptr<OutputFile> jsonFile;
    std::string ownFile;
    return std::to_string(files->createHostReplacement(json.string(), &jsonFile, &ownFile));
  });
  if (answer == kNoFilter) GTEST_SKIP() << kNoFilter;
  EXPECT_EQ(answer, std::to_string(error_number::kDiskReadError));
  EXPECT_FALSE(fs::exists(json));
  EXPECT_EQ(directoryNames(root / "www"), std::vector<std::string>{});
}

volatile std::sig_atomic_t interruptsHeldAtTrap = -1;

void onTrappedCall(int) {
  sigset_t now;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &now);
  interruptsHeldAtTrap = sigismember(&now, SIGINT) == 1 && sigismember(&now, SIGTERM) == 1;
}

// A screen rewritten in place (its directory takes no new file) is emptied
// and then written: an interrupt at either would leave it empty or torn, so
// interrupts wait there, and are let through again once the write is done.
TEST(FailedCallsTest, InPlaceRewritingHoldsInterruptsFromEmptyingToTheLastWrite) {
  for (long call : {kTruncateCall, static_cast<long>(SYS_write)}) {
    SCOPED_TRACE(call == kTruncateCall ? "at the emptying" : "at the write");
    ScratchDirectory scratch;
    const fs::path text = fs::canonical(scratch.path()) / "text";
    fs::create_directories(text);
    writeFileBytes(text / "BULLET1.BBS", "old screen");
    fs::permissions(text / "BULLET1.BBS", fs::perms(0666));
    fs::permissions(text, fs::perms(0555));
    std::optional<std::string> answer = answerAsTreesOwner(scratch.path(), [&] {
      struct sigaction trap {};
      trap.sa_handler = onTrappedCall;
      sigemptyset(&trap.sa_mask);
      ::sigaction(SIGSYS, &trap, nullptr);
      std::unique_ptr<FileSystem> files = makeHostFileSystem({});
      std::unique_ptr<OutputFile> out;
      const fs::path screen = text / "BULLET1.BBS";
      if (files->createReplacement(screen.string(), &out) != 0 || !out->rewritesInPlace()) {
        return std::string("not rewritten in place");
      }
      int fd = descriptorOn(screen);
      if (!failCalls({{call, 0, static_cast<std::uint32_t>(fd)}})) return std::string(kNoFilter);
      // What the trapped call returns is the trap's business, not this test's.
      (void)out->write(bytesOf("new screen"));
      sigset_t after;
      ::pthread_sigmask(SIG_SETMASK, nullptr, &after);
      return std::string(interruptsHeldAtTrap == 1 ? "held" : "not held") +
             (sigismember(&after, SIGINT) == 1 ? ", still held after" : "");
    });
    fs::permissions(text, fs::perms(0755));
    if (answer == kNoFilter) GTEST_SKIP() << kNoFilter;
    EXPECT_EQ(answer, "held");
  }
}

}  // namespace
