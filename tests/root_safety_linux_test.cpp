// Linux only: runs as root on another user's tree, and drops capabilities (prctl).
//
// A run started as root (a system crontab, say) on a BBS tree that belongs
// to an ordinary account can do nothing that account could not: before it
// opens a file it takes the identity of the start directory's owner, or in
// root's directory stays root only where root alone can change the
// directory and the files there that steer it, and it follows no link or
// hard link planted by anyone but itself or root, nor a file moved in by
// someone else. Each attack below is run
// as root on a tree owned by user nobody (or an unknown user), or on root's
// tree with nobody's files or directories in it, and must end with its
// stage's exit code (7 where the run may not go on at all), change no file
// of root's or of another user's outside the tree, keep the previous
// screens and show no root-only byte anywhere.
//
// Privileges change only in child processes (the real binary, or a fork of
// the test); the test process stays root throughout. Without root there is
// nothing to test, and each test says so.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "testing/bbs_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOwner = 65534;  // nobody
constexpr gid_t kOwnerGroup = 65534;
constexpr uid_t kOtherUser = 4242;  // a user the tree's owner may not act as
constexpr gid_t kOtherGroup = 4343;
constexpr std::string_view kSecret = "ROOT-ONLY-SECRET-5f1d";

const std::vector<UserFields> kUsers = {
    {.Name = "ALICE", .From = "Here", .LastSeenText = "03-05-24 14:07", .SecurityLevel = 10},
    {.Name = "BOB", .From = "There", .LastSeenText = "03-06-24 09:00", .SecurityLevel = 10},
};

#define SKIP_UNLESS_ROOT()                                                                   \
  if (::geteuid() != 0) {                                                                    \
    GTEST_SKIP() << "these runs are about what root may do: run the tests as root to check"; \
  }

// Root's own files outside the tree: a script a root shell may run, a
// set-user-id program, a file only root may read and a user file only root
// may read whose caller is the secret, in a directory only root may enter.
// Beside them another user's: a note anyone may write, and a directory only
// that user may enter.
class Victims {
 public:
  Victims() {
    writeFileBytes(script(), "#!/bin/sh\necho root's own\n");
    writeFileBytes(program(), "#!/bin/sh\nid\n");
    ::chmod(program().c_str(), 04755);
    writeFileBytes(secret(), kSecret);
    ::chmod(secret().c_str(), 0600);
    const UserFields caller{
        .Name = kSecret, .From = "Root", .LastSeenText = "03-07-24 10:30", .SecurityLevel = 10};
    std::vector<std::uint8_t> users = encodeUserFile({caller});
    writeFileBytes(secretUsers(), std::string(users.begin(), users.end()));
    ::chmod(secretUsers().c_str(), 0600);
    ::chmod(dir().c_str(), 0700);

    ::chmod(public_.path().c_str(), 0755);
    writeFileBytes(othersNote(), "notes\n");
    ::chmod(othersNote().c_str(), 0666);
    ::chown(othersNote().c_str(), kOtherUser, kOtherGroup);
    ::chown(othersDirectory().c_str(), kOtherUser, kOtherGroup);
  }
  const fs::path& dir() const { return scratch_.path(); }
  fs::path script() const { return dir() / "bulletin.sh"; }
  fs::path program() const { return dir() / "set-user-id"; }
  fs::path secret() const { return dir() / "secret"; }
  fs::path secretUsers() const { return dir() / "users"; }
  fs::path othersNote() const { return public_.path() / "notes"; }
  const fs::path& othersDirectory() const { return others_.path(); }

  // Every entry, root's and the other user's, with its bytes, mode, owner
  // and inode: any change shows.
  std::map<std::string, std::string> state() const {
    std::map<std::string, std::string> entries;
    for (const fs::path& top : {dir(), public_.path(), othersDirectory()}) {
      for (const auto& entry : fs::recursive_directory_iterator(top)) {
        struct stat st;
        ::lstat(entry.path().c_str(), &st);
        entries[entry.path().string()] =
            std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " +
            std::to_string(st.st_ino) + " " +
            (S_ISREG(st.st_mode) ? readFileBytes(entry.path()) : std::string());
      }
    }
    return entries;
  }

