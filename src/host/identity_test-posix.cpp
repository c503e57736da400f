#include "host/identity.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "testing/program_runner.h"

namespace {

constexpr uid_t kNobody = 65534;

// Drops `capability` from this process's effective set, as a container or a
// service manager may start a root process without it.
bool dropCapability(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[capability / 32].effective &= ~(1u << (capability % 32));
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Whether this process now has exactly the ids and groups given, for good.
bool isFor(uid_t uid, gid_t gid, std::vector<gid_t> groups) {
  uid_t ru, eu, su;
  gid_t rg, eg, sg;
  if (::getresuid(&ru, &eu, &su) != 0 || ::getresgid(&rg, &eg, &sg) != 0) return false;
  if (ru != uid || eu != uid || su != uid || rg != gid || eg != gid || sg != gid) return false;
  std::vector<gid_t> have(static_cast<std::size_t>(::getgroups(0, nullptr)));
  ::getgroups(static_cast<int>(have.size()), have.data());
  std::sort(have.begin(), have.end());
  std::sort(groups.begin(), groups.end());
  return have == groups && (uid == 0 || ::setuid(0) != 0);
}

// Runs `check` in a child started in `directory` after `prepare`; the
// identity changes there only, never in the test process.
bool inChild(const std::filesystem::path& directory, const std::function<bool()>& prepare,
             const std::function<bool()>& check) {
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    bool ok = ::chdir(directory.c_str()) == 0 && prepare() && check();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<gid_t> groupsOf(const char* name, gid_t primary) {
  std::vector<gid_t> groups(64);
  int count = static_cast<int>(groups.size());
  ::getgrouplist(name, primary, groups.data(), &count);
  groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  return groups;
}

// As root, the run becomes the start directory's owner: a known user with
// the groups the user database gives, an unknown one with the directory's
// group; root's own directory, or a start as anyone else, changes nothing.
TEST(IdentityTest, RootBecomesTheStartDirectorysOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "identity changes are made only when started as root";
  const passwd* nobody = ::getpwuid(kNobody);
  ASSERT_NE(nobody, nullptr) << "this host has no user nobody";
  const gid_t nobodyGroup = nobody->pw_gid;
  const std::vector<gid_t> nobodyGroups = groupsOf(nobody->pw_name, nobodyGroup);
  ScratchDirectory scratch;
  std::filesystem::create_directories(scratch.path() / "known");
  std::filesystem::create_directories(scratch.path() / "unknown");
  std::filesystem::create_directories(scratch.path() / "root");
  ASSERT_EQ(::chown(scratch.path().c_str(), kNobody, 0), 0);
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown((scratch.path() / "known").c_str(), kNobody, 4343), 0);
  ASSERT_EQ(::chown((scratch.path() / "unknown").c_str(), 4242, 4343), 0);
  std::vector<gid_t> rootGroups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  ::getgroups(static_cast<int>(rootGroups.size()), rootGroups.data());

  auto nothing = [] { return true; };
  auto becomes = [](IdentityChange change, uid_t uid, gid_t gid, std::vector<gid_t> groups) {
    return [=] { return takeStartDirectoryOwnersIdentity() == change && isFor(uid, gid, groups); };
  };
  EXPECT_TRUE(inChild(scratch.path() / "known", nothing,
                      becomes(IdentityChange::kTaken, kNobody, nobodyGroup, nobodyGroups)));
  EXPECT_TRUE(inChild(scratch.path() / "unknown", nothing,
                      becomes(IdentityChange::kTaken, 4242, 4343, {4343})));
  EXPECT_TRUE(inChild(scratch.path() / "root", nothing,
                      becomes(IdentityChange::kUnchanged, 0, ::getegid(), rootGroups)));
  auto asNobody = [&] {
    return ::setgroups(1, &nobodyGroup) == 0 &&
           ::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
  };
  EXPECT_TRUE(inChild(scratch.path() / "unknown", asNobody,
                      becomes(IdentityChange::kUnchanged, kNobody, nobodyGroup, {nobodyGroup})));
}

// Root that may not set its groups cannot become the owner, and says so
// rather than going on as itself.
TEST(IdentityTest, RootThatCannotChangeGroupsFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "identity changes are made only when started as root";
  ScratchDirectory scratch;
  ASSERT_EQ(::chown(scratch.path().c_str(), kNobody, kNobody), 0);
  EXPECT_TRUE(inChild(
      scratch.path(), [] { return dropCapability(CAP_SETGID); },
      [] { return takeStartDirectoryOwnersIdentity() == IdentityChange::kFailed; }));
}

}  // namespace
