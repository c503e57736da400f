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

// An entry of a start directory: a directory, file or link with its owner,
// group and mode, and for a file the number of its names (the others beside
// the start directory).
struct Entry {
  uid_t uid;
  gid_t gid;
  mode_t mode = 0755;
  bool isLink = false;
  int names = 1;
};

void make(const std::filesystem::path& path, const Entry& entry, bool isDirectory) {
  if (entry.isLink) {
    std::filesystem::create_symlink("elsewhere", path);
  } else if (isDirectory) {
    std::filesystem::create_directory(path);
  } else {
    writeFileBytes(path, "steers the run");
  }
  ASSERT_EQ(::lchown(path.c_str(), entry.uid, entry.gid), 0) << path;
  if (!entry.isLink) {
    ASSERT_EQ(::chmod(path.c_str(), entry.mode), 0) << path;
  }
  for (int name = 2; name <= entry.names; ++name) {
    const std::filesystem::path other =
        path.parent_path().parent_path() / (path.filename().string() + "." + std::to_string(name));
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0) << other;
  }
}

// As root, the run refuses wherever group or others may write the start
// directory or a file there that steers it (no link), whoever owns them.
// Otherwise it becomes the owner of a start directory that is not root's,
// whoever owns the files there. In root's directory it stays root where
// root alone can change the files there that steer it, becomes the owner of
// the first of them that is another user's (SFNODE.DAT, then KORVALEN.CFG)
// and has one name, and refuses where such a file has more names or root's
// is a link. The user database gives the groups; an unknown owner gets that
// entry's group alone, never root's. A start as anyone else changes nothing.
TEST(IdentityTest, RootBecomesTheOwnerOfWhatSteersTheRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "identity changes are made only when started as root";
  const passwd* nobody = ::getpwuid(kNobody);
  ASSERT_NE(nobody, nullptr) << "this host has no user nobody";
  const gid_t nobodyGroup = nobody->pw_gid;
  const std::vector<gid_t> nobodyGroups = groupsOf(nobody->pw_name, nobodyGroup);
  std::vector<gid_t> rootGroups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  ::getgroups(static_cast<int>(rootGroups.size()), rootGroups.data());
  const gid_t rootGroup = ::getegid();
  const Entry root{0, 0};
  const Entry rootFile{0, 0, 0644};
  struct Case {
    const char* name;
    Entry directory;
    std::vector<std::pair<const char*, Entry>> files;
    IdentityChange change;
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
  } cases[] = {
      {"a known owner's directory",
       {kNobody, 4343},
       {},
       IdentityChange::kTaken,
       kNobody,
       nobodyGroup,
       nobodyGroups},
      {"an unknown owner's directory", {4242, 4343}, {}, IdentityChange::kTaken, 4242, 4343, {}},
      {"root's directory and files",
       root,
       {{"SFNODE.DAT", rootFile}, {"KORVALEN.CFG", rootFile}},
       IdentityChange::kUnchanged,
       0,
       rootGroup,
       rootGroups},
      {"the owner's SFNODE.DAT in root's directory",
       root,
       {{"SFNODE.DAT", {kNobody, 4343, 0644}}, {"KORVALEN.CFG", rootFile}},
       IdentityChange::kTaken,
       kNobody,
       nobodyGroup,
       nobodyGroups},
      {"the owner's sfnode.dat, found as the walk finds it",
       root,
       {{"sfnode.dat", {kNobody, 4343, 0644}}},
       IdentityChange::kTaken,
       kNobody,
       nobodyGroup,
       nobodyGroups},
      {"an unknown owner's KORVALEN.CFG beside root's SFNODE.DAT",
       root,
       {{"SFNODE.DAT", rootFile}, {"KORVALEN.CFG", {4242, 4343, 0644}}},
       IdentityChange::kTaken,
       4242,
       4343,
       {}},
      {"the directory's owner rather than SFNODE.DAT's",
       {kNobody, kNobody},
       {{"SFNODE.DAT", {4242, 4343, 0644}}},
       IdentityChange::kTaken,
       kNobody,
       nobodyGroup,
       nobodyGroups},
      {"the directory's owner, another's SFNODE.DAT linked in",
       {kNobody, kNobody},
       {{"SFNODE.DAT", {4242, 4343, 0644, false, 2}}},
       IdentityChange::kTaken,
       kNobody,
       nobodyGroup,
       nobodyGroups},
      {"the directory's owner, the owner's link as SFNODE.DAT",
       {kNobody, kNobody},
       {{"SFNODE.DAT", {kNobody, kNobody, 0777, true}}},
       IdentityChange::kTaken,
       kNobody,
       nobodyGroup,
       nobodyGroups},
      {"another's SFNODE.DAT anyone can write, linked into the owner's directory",
       {kNobody, kNobody},
       {{"SFNODE.DAT", {4242, 4343, 0666, false, 2}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"a shared set-group-id directory of the owner's that its group can write",
       {kNobody, 4343, 02775},
       {{"SFNODE.DAT", {4242, 4343, 0644}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"a sticky directory of the owner's that anyone can add to",
       {kNobody, kNobody, 01777},
       {},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"the owner's directory, the owner's SFNODE.DAT its group can write",
       {kNobody, kNobody},
       {{"SFNODE.DAT", {kNobody, 4343, 0664}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"the owner's directory, the owner's KORVALEN.CFG anyone can write",
       {kNobody, kNobody},
       {{"SFNODE.DAT", {kNobody, 4343, 0644}}, {"KORVALEN.CFG", {kNobody, 4343, 0646}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"the owner's SFNODE.DAT its group can write in root's directory",
       root,
       {{"SFNODE.DAT", {kNobody, 4343, 0620}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"SFNODE.DAT's owner before KORVALEN.CFG's in root's directory",
       root,
       {{"SFNODE.DAT", {kNobody, 4343, 0644}}, {"KORVALEN.CFG", {4242, 4343, 0644}}},
       IdentityChange::kTaken,
       kNobody,
       nobodyGroup,
       nobodyGroups},
      {"root's SFNODE.DAT with a second name",
       root,
       {{"SFNODE.DAT", {0, 0, 0644, false, 2}}},
       IdentityChange::kUnchanged,
       0,
       rootGroup,
       rootGroups},
      {"the owner's SFNODE.DAT with a second name in root's directory",
       root,
       {{"SFNODE.DAT", {kNobody, 4343, 0644, false, 2}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"the owner's KORVALEN.CFG with a second name beside root's SFNODE.DAT",
       root,
       {{"SFNODE.DAT", rootFile}, {"KORVALEN.CFG", {kNobody, 4343, 0644, false, 2}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"root's files in a directory root's group can change",
       {0, 4343, 02775},
       {{"SFNODE.DAT", rootFile}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"a sticky directory of root's anyone can add to, the owner's SFNODE.DAT in it",
       {0, 0, 01777},
       {{"SFNODE.DAT", {kNobody, 4343, 0644}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"root's SFNODE.DAT its group can write, beside the owner's KORVALEN.CFG",
       root,
       {{"SFNODE.DAT", {0, 0, 0664}}, {"KORVALEN.CFG", {kNobody, 4343, 0644}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"root's link as SFNODE.DAT, beside the owner's KORVALEN.CFG",
       root,
       {{"SFNODE.DAT", {0, 0, 0777, true}}, {"KORVALEN.CFG", {kNobody, 4343, 0644}}},
       IdentityChange::kOpenToOthers,
       0,
       rootGroup,
       rootGroups},
      {"an unknown owner in group 0",
       {4242, 0},
       {},
       IdentityChange::kRootGroup,
       0,
       rootGroup,
       rootGroups},
      {"an unknown owner's SFNODE.DAT in group 0",
       root,
       {{"SFNODE.DAT", {4242, 0, 0644}}},
       IdentityChange::kRootGroup,
       0,
       rootGroup,
       rootGroups},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::filesystem::path start = scratch.path() / "start";
    make(start, c.directory, true);
    for (const auto& [name, entry] : c.files)
      make(start / name, entry, false);
    EXPECT_TRUE(inChild(
        start, [] { return true; },
        [&] { return settleRunIdentity() == c.change && isFor(c.uid, c.gid, c.groups); }));
  }
}

// A run started as anyone but root stays who it is, whoever owns the files.
TEST(IdentityTest, AnyoneButRootStaysWhoItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can start a child as another user";
  const passwd* nobody = ::getpwuid(kNobody);
  ASSERT_NE(nobody, nullptr) << "this host has no user nobody";
  const gid_t nobodyGroup = nobody->pw_gid;
  ScratchDirectory scratch;
  ASSERT_EQ(::chown(scratch.path().c_str(), 4242, 4343), 0);
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
  auto asNobody = [&] {
    return ::setgroups(1, &nobodyGroup) == 0 &&
           ::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
  };
  EXPECT_TRUE(inChild(scratch.path(), asNobody, [&] {
    return settleRunIdentity() == IdentityChange::kUnchanged &&
           isFor(kNobody, nobodyGroup, {nobodyGroup});
  }));
}

// Root that may not set its groups cannot become the owner, and says so
// rather than going on as itself.
TEST(IdentityTest, RootThatCannotChangeGroupsFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "identity changes are made only when started as root";
  ScratchDirectory scratch;
  ASSERT_EQ(::chown(scratch.path().c_str(), kNobody, kNobody), 0);
  EXPECT_TRUE(inChild(
      scratch.path(), [] { return dropCapability(CAP_SETGID); },
      [] { return settleRunIdentity() == IdentityChange::kFailed; }));
}

}  // namespace