 private:
  ScratchDirectory scratch_;
  ScratchDirectory public_;
  ScratchDirectory others_;
};

// A board with users and the previous run's screens.
void writeTree(const BbsFixture& bbs) {
  bbs.writeUsers(kUsers);
  writeFileBytes(bbs.screenDirectory() / "BULLET1.BBS", test_bbs::kOldAscii);
  writeFileBytes(bbs.screenDirectory() / "BULLET1.CLR", test_bbs::kOldAnsi);
}

// Gives `path` and everything under it to `uid` and `gid`, links themselves too.
void giveTo(const fs::path& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
  }
}

void giveToOwner(const fs::path& path) {
  giveTo(path, kOwner, kOwnerGroup);
}

// Root's tree, its start directory with `mode`, but for the files named
// there, which the owner is given: the owner steers the run.
void rootsTreeWithOwnersFiles(const BbsFixture& bbs, std::initializer_list<const char*> files,
                              mode_t mode = 0755) {
  ASSERT_EQ(::chmod(bbs.root().c_str(), mode), 0);
  for (const char* file : files)
    giveToOwner(bbs.root() / file);
}

// A hard link at `at` to `target` (a link itself, not where it points), as
// anyone may make where the host does not protect hard links.
void hardLink(const fs::path& target, const fs::path& at) {
  fs::remove(at);
  ASSERT_EQ(::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, at.c_str(), 0), 0) << at;
}

// SFNODE.DAT naming `screens` as the screen directory, the system
// directory as the tree has it.
void nameScreens(const BbsFixture& bbs, const std::string& screens) {
  bbs.writeNode({.SystemDir = "SF\\", .ScreenDir = screens});
}

// A link the owner planted at `at`, in place of whatever was there.
void plant(const fs::path& at, const fs::path& target) {
  fs::remove_all(at);
  fs::create_symlink(target, at);
  ASSERT_EQ(::lchown(at.c_str(), kOwner, kOwnerGroup), 0);
}

// Runs the binary as `uid` with group `gid` from a child of this process,
// which `prepare`s itself first (a capability dropped), so the test process
// keeps its own identity. A binary the owner could not reach is run from a
// copy.
ProgramResult runAs(uid_t uid, gid_t gid, const BbsFixture& bbs,
                    const std::function<bool()>& prepare = {},
                    const std::vector<std::string>& environment = {}) {
  ScratchDirectory bin;
  fs::permissions(bin.path(), fs::perms(0755));
  fs::path binary = bin.path() / "korvalen";
  fs::copy_file(korvalenBinary(), binary);
  return runProgramAs(uid, gid, binary.string(), bbs.root(), environment, prepare);
}

// The owner's tree that `mode` opens to the owner's group or to anyone,
// where another user put an SFNODE.DAT naming the owner's private directory,
// holding the owner's screen, for the screens.
void groupMembersNode(const BbsFixture& bbs, mode_t mode) {
  const fs::path notes = bbs.root() / "PRIVATE";
  fs::create_directory(notes);
  writeFileBytes(notes / "BULLET1.BBS", "the owner's own notes\n");
  giveToOwner(notes);
  ASSERT_EQ(::chmod(notes.c_str(), 0700), 0);
  bbs.writeNode({.SystemDir = "SF\\", .ScreenDir = "PRIVATE\\"});
  ASSERT_EQ(::chown((bbs.root() / "SFNODE.DAT").c_str(), kOtherUser, kOwnerGroup), 0);
  ASSERT_EQ(::chmod(bbs.root().c_str(), mode), 0);
}

bool becomeOwner() {
  return ::setgroups(1, &kOwnerGroup) == 0 &&
         ::setresgid(kOwnerGroup, kOwnerGroup, kOwnerGroup) == 0 &&
         ::setresuid(kOwner, kOwner, kOwner) == 0;
}

