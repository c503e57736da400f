#include "host/root_environment.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uid_t kNobody = 65534;

struct Variable {
  const char* name;
  const char* value;
  bool keptForRoot;
};

// What a run's own environment keeps of these, set in a child of the test
// (which keeps its own environment) that runs as `uid`: one letter each, 'k'
// for kept as it was, '-' for gone.
std::string keptAs(uid_t uid, const std::vector<Variable>& variables) {
  int answer[2];
  if (::pipe(answer) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                     ::setresuid(uid, uid, uid) != 0)) {
      ::_exit(1);
    }
    for (const Variable& variable : variables)
      ::setenv(variable.name, variable.value, 1);
    dropEnvironmentRootMayNotTrust();
    std::string kept;
    for (const Variable& variable : variables) {
      const char* value = std::getenv(variable.name);
      kept += value != nullptr && std::string(value) == variable.value ? 'k' : '-';
    }
    ::_exit(::write(answer[1], kept.data(), kept.size()) == static_cast<ssize_t>(kept.size()) ? 0
                                                                                              : 1);
  }
  ::close(answer[1]);
  std::string kept;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(answer[0], buffer, sizeof buffer)) > 0)
    kept.append(buffer, static_cast<std::size_t>(n));
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kept : "child failed";
}

// As root, what the C library ignores for a set-user-id program goes, and so
// do locale names that are paths and zone files outside the system's zone
// directory; what names nothing, or names only the system's own files,
// stays. Anyone else keeps everything.
TEST(RootEnvironmentTest, RootDropsWhatNamesFilesAnyoneMayHavePut) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only a run as root drops anything, and only root can test it";
  const std::vector<Variable> variables = {
      {"GCONV_PATH", "/home/bbs/gconv", false},
      {"LOCPATH", "/home/bbs/locale", false},
      {"NLSPATH", "/home/bbs/%N", false},
      {"TZDIR", "/home/bbs/zones", false},
      {"HOSTALIASES", "/home/bbs/hosts", false},
      {"RES_OPTIONS", "ndots:3", false},
      {"LOCALDOMAIN", "example.org", false},
      {"MALLOC_TRACE", "/home/bbs/trace", false},
      {"TMPDIR", "/home/bbs/tmp", false},
      {"LD_PRELOAD", "/home/bbs/evil.so", false},
      {"GLIBC_TUNABLES", "glibc.malloc.check=3", false},
      {"LANG", "../../home/bbs/locale", false},
      {"LC_CTYPE", "/home/bbs/locale/xx", false},
      {"LANGUAGE", "en:../../home/bbs", false},
      {"TZ", "/home/bbs/zone", false},
      {"TZ", ":/home/bbs/zone", false},
      {"TZ", "Europe/../../../home/bbs/zone", false},
      {"LANG", "C.UTF-8", true},
      {"LC_ALL", "de_DE.UTF-8", true},
      {"LANGUAGE", "de:en", true},
      {"TZ", "Europe/Berlin", true},
      {"TZ", ":Europe/Berlin", true},
      {"TZ", "/usr/share/zoneinfo/Europe/Berlin", true},
      {"TZ", "/etc/localtime", true},
      {"TZ", "CET-1CEST,M3.5.0,M10.5.0/3", true},
      {"PATH", "/usr/bin:/bin", true},
      {"HOME", "/root", true},
      {"TERM", "xterm", true},
      {"NO_COLOR", "1", true},
      {"KORVALEN_DRIVE_C", "/srv/dosbox/c", true},
  };
  for (const Variable& variable : variables) {
    SCOPED_TRACE(std::string(variable.name) + "=" + variable.value);
    EXPECT_EQ(keptAs(0, {variable}), variable.keptForRoot ? "k" : "-");
    EXPECT_EQ(keptAs(kNobody, {variable}), "k");
  }
}

}  // namespace
