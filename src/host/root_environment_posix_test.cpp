#include "host/root_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/child_answer-posix.h"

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
  std::optional<ChildUser> user;
  if (uid != 0) user = ChildUser{uid, uid};
  std::optional<std::string> kept = answerFromChild(
      [&] {
        for (const Variable& variable : variables)
          ::setenv(variable.name, variable.value, 1);
        dropEnvironmentRootMayNotTrust();
        std::string letters;
        for (const Variable& variable : variables) {
          const char* value = std::getenv(variable.name);
          letters += value != nullptr && std::string(value) == variable.value ? 'k' : '-';
        }
        return letters;
      },
      user);
  return kept.value_or("child failed");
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