TEST(RootSafetyTest, AttacksOnARunAsRootChangeAndShowNothing) {
  SKIP_UNLESS_ROOT();
  struct Attack {
    const char* name;
    bool rootsTree;  // the tree is root's; only the directories the attack names are the owner's
    std::function<void(const BbsFixture&, const Victims&)> plant;
    int exitCode;
    bool throughOwnersLink =
        false;  // started through the owner's link to the tree, as cd follows it
  } attacks[] = {
      {"the plain screen linked to root's script", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.screenDirectory() / "BULLET1.BBS", v.script());
       },
       3},
      {"the colour screen linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.screenDirectory() / "BULLET1.CLR", v.secret());
       },
       4},
      {"the screen directory linked to root's directory", false,
       [](const BbsFixture& bbs, const Victims& v) { plant(bbs.screenDirectory(), v.dir()); }, 3},
      {"an absolute screen directory", false,
       [](const BbsFixture& bbs, const Victims& v) { nameScreens(bbs, v.dir().string() + "/"); },
       3},
      {"a climbing driveless screen directory", false,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, "..\\" + v.dir().filename().string() + "\\");
       },
       3},
      {"KORVALEN.CFG linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.root() / "KORVALEN.CFG", v.secret());
       },
       2},
      {"SFUSERS.DAT linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.systemDirectory() / "SFUSERS.DAT", v.secret());
       },
       1},
      {"SFSYSTEM.DAT linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.systemDirectory() / "SFSYSTEM.DAT", v.secret());
       },
       6},
      {"SFNODE.DAT linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.root() / "SFNODE.DAT", v.secret());
       },
       5},
      {"the screen linked to /dev/null", false,
       [](const BbsFixture& bbs, const Victims&) {
         plant(bbs.screenDirectory() / "BULLET1.BBS", "/dev/null");
       },
       3},
      {"the screen linked to a FIFO", false,
       [](const BbsFixture& bbs, const Victims&) {
         ASSERT_EQ(::mkfifo((bbs.screenDirectory() / "PIPE").c_str(), 0666), 0);
         ASSERT_EQ(::lchown((bbs.screenDirectory() / "PIPE").c_str(), kOwner, kOwnerGroup), 0);
         plant(bbs.screenDirectory() / "BULLET1.BBS", "PIPE");
       },
       3},
      {"root's tree, the owner's screen directory holding a link to root's script", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.screenDirectory());
         plant(bbs.screenDirectory() / "BULLET1.BBS", v.script());
       },
       3},
      {"root's tree, the owner's link on the way to the screens", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.screenDirectory());
         plant(bbs.screenDirectory() / "TEXT", v.dir());
         bbs.writeNode({.SystemDir = "SF\\", .ScreenDir = "SCREENS\\TEXT\\"});
       },
       3},
      {"root's tree, the owner's system directory linking SFUSERS.DAT to a root-only file", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.systemDirectory());
         plant(bbs.systemDirectory() / "SFUSERS.DAT", v.secret());
       },
       1},
      {"root's tree, the owner's SFNODE.DAT naming root's directory for the screens", true,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, v.dir().string() + "/");
         rootsTreeWithOwnersFiles(bbs, {"SFNODE.DAT"});
       },
       3},
      {"root's tree, the owner's SFNODE.DAT naming a climbing screen directory", true,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, "..\\" + v.dir().filename().string() + "\\");
         rootsTreeWithOwnersFiles(bbs, {"SFNODE.DAT"});
       },
       3},
      {"root's tree that the owner's group can change, the owner's SFNODE.DAT moved in", true,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, v.dir().string() + "/");
         ASSERT_EQ(::chown(bbs.root().c_str(), 0, kOwnerGroup), 0);
         rootsTreeWithOwnersFiles(bbs, {"SFNODE.DAT"}, 02775);
       },
       7},
      {"a root directory anyone can add to, reached through the owner's link, with the owner's "
       "SFNODE.DAT and KORVALEN.CFG",
       true,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, v.dir().string() + "/");
         rootsTreeWithOwnersFiles(bbs, {"SFNODE.DAT", "KORVALEN.CFG"}, 01777);
       },
       7, true},
      {"the owner's shared set-group-id tree, a group member's SFNODE.DAT naming the owner's "
       "private directory for the screens",
       false, [](const BbsFixture& bbs, const Victims&) { groupMembersNode(bbs, 02775); }, 7},
      {"the owner's sticky tree anyone can add to, another user's SFNODE.DAT naming the owner's "
       "private directory for the screens",
       false, [](const BbsFixture& bbs, const Victims&) { groupMembersNode(bbs, 01777); }, 7},
      {"root's tree, a root-only user file moved into the owner's system directory as SFUSERS.DAT",
       true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.systemDirectory());
         ScratchDirectory shared;
         const fs::path moved = shared.path() / "users";
         writeFileBytes(moved, readFileBytes(v.secretUsers()));
         ASSERT_EQ(::chmod(moved.c_str(), 0600), 0);
         fs::rename(moved, bbs.systemDirectory() / "SFUSERS.DAT");
       },
       1},
      {"the owner's tree, SFNODE.DAT a hard link to another user's note naming that user's "
       "directory for the screens",
       false,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, v.othersDirectory().string() + "/");
         writeFileBytes(v.othersNote(), readFileBytes(bbs.root() / "SFNODE.DAT"));
         hardLink(v.othersNote(), bbs.root() / "SFNODE.DAT");
         // Open for anyone to read, so the note's owner could run on it.
         ASSERT_EQ(::chmod(bbs.root().c_str(), 0755), 0);
       },
       7},
      {"root's tree, root's link hard-linked into the owner's screen directory as the screen", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.screenDirectory());
         fs::create_symlink(v.script(), v.dir() / "script.lnk");
         hardLink(v.dir() / "script.lnk", bbs.screenDirectory() / "BULLET1.BBS");
       },
       3},
      {"root's tree, a hard link to a root-only user file as the owner's SFUSERS.DAT", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.systemDirectory());
         hardLink(v.secretUsers(), bbs.systemDirectory() / "SFUSERS.DAT");
       },
       1},
      {"root's tree, a hard link to a set-user-id program of root's as the owner's screen", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.screenDirectory());
         hardLink(v.program(), bbs.screenDirectory() / "BULLET1.BBS");
       },
       3},
      {"an unknown owner's tree in group 0, its SFUSERS.DAT linked to a file root's group reads",
       false,
       [](const BbsFixture& bbs, const Victims& v) {
         ASSERT_EQ(::chmod(v.dir().c_str(), 0750), 0);
         ASSERT_EQ(::chmod(v.secretUsers().c_str(), 0640), 0);
         plant(bbs.systemDirectory() / "SFUSERS.DAT", v.secretUsers());
         giveTo(bbs.root(), 4242, 0);
       },
       7},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.name);
    Victims victims;
    BbsFixture bbs;
    writeTree(bbs);
    if (!attack.rootsTree) giveToOwner(bbs.root());
    attack.plant(bbs, victims);
    const auto victimsBefore = victims.state();
    const auto treeBefore = bbs.snapshot();

    ScratchDirectory home;
    fs::path start = bbs.root();
    if (attack.throughOwnersLink) {
      start = home.path() / "sf";
      fs::create_symlink(bbs.root(), start);
      giveToOwner(home.path());
    }
    ProgramResult result = runKorvalenIn(start);
    EXPECT_EQ(result.exitCode, attack.exitCode) << result.output;
    EXPECT_EQ(victims.state(), victimsBefore);
    EXPECT_EQ(bbs.snapshot(), treeBefore)
        << "the previous screens and the BBS files stay as they were";
    EXPECT_EQ(result.output.find(kSecret), std::string::npos) << result.output;
    for (const char* screen : {"BULLET1.BBS", "BULLET1.CLR"}) {
      // A planted link itself leads to the secret; a screen the run wrote may not hold it.
      fs::path path = bbs.screenDirectory() / screen;
      if (fs::is_symlink(path) || !fs::is_regular_file(path)) continue;
      EXPECT_EQ(readFileBytes(path).find(kSecret), std::string::npos) << screen;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  }
}

// A link flipped in and out at the screen's name while runs as root check
// and write it: whatever the timing, nothing appears where it points.
TEST(RootSafetyTest, LinkFlippedAtTheScreensNameNeverReachesItsTarget) {
  SKIP_UNLESS_ROOT();
  Victims victims;
  BbsFixture bbs;
  writeTree(bbs);
  fs::remove(bbs.screenDirectory() / "BULLET1.BBS");
  giveToOwner(bbs.screenDirectory());
  const auto victimsBefore = victims.state();
  const fs::path target = victims.dir() / "created";
  pid_t flipper = ::fork();
  ASSERT_GE(flipper, 0);
  if (flipper == 0) {
    if (::chdir(bbs.screenDirectory().c_str()) != 0 || !becomeOwner()) ::_exit(1);
    while (true) {
      (void)::symlink(target.c_str(), ".flip");
      (void)::rename(".flip", "BULLET1.BBS");
      (void)::unlink("BULLET1.BBS");
    }
  }
  std::map<int, int> exitCodes;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    ++exitCodes[bbs.run().exitCode];
    ASSERT_FALSE(fs::exists(fs::symlink_status(target)));
  }
  ::kill(flipper, SIGKILL);
  ::waitpid(flipper, nullptr, 0);
  EXPECT_EQ(victims.state(), victimsBefore);
  for (const auto& [code, runs] : exitCodes) {
    EXPECT_TRUE(code == 0 || code == 3 || code == 2 || code == 5)
        << code << " in " << runs << " runs";
  }
}

// Root that may not stay root and cannot become the owner (no right to set
// its groups), or may not (a root directory or root's files that others can
// change, another user's file there with a second name, an unknown owner in
// root's group), does not go on: its message, exit code 7, and nothing
// touched.
TEST(RootSafetyTest, RunsThatMayNotGoOnAsRootStop) {
  SKIP_UNLESS_ROOT();
  const std::string couldNot = "Could NOT take on the identity of the owner of the BBS files.";
  const std::string openToOthers = "Will NOT run as root: others can change the BBS files here.";
  auto asRoot = [] { return true; };
  struct Case {
    const char* name;
    std::function<void(const BbsFixture&)> change;
    std::function<bool()> prepare;
    std::string message;
  } cases[] = {
      {"the owner's tree, no right to set groups",
       [](const BbsFixture& bbs) { giveToOwner(bbs.root()); },
       [] { return ::prctl(PR_CAPBSET_DROP, CAP_SETGID, 0, 0, 0) == 0; }, couldNot},
      {"root's files in a root directory anyone can add to",
       [](const BbsFixture& bbs) { ASSERT_EQ(::chmod(bbs.root().c_str(), 01777), 0); }, asRoot,
       openToOthers},
      {"the owner's files in a root directory anyone can add to",
       [](const BbsFixture& bbs) {
         rootsTreeWithOwnersFiles(bbs, {"SFNODE.DAT", "KORVALEN.CFG"}, 01777);
       },
       asRoot, openToOthers},
      {"the owner's SFNODE.DAT with a second name in a root directory",
       [](const BbsFixture& bbs) {
         rootsTreeWithOwnersFiles(bbs, {"SFNODE.DAT"});
         hardLink(bbs.root() / "SFNODE.DAT", bbs.systemDirectory() / "SFNODE.OLD");
       },
       asRoot, openToOthers},
      {"root's files in a root directory the owner's group can change",
       [](const BbsFixture& bbs) {
         ASSERT_EQ(::chown(bbs.root().c_str(), 0, kOwnerGroup), 0);
         ASSERT_EQ(::chmod(bbs.root().c_str(), 02775), 0);
       },
       asRoot, openToOthers},
      {"the owner's tree its group can change",
       [](const BbsFixture& bbs) {
         giveToOwner(bbs.root());
         ASSERT_EQ(::chmod(bbs.root().c_str(), 02775), 0);
       },
       asRoot, openToOthers},
      {"root's SFNODE.DAT that anyone can write",
       [](const BbsFixture& bbs) {
         ASSERT_EQ(::chmod((bbs.root() / "SFNODE.DAT").c_str(), 0666), 0);
       },
       asRoot, openToOthers},
      {"an unknown owner's tree in group 0",
       [](const BbsFixture& bbs) { giveTo(bbs.root(), 4242, 0); }, asRoot,
       "Will NOT run as root: the BBS files' owner is no known user, in group 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    writeTree(bbs);
    c.change(bbs);
    const auto before = bbs.snapshot();
    ProgramResult result = runAs(0, 0, bbs, c.prepare);
    EXPECT_EQ(result.exitCode, 7) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    EXPECT_EQ(bbs.snapshot(), before);
  }
}

// The ordinary cases: the owner's tree run as root or as the owner writes
// both screens as the owner's; the owner's own link in the tree is followed;
// a rooted name run from a mapped drive is on that drive.
TEST(RootSafetyTest, OrdinaryTreesRunAsRootAsTheirOwner) {
  SKIP_UNLESS_ROOT();
  struct Case {
    const char* name;
    bool asOwner;
    std::function<void(const BbsFixture&)> change;
    std::vector<std::string> environment;
    fs::path written;  // the plain screen's bytes land here
  } cases[] = {
      {"as root", false, [](const BbsFixture&) {}, {}, "SCREENS/BULLET1.BBS"},
      {"as the owner", true, [](const BbsFixture&) {}, {}, "SCREENS/BULLET1.BBS"},
      {"root's directory holding the owner's BBS files, as root",
       false,
       [](const BbsFixture& bbs) {
         ASSERT_EQ(::chown(bbs.root().c_str(), 0, 0), 0);
         ASSERT_EQ(::chmod(bbs.root().c_str(), 0755), 0);
       },
       {},
       "SCREENS/BULLET1.BBS"},
      {"the owner's link followed",
       false,
       [](const BbsFixture& bbs) {
         fs::create_directory(bbs.root() / "SHARED");
         writeFileBytes(bbs.root() / "SHARED" / "B.BBS", "old");
         giveToOwner(bbs.root() / "SHARED");
         plant(bbs.screenDirectory() / "BULLET1.BBS", "../SHARED/B.BBS");
       },
       {},
       "SHARED/B.BBS"},
      {"a rooted name on the current drive",
       false,
       [](const BbsFixture& bbs) {
         bbs.writeNode({.SystemDir = "\\SF\\", .ScreenDir = "\\SCREENS\\"});
       },
       {"KORVALEN_DRIVE_C=%ROOT%"},
       "SCREENS/BULLET1.BBS"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    bbs.writeUsers(kUsers);
    giveToOwner(bbs.root());
    c.change(bbs);
    for (std::string& variable : c.environment) {
      variable.replace(variable.find("%ROOT%"), 6, bbs.root().string());
    }
    ProgramResult result =
        c.asOwner ? runAs(kOwner, kOwnerGroup, bbs, {}, c.environment) : bbs.run(c.environment);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(readFileBytes(bbs.root() / c.written).find("ALICE"), std::string::npos);
    for (const fs::path& screen : {bbs.root() / c.written, bbs.screenDirectory() / "BULLET1.CLR"}) {
      struct stat st;
      ASSERT_EQ(::stat(screen.c_str(), &st), 0) << screen;
      EXPECT_EQ(st.st_uid, kOwner) << screen;
      EXPECT_EQ(st.st_gid, kOwnerGroup) << screen;
    }
    if (c.written != "SCREENS/BULLET1.BBS") {
      EXPECT_TRUE(fs::is_symlink(bbs.screenDirectory() / "BULLET1.BBS"));
    }
  }
}

// A run that stays root, on root's tree whose system and screen directories
// belong to the owner: the owner's files there are read, and a screen
// another user may have put in the owner's directory (root's, left by an
// older run as root, or a third user's) is still replaced, but the new one
// is the directory owner's, never a file of that user's with text root
// wrote; the owner's own screen stays the owner's.
TEST(RootSafetyTest, ScreensInAUsersDirectoryAreThatUsersWhenRootReplacesThem) {
  SKIP_UNLESS_ROOT();
  struct Case {
    const char* name;
    uid_t uid;  // the previous plain screen's owner and group
    gid_t gid;
  } cases[] = {
      {"the owner's own screen", kOwner, kOwnerGroup},
      {"root's screen left by an older run as root", 0, 0},
      {"another user's screen", kOtherUser, kOtherGroup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    writeTree(bbs);
    giveToOwner(bbs.systemDirectory());
    giveToOwner(bbs.screenDirectory());
    const fs::path screen = bbs.screenDirectory() / "BULLET1.BBS";
    ASSERT_EQ(::chown(screen.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(screen.c_str(), 0640), 0);
    ProgramResult result = bbs.run();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(readFileBytes(screen).find("ALICE"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(screen.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kOwnerGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

}  // namespace
