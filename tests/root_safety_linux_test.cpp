// Linux only: runs as root and as another user, mount namespaces, gconv modules.
//
// A run started as root (a system crontab, say) stays root, and runs only
// where root alone can change everything it uses: every directory from '/'
// to the start directory, the drives' directories, every directory on every
// walk, the BBS files, KORVALEN.CFG, both screens and the --json file. So
// every attack below, on a board that the BBS account (user nobody) owns or
// shares, ends with exit code 7 before anything is written: no file of
// root's or of another user's changes (bytes, mode, owner, inode), none is
// made anywhere, and no root-only byte shows. A board that root alone owns
// runs as root and gets root's screens; the same board with one entry of
// another user's at any place ends with 7 and stays as it was. A change
// another user makes once the run has begun to write (a file planted when
// the start-up check closes a screen) never turns a written run into a 7, and
// a file system another user mounted is never asked anything. The
// environment root is started with cannot make a run load another user's
// character-set converter or read a locale file of another user's.
//
// Ids change only in child processes (the real binary, or a fork of the
// test); the test process stays root throughout. Without root there is
// nothing to test, and each test says so. The BBS account's own runs are
// tested where they are (in_place_screen_posix_test.cpp, fault_program_linux_test.cpp)
// and below.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "testing/bbs_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOwner = 65534;  // nobody: the BBS account
constexpr gid_t kOwnerGroup = 65534;
constexpr uid_t kOtherUser = 4242;  // another local user, unknown to the user database
constexpr gid_t kOtherGroup = 4343;
constexpr std::string_view kSecret = "ROOT-ONLY-SECRET-5f1d";
const std::string kHeadline =
    "Will NOT run as root: root alone must be able to change what the run uses.";

const std::vector<UserFields> kUsers = {
    {.Name = "ALICE", .From = "Here", .LastSeenText = "03-05-24 14:07", .SecurityLevel = 10},
    {.Name = "BOB", .From = "There", .LastSeenText = "03-06-24 09:00", .SecurityLevel = 10},
};

std::string asText(std::span<const std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

#define SKIP_UNLESS_ROOT()                                                                   \
  if (::geteuid() != 0) {                                                                    \
    GTEST_SKIP() << "these runs are about what root may do: run the tests as root to check"; \
  }

// Every entry under `top`, `top` too, with its mode, owner, inode and, for a
// file, its bytes, or for a link, its text: any change shows, and so does an
// entry made or removed.
std::map<std::string, std::string> treeState(const fs::path& top) {
  std::map<std::string, std::string> entries;
  auto note = [&entries](const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                       std::to_string(st.st_gid) + " " + std::to_string(st.st_ino) + " ";
    if (S_ISREG(st.st_mode)) what += readFileBytes(path);
    if (S_ISLNK(st.st_mode)) what += fs::read_symlink(path).string();
    entries[path.string()] = what;
  };
  note(top);
  if (fs::is_directory(fs::symlink_status(top))) {
    for (const auto& entry : fs::recursive_directory_iterator(top))
      note(entry.path());
  }
  return entries;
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

  std::map<std::string, std::string> state() const {
    std::map<std::string, std::string> entries;
    for (const fs::path& top : {dir(), public_.path(), othersDirectory()})
      entries.merge(treeState(top));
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
// there, which the owner is given.
void rootsTreeWithOwnersFiles(const BbsFixture& bbs, std::initializer_list<std::string_view> files,
                              mode_t mode = 0755) {
  ASSERT_EQ(::chmod(bbs.root().c_str(), mode), 0);
  for (std::string_view file : files)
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

// Runs the binary as `uid` with group `gid` in `directory` from a child of
// this process, which `prepare`s itself first, so the test process keeps its
// own identity. A binary the owner could not reach is run from a copy.
ProgramResult runAs(uid_t uid, gid_t gid, const fs::path& directory,
                    const std::vector<std::string>& environment = {},
                    const std::function<bool()>& prepare = {}) {
  ScratchDirectory bin;
  fs::permissions(bin.path(), fs::perms(0755));
  fs::path binary = bin.path() / "korvalen";
  fs::copy_file(korvalenBinary(), binary);
  return runProgramAs(uid, gid, binary.string(), directory, environment, prepare);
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
  ASSERT_EQ(::chown((bbs.root() / kNodeFileName).c_str(), kOtherUser, kOwnerGroup), 0);
  ASSERT_EQ(::chmod(bbs.root().c_str(), mode), 0);
}

bool becomeOwner() {
  return ::setgroups(1, &kOwnerGroup) == 0 &&
         ::setresgid(kOwnerGroup, kOwnerGroup, kOwnerGroup) == 0 &&
         ::setresuid(kOwner, kOwner, kOwner) == 0;
}

// What every refused run shows: nothing secret anywhere, and no screen the
// run wrote (there is none).
void expectNothingShown(const ProgramResult& result, const BbsFixture& bbs) {
  EXPECT_NE(result.output.find(kHeadline), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find(kSecret), std::string::npos) << result.output;
  for (const char* screen : {"BULLET1.BBS", "BULLET1.CLR"}) {
    // A planted link itself leads to the secret; a screen file may not hold it.
    fs::path path = bbs.screenDirectory() / screen;
    if (fs::is_symlink(path) || !fs::is_regular_file(path)) continue;
    EXPECT_EQ(readFileBytes(path).find(kSecret), std::string::npos) << screen;
  }
}

TEST(RootSafetyTest, AttacksOnABoardTheAccountOwnsOrSharesEndWithSevenAndChangeNothing) {
  SKIP_UNLESS_ROOT();
  struct Attack {
    const char* name;
    bool rootsTree;  // the tree is root's; only the entries the attack names are the owner's
    std::function<void(const BbsFixture&, const Victims&)> plant;
    bool throughOwnersLink =
        false;  // started through the owner's link to the tree, as cd follows it
  } attacks[] = {
      {"the plain screen linked to root's script", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.screenDirectory() / "BULLET1.BBS", v.script());
       }},
      {"the colour screen linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.screenDirectory() / "BULLET1.CLR", v.secret());
       }},
      {"the screen directory linked to root's directory", false,
       [](const BbsFixture& bbs, const Victims& v) { plant(bbs.screenDirectory(), v.dir()); }},
      {"an absolute screen directory", false,
       [](const BbsFixture& bbs, const Victims& v) { nameScreens(bbs, v.dir().string() + "/"); }},
      {"a climbing driveless screen directory", false,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, "..\\" + v.dir().filename().string() + "\\");
       }},
      {"KORVALEN.CFG linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.root() / kConfigFileName, v.secret());
       }},
      {"SFUSERS.DAT linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.systemDirectory() / kUsersFileName, v.secret());
       }},
      {"SFSYSTEM.DAT linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.systemDirectory() / kSystemFileName, v.secret());
       }},
      {"SFNODE.DAT linked to a root-only file", false,
       [](const BbsFixture& bbs, const Victims& v) {
         plant(bbs.root() / kNodeFileName, v.secret());
       }},
      {"the screen linked to /dev/null", false,
       [](const BbsFixture& bbs, const Victims&) {
         plant(bbs.screenDirectory() / "BULLET1.BBS", "/dev/null");
       }},
      {"the screen linked to a FIFO", false,
       [](const BbsFixture& bbs, const Victims&) {
         ASSERT_EQ(::mkfifo((bbs.screenDirectory() / "PIPE").c_str(), 0666), 0);
         ASSERT_EQ(::lchown((bbs.screenDirectory() / "PIPE").c_str(), kOwner, kOwnerGroup), 0);
         plant(bbs.screenDirectory() / "BULLET1.BBS", "PIPE");
       }},
      {"the owner's tree its group can change", false,
       [](const BbsFixture& bbs, const Victims&) {
         ASSERT_EQ(::chmod(bbs.root().c_str(), 02775), 0);
       }},
      {"root's tree, the owner's screen directory holding a link to root's script", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.screenDirectory());
         plant(bbs.screenDirectory() / "BULLET1.BBS", v.script());
       }},
      {"root's tree, the owner's link on the way to the screens", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.screenDirectory());
         plant(bbs.screenDirectory() / "TEXT", v.dir());
         bbs.writeNode({.SystemDir = "SF\\", .ScreenDir = "SCREENS\\TEXT\\"});
       }},
      {"root's tree, the owner's system directory linking SFUSERS.DAT to a root-only file", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.systemDirectory());
         plant(bbs.systemDirectory() / kUsersFileName, v.secret());
       }},
      {"root's tree, the owner's SFNODE.DAT naming root's directory for the screens", true,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, v.dir().string() + "/");
         rootsTreeWithOwnersFiles(bbs, {kNodeFileName});
       }},
      {"root's tree, the owner's SFNODE.DAT naming a climbing screen directory", true,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, "..\\" + v.dir().filename().string() + "\\");
         rootsTreeWithOwnersFiles(bbs, {kNodeFileName});
       }},
      {"root's tree, the owner's SFNODE.DAT with a second name in the system directory", true,
       [](const BbsFixture& bbs, const Victims&) {
         rootsTreeWithOwnersFiles(bbs, {kNodeFileName});
         hardLink(bbs.root() / kNodeFileName, bbs.systemDirectory() / "SFNODE.OLD");
       }},
      {"root's tree that the owner's group can change, the owner's SFNODE.DAT moved in", true,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, v.dir().string() + "/");
         ASSERT_EQ(::chown(bbs.root().c_str(), 0, kOwnerGroup), 0);
         rootsTreeWithOwnersFiles(bbs, {kNodeFileName}, 02775);
       }},
      {"root's tree and files that the owner's group can change", true,
       [](const BbsFixture& bbs, const Victims&) {
         ASSERT_EQ(::chown(bbs.root().c_str(), 0, kOwnerGroup), 0);
         ASSERT_EQ(::chmod(bbs.root().c_str(), 02775), 0);
       }},
      {"root's SFNODE.DAT that anyone can write", true,
       [](const BbsFixture& bbs, const Victims&) {
         ASSERT_EQ(::chmod((bbs.root() / kNodeFileName).c_str(), 0666), 0);
       }},
      {"a root directory anyone can add to, reached through the owner's link, with the owner's "
       "SFNODE.DAT and KORVALEN.CFG",
       true,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, v.dir().string() + "/");
         rootsTreeWithOwnersFiles(bbs, {kNodeFileName, kConfigFileName}, 01777);
       },
       true},
      {"the owner's shared set-group-id tree, a group member's SFNODE.DAT naming the owner's "
       "private directory for the screens",
       false, [](const BbsFixture& bbs, const Victims&) { groupMembersNode(bbs, 02775); }},
      {"the owner's sticky tree anyone can add to, another user's SFNODE.DAT naming the owner's "
       "private directory for the screens",
       false, [](const BbsFixture& bbs, const Victims&) { groupMembersNode(bbs, 01777); }},
      {"root's tree, a root-only user file moved into the owner's system directory as SFUSERS.DAT",
       true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.systemDirectory());
         ScratchDirectory shared;
         const fs::path moved = shared.path() / "users";
         writeFileBytes(moved, readFileBytes(v.secretUsers()));
         ASSERT_EQ(::chmod(moved.c_str(), 0600), 0);
         fs::rename(moved, bbs.systemDirectory() / kUsersFileName);
       }},
      {"the owner's tree, SFNODE.DAT a hard link to another user's note naming that user's "
       "directory for the screens",
       false,
       [](const BbsFixture& bbs, const Victims& v) {
         nameScreens(bbs, v.othersDirectory().string() + "/");
         writeFileBytes(v.othersNote(), readFileBytes(bbs.root() / kNodeFileName));
         hardLink(v.othersNote(), bbs.root() / kNodeFileName);
         ASSERT_EQ(::chmod(bbs.root().c_str(), 0755), 0);
       }},
      {"root's tree, root's link hard-linked into the owner's screen directory as the screen", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.screenDirectory());
         fs::create_symlink(v.script(), v.dir() / "script.lnk");
         hardLink(v.dir() / "script.lnk", bbs.screenDirectory() / "BULLET1.BBS");
       }},
      {"root's tree, a hard link to a root-only user file as the owner's SFUSERS.DAT", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.systemDirectory());
         hardLink(v.secretUsers(), bbs.systemDirectory() / kUsersFileName);
       }},
      {"root's tree, a hard link to a set-user-id program of root's as the owner's screen", true,
       [](const BbsFixture& bbs, const Victims& v) {
         giveToOwner(bbs.screenDirectory());
         hardLink(v.program(), bbs.screenDirectory() / "BULLET1.BBS");
       }},
      {"an unknown owner's tree in group 0, its SFUSERS.DAT linked to a file root's group reads",
       false,
       [](const BbsFixture& bbs, const Victims& v) {
         ASSERT_EQ(::chmod(v.dir().c_str(), 0750), 0);
         ASSERT_EQ(::chmod(v.secretUsers().c_str(), 0640), 0);
         plant(bbs.systemDirectory() / kUsersFileName, v.secretUsers());
         giveTo(bbs.root(), kOtherUser, 0);
       }},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.name);
    Victims victims;
    BbsFixture bbs;
    writeTree(bbs);
    if (!attack.rootsTree) giveToOwner(bbs.root());
    attack.plant(bbs, victims);
    ScratchDirectory home;
    fs::path start = bbs.root();
    if (attack.throughOwnersLink) {
      start = home.path() / "sf";
      fs::create_symlink(bbs.root(), start);
      giveToOwner(home.path());
    }
    const auto victimsBefore = victims.state();
    const auto treeBefore = treeState(bbs.root());
    const auto homeBefore = treeState(home.path());

    ProgramResult result = runKorvalenIn(start);
    EXPECT_EQ(result.exitCode, 7) << result.output;
    EXPECT_EQ(victims.state(), victimsBefore);
    EXPECT_EQ(treeState(bbs.root()), treeBefore) << "the board stays as it was";
    EXPECT_EQ(treeState(home.path()), homeBefore);
    expectNothingShown(result, bbs);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  }
}

// A board root alone owns, one directory down in a tree of root's so that
// the start directory has an ancestor of its own, run with --json and a
// drive mapped that no name uses:
//
//   srv/bbs/            the start directory: SFNODE.DAT, KORVALEN.CFG
//   srv/bbs/SF/         SFSYSTEM.DAT, SFUSERS.DAT
//   srv/bbs/SCREENS/    the previous screens, named through SHOWN, root's link to it
//   srv/bbs/www/        callers.json
//   drive/              drive E
class RootBoard {
 public:
  RootBoard() {
    for (const char* directory : {"srv/bbs/SF", "srv/bbs/SCREENS", "srv/bbs/www", "drive"})
      fs::create_directories(top() / directory);
    write(kNodeFileName, encodeNodeRecord({.SystemDir = "SF\\", .ScreenDir = "SHOWN\\"}));
    write(kConfigFileName, kPlainConfig);
    write("SF/" + std::string(kSystemFileName), encodeSystemRecord(test_bbs::kSystem));
    write("SF/" + std::string(kUsersFileName), encodeUserFile(kUsers));
    write("SCREENS/BULLET1.BBS", test_bbs::kOldAscii);
    write("SCREENS/BULLET1.CLR", test_bbs::kOldAnsi);
    write("www/callers.json", "old json\n");
    fs::create_symlink("SCREENS", start() / "SHOWN");
  }
  const fs::path& top() const { return scratch_.path(); }
  fs::path start() const { return top() / "srv/bbs"; }
  ProgramResult run(const std::vector<std::string>& environment = {}) const {
    std::vector<std::string> variables = {"KORVALEN_DRIVE_E=" + (top() / "drive").string()};
    variables.insert(variables.end(), environment.begin(), environment.end());
    return runProgramWithArguments(korvalenBinary(), {"--json", "www/callers.json"}, start(),
                                   variables);
  }

 private:
  void write(std::string_view name, std::span<const std::uint8_t> bytes) const {
    writeFileBytes(start() / name, asText(bytes));
  }
  void write(std::string_view name, std::string_view text) const {
    writeFileBytes(start() / name, text);
  }
  ScratchDirectory scratch_;
};

// Root's board runs as root and writes root's screens and JSON file, also
// where they are still to be made; the same board with one entry of another
// user's, or one that others than root may write, at each place ends with 7,
// names that entry, and leaves the whole tree as it was.
TEST(RootSafetyTest, ABoardRootAloneOwnsRunsAndOneEntryOfAnyoneElsesEndsIt) {
  SKIP_UNLESS_ROOT();
  for (bool screensThere : {true, false}) {
    SCOPED_TRACE(screensThere ? "replacing the screens" : "making the screens");
    RootBoard board;
    if (!screensThere) {
      fs::remove(board.start() / "SCREENS/BULLET1.BBS");
      fs::remove(board.start() / "SCREENS/BULLET1.CLR");
      fs::remove(board.start() / "www/callers.json");
    }
    // Made under a umask that lets anyone write, they are still root's alone,
    // so the next run takes them.
    const mode_t umask = ::umask(0);
    ProgramResult result = board.run();
    ::umask(umask);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    result = board.run();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const char* written : {"SCREENS/BULLET1.BBS", "SCREENS/BULLET1.CLR", "www/callers.json"}) {
      const fs::path path = board.start() / written;
      EXPECT_NE(readFileBytes(path).find("ALICE"), std::string::npos) << written;
      struct stat st;
      ASSERT_EQ(::lstat(path.c_str(), &st), 0) << written;
      EXPECT_TRUE(S_ISREG(st.st_mode)) << written;
      EXPECT_EQ(st.st_uid, 0u) << written;
      EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << written;
    }
  }

  enum Kind { kOwners, kWritable };
  struct Place {
    const char* name;
    const char* entry;  // under the tree's top
    Kind kind;
    mode_t mode = 0;  // kWritable: the entry's new mode
  } places[] = {
      {"the start directory", "srv/bbs", kOwners},
      {"an ancestor of the start directory", "srv", kOwners},
      {"SFNODE.DAT", "srv/bbs/SFNODE.DAT", kOwners},
      {"KORVALEN.CFG", "srv/bbs/KORVALEN.CFG", kOwners},
      {"SFSYSTEM.DAT", "srv/bbs/SF/SFSYSTEM.DAT", kOwners},
      {"SFUSERS.DAT", "srv/bbs/SF/SFUSERS.DAT", kOwners},
      {"the system directory", "srv/bbs/SF", kOwners},
      {"the screen directory", "srv/bbs/SCREENS", kOwners},
      {"the plain screen", "srv/bbs/SCREENS/BULLET1.BBS", kOwners},
      {"the colour screen", "srv/bbs/SCREENS/BULLET1.CLR", kOwners},
      {"the link on the way to the screens", "srv/bbs/SHOWN", kOwners},
      {"a drive's directory", "drive", kOwners},
      {"the JSON file's directory", "srv/bbs/www", kOwners},
      {"the JSON file", "srv/bbs/www/callers.json", kOwners},
      {"a sticky JSON file's directory, as /tmp", "srv/bbs/www", kWritable, 01777},
      {"a sticky screen directory", "srv/bbs/SCREENS", kWritable, 01777},
      {"KORVALEN.CFG that others may write", "srv/bbs/KORVALEN.CFG", kWritable, 0664},
      {"a group-writable directory that is not sticky", "srv/bbs/www", kWritable, 0775},
      {"an ancestor anyone may write", "srv", kWritable, 0777},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    RootBoard board;
    const fs::path entry = board.top() / place.entry;
    // One screen still to be made, which the start-up check would make if
    // it came before the check of what the run will use.
    const fs::path absent =
        board.start() /
        (entry.filename() == "BULLET1.CLR" ? "SCREENS/BULLET1.BBS" : "SCREENS/BULLET1.CLR");
    fs::remove(absent);
    std::string says;
    if (place.kind == kOwners) {
      ASSERT_EQ(::lchown(entry.c_str(), kOwner, kOwnerGroup), 0);
      says = entry.string() + " belongs to nobody.";
    } else {
      ASSERT_EQ(::chmod(entry.c_str(), place.mode), 0);
      says = "Others than root may write " + entry.string() + ".";
    }
    const auto before = treeState(board.top());
    ProgramResult result = board.run();
    EXPECT_EQ(result.exitCode, 7) << result.output;
    EXPECT_NE(result.output.find(kHeadline), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(says), std::string::npos) << says << "\n" << result.output;
    EXPECT_EQ(treeState(board.top()), before);
  }
}

// Plants a file of another user's at `plant` the moment the run closes the
// screen `watched` after its start-up check, as a local user watching with
// inotify would; or never, where the run does not get that far.
class LatePlant {
 public:
  LatePlant(const fs::path& watched, const fs::path& plant)
      : watched_(watched), plant_(plant), inotify_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (inotify_ >= 0) {
      ::inotify_add_watch(inotify_, watched.parent_path().c_str(), IN_CLOSE_WRITE);
    }
    watcher_ = std::thread([this] { watch(); });
  }
  ~LatePlant() { stop(); }
  LatePlant(const LatePlant&) = delete;
  LatePlant& operator=(const LatePlant&) = delete;

  bool ready() const { return inotify_ >= 0; }
  // Ends the watch; whether the file was planted.
  bool stop() {
    done_ = true;
    if (watcher_.joinable()) watcher_.join();
    if (inotify_ >= 0) ::close(inotify_);
    inotify_ = -1;
    return planted_;
  }

 private:
  void watch() {
    alignas(inotify_event) char buffer[4096];
    while (!done_ && inotify_ >= 0) {
      pollfd poll{inotify_, POLLIN, 0};
      if (::poll(&poll, 1, 20) <= 0) continue;
      ssize_t n = ::read(inotify_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && watched_.filename() == event->name) {
          int fd = ::open(plant_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          if (fd >= 0) {
            planted_ =
                ::write(fd, "planted\n", 8) == 8 && ::fchown(fd, kOtherUser, kOtherGroup) == 0;
            ::close(fd);
          }
          return;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  fs::path watched_;
  fs::path plant_;
  int inotify_;
  std::atomic<bool> done_{false};
  std::atomic<bool> planted_{false};
  std::thread watcher_;
};

// A file planted by another user the moment the start-up check closes the
// plain screen: the JSON file in a sticky JSON directory, the colour screen
// in a sticky screen directory, SFUSERS.DAT in a sticky system directory,
// each absent until then. A run as root either ends with 7 having changed
// nothing, or writes and ends without 7 (someone changed the board during
// the run); never both, and the planted file keeps its bytes.
TEST(RootSafetyTest, AFilePlantedDuringTheRunNeverTurnsAWrittenRunIntoSeven) {
  SKIP_UNLESS_ROOT();
  struct Case {
    const char* name;
    const char* stickyDirectory;  // under the start directory
    const char* planted;
  } cases[] = {
      {"the JSON file", "www", "www/callers.json"},
      {"the colour screen", "SCREENS", "SCREENS/BULLET1.CLR"},
      {"SFUSERS.DAT", "SF", "SF/SFUSERS.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootBoard board;
    const fs::path planted = board.start() / c.planted;
    fs::remove(planted);
    // The plain screen is made by the start-up check, so a 7 after it shows.
    fs::remove(board.start() / "SCREENS/BULLET1.BBS");
    ASSERT_EQ(::chmod((board.start() / c.stickyDirectory).c_str(), 01777), 0);
    const auto before = treeState(board.top());
    LatePlant plant(board.start() / "SCREENS/BULLET1.BBS", planted);
    ASSERT_TRUE(plant.ready());
    ProgramResult result = board.run();
    const bool wasPlanted = plant.stop();
    auto after = treeState(board.top());
    if (wasPlanted) {
      EXPECT_EQ(readFileBytes(planted), "planted\n");
      after.erase(planted.string());
    }
    if (result.exitCode == 7) {
      EXPECT_EQ(after, before) << "a 7 after the run wrote:\n" << result.output;
    } else {
      // Planted in time, the file ends the run with a run error that says
      // someone changed the board; too late, it is never looked at.
      EXPECT_NE(after, before) << result.output;
    }
  }
}

// What another local user can do beside a board of root's alone: link()
// root's own link to a folder of root's into a sticky folder on the way
// (where fs.protected_hardlinks=0 lets anyone; root makes the second name
// here), or leave a stale-looking temporary of their own in the screen
// folder. The link is never followed (7, where it points unchanged); the
// temporary is no run's of root's and stays, where root's own goes.
TEST(RootSafetyTest, OtherUsersLinksAndTemporariesAreNeitherFollowedNorRemoved) {
  SKIP_UNLESS_ROOT();
  {
    SCOPED_TRACE("root's link, hard-linked into a sticky folder on the way");
    RootBoard board;
    const fs::path victim = board.top() / "victim";
    fs::create_directories(victim);
    writeFileBytes(victim / "BULLET1.BBS", "root's program\n");
    writeFileBytes(victim / "BULLET1.CLR", "root's other program\n");
    fs::create_symlink(victim, board.top() / "alternative");
    fs::create_directories(board.start() / "pub");
    ASSERT_EQ(::chmod((board.start() / "pub").c_str(), 01777), 0);
    ASSERT_EQ(::link((board.top() / "alternative").c_str(), (board.start() / "pub/SHOW").c_str()),
              0);
    writeFileBytes(board.start() / kNodeFileName,
                   asText(encodeNodeRecord({.SystemDir = "SF\\", .ScreenDir = "pub\\SHOW\\"})));
    const auto before = treeState(board.top());
    ProgramResult result = board.run();
    EXPECT_EQ(result.exitCode, 7) << result.output;
    EXPECT_NE(result.output.find("pub/SHOW is a link with a second name."), std::string::npos)
        << result.output;
    EXPECT_EQ(treeState(board.top()), before);
    EXPECT_EQ(readFileBytes(victim / "BULLET1.BBS"), "root's program\n");
  }
  // Stale-looking temporaries in the screen folder: another user's, and one
  // of the running account's own, which the start-up check removes.
  struct Stale {
    const char* name;
    bool asOwner;  // the BBS account's run on its own board, else root's on root's
    bool sticky;   // the screen folder sticky and writable by anyone
    int exitCode;
  } stales[] = {
      {"root's board", false, false, 0},
      {"root's board, its screen folder sticky", false, true, 7},
      {"the account's own board, as the account", true, false, 0},
  };
  for (const Stale& c : stales) {
    SCOPED_TRACE(c.name);
    RootBoard board;
    if (c.asOwner) giveToOwner(board.top());
    const fs::path screens = board.start() / "SCREENS";
    const fs::path others = screens / ".korvalen-OTHER1";
    const fs::path own = screens / ".korvalen-OWNRUN";
    for (const fs::path& stale : {others, own}) {
      writeFileBytes(stale, "left by a run that ended\n");
      const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 2 * 60 * 60, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
    }
    ASSERT_EQ(::chown(others.c_str(), kOtherUser, kOtherGroup), 0);
    if (c.asOwner) {
      ASSERT_EQ(::chown(own.c_str(), kOwner, kOwnerGroup), 0);
    }
    if (c.sticky) {
      ASSERT_EQ(::chmod(screens.c_str(), 01777), 0);
    }
    ProgramResult result = c.asOwner
                               ? runAs(kOwner, kOwnerGroup, board.start(),
                                       {"KORVALEN_DRIVE_E=" + (board.top() / "drive").string()})
                               : board.run();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_TRUE(fs::exists(others)) << "another user's file stays";
    EXPECT_EQ(fs::exists(own), c.exitCode != 0) << "the account's own stale temporary goes";
  }
}

// A FUSE daemon (testing/fuse_daemon-linux_main.cpp) mounted as another
// user's is, at `mountPoint`, until the object goes: it unmounts, and kills
// the daemon, which ends whatever waits for a daemon that never answers.
class ForeignMount {
 public:
  ForeignMount(const fs::path& mountPoint, const fs::path& log, uid_t uid, bool silent)
      : mountPoint_(mountPoint) {
#ifdef KORVALEN_FUSE_DAEMON
    daemon_ = ::fork();
    if (daemon_ == 0) {
      std::string uidText = std::to_string(uid);
      ::execl(KORVALEN_FUSE_DAEMON, KORVALEN_FUSE_DAEMON, mountPoint.c_str(), log.c_str(),
              uidText.c_str(), silent ? "silent" : "answer", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int tenth = 0; tenth < 100 && !mounted(); ++tenth)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!mounted()) failure_ = "the FUSE daemon did not mount (no FUSE in this kernel?)";
#else
    (void)log;
    (void)uid;
    (void)silent;
    failure_ = "built without libfuse3 (make test installs libfuse3-dev)";
#endif
  }
  ~ForeignMount() {
    end();
  }
  ForeignMount(const ForeignMount&) = delete;
  ForeignMount& operator=(const ForeignMount&) = delete;

  const std::string& failure() const {
    return failure_;
  }
  // Unmounts and ends the daemon, once.
  void end() {
    if (daemon_ <= 0) return;
    ::umount2(mountPoint_.c_str(), MNT_DETACH);
    ::kill(daemon_, SIGKILL);
    ::waitpid(daemon_, nullptr, 0);
    daemon_ = -1;
  }

 private:
  // Whether this process's mount table lists the mount point (read from
  // /proc, which asks the daemon nothing).
  bool mounted() const {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
      if (line.find(" " + mountPoint_.string() + " ") != std::string::npos &&
          line.find(" - fuse") != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  fs::path mountPoint_;
  pid_t daemon_ = -1;
  std::string failure_;
};

// A file system another user mounted: a FUSE mount whose user_id is another
// account's (as fusermount3 makes it, where /etc/fuse.conf has
// user_allow_other), and one of root's mounted in a sticky folder anyone may
// write, each by a daemon that reports every entry root's, writable by root
// alone, with one link, and by one that never answers. A run as root ends
// with 7 within seconds, judged from the mount table: no request reaches the
// daemon.
TEST(RootSafetyTest, AFileSystemAnotherUserMountedIsNeverEntered) {
  SKIP_UNLESS_ROOT();
  if (!fs::exists("/dev/fuse")) GTEST_SKIP() << "this host has no /dev/fuse";
  struct Case {
    const char* name;
    const char* mountPoint;  // under the start directory
    uid_t userId;
    bool silent;
  } cases[] = {
      {"another user's FUSE mount", "fuse", kOtherUser, false},
      {"another user's FUSE mount that never answers", "fuse", kOtherUser, true},
      {"root's FUSE mount in a sticky folder", "pub/fuse", 0, false},
      {"a FUSE mount that never answers, in a sticky folder", "pub/fuse", kOtherUser, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootBoard board;
    fs::create_directories(board.start() / "pub");
    ASSERT_EQ(::chmod((board.start() / "pub").c_str(), 01777), 0);
    const fs::path mountPoint = board.start() / c.mountPoint;
    fs::create_directories(mountPoint);
    std::string screenDir = c.mountPoint;
    std::replace(screenDir.begin(), screenDir.end(), '/', '\\');
    writeFileBytes(board.start() / kNodeFileName,
                   asText(encodeNodeRecord({.SystemDir = "SF\\", .ScreenDir = screenDir + "\\"})));
    const fs::path log = board.top() / "requests.log";
    ForeignMount mount(mountPoint, log, c.userId, c.silent);
    if (!mount.failure().empty()) GTEST_SKIP() << mount.failure();
    // Should the run be held by the mount after all, ending the daemon lets
    // it go, so the test fails rather than hangs.
    std::atomic<bool> done{false};
    std::atomic<bool> held{false};
    std::thread watchdog([&] {
      for (int tenth = 0; tenth < 150 && !done; ++tenth)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!done) {
        held = true;
        mount.end();
      }
    });
    const auto started = std::chrono::steady_clock::now();
    ProgramResult result = board.run();
    const auto took = std::chrono::steady_clock::now() - started;
    done = true;
    watchdog.join();
    mount.end();
    EXPECT_FALSE(held) << "the run was held by the mount";
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(result.exitCode, 7) << result.output;
    EXPECT_NE(result.output.find("srv/bbs/" + std::string(c.mountPoint) +
                                 " is on a file system mounted by another user"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(log)) << "requests sent to the daemon:\n" << readFileBytes(log);
  }
}

// A file system root mounted from an image file another user may write (a
// loop device, as udisks or a `user,loop` line in fstab mounts one) shows
// whatever that user wrote into the image, root-owned entries and links
// included: a run as root ends with 7 before it asks anything there. The
// same image, root's and writable by root alone, is root's own disk.
TEST(RootSafetyTest, AnImageAnotherUserMayWriteIsNeverEnteredThoughRootMountedIt) {
  SKIP_UNLESS_ROOT();
  if (!fs::exists("/dev/loop-control")) GTEST_SKIP() << "this host has no loop devices";
  for (bool othersImage : {true, false}) {
    SCOPED_TRACE(othersImage ? "another user's image" : "root's image");
    RootBoard board;
    const fs::path image = board.top() / "disk.img";
    const fs::path mountPoint = board.start() / "disk";
    fs::create_directories(mountPoint);
    ProgramResult made =
        runProgramWithArguments("/usr/sbin/mkfs.ext4", {"-q", image.string(), "4M"}, board.top(),
                                {"PATH=/usr/sbin:/usr/bin:/bin"});
    if (made.exitCode != 0) GTEST_SKIP() << "no mkfs.ext4 to make an image: " << made.output;
    if (othersImage) {
      ASSERT_EQ(::chown(image.c_str(), kOtherUser, kOtherGroup), 0);
    }
    ASSERT_EQ(::chmod(image.c_str(), othersImage ? 0644 : 0600), 0);
    ProgramResult mounted = runProgramWithArguments(
        "/usr/bin/mount", {"-o", "loop,nosuid,nodev", image.string(), mountPoint.string()},
        board.top(), {"PATH=/usr/sbin:/usr/bin:/bin"});
    if (mounted.exitCode != 0) GTEST_SKIP() << "the image did not mount: " << mounted.output;
    writeFileBytes(board.start() / kNodeFileName,
                   asText(encodeNodeRecord({.SystemDir = "SF\\", .ScreenDir = "disk\\"})));
    ProgramResult result = board.run();
    const bool screenMade = fs::exists(mountPoint / "BULLET1.BBS");
    ASSERT_EQ(::umount2(mountPoint.c_str(), MNT_DETACH), 0);
    if (othersImage) {
      EXPECT_EQ(result.exitCode, 7) << result.output;
      EXPECT_NE(result.output.find("srv/bbs/disk is on a file system mounted by another user"),
                std::string::npos)
          << result.output;
      EXPECT_FALSE(screenMade);
    } else {
      EXPECT_EQ(result.exitCode, 0) << result.output;
      EXPECT_TRUE(screenMade);
    }
  }
}

// The BBS account A shares a board with account B (B's screen folder, where
// A may make no file, so A's run rewrites the screens in place): B hard-links
// A's private file into that folder under the screen's name (root makes the
// link, as fs.protected_hardlinks=0 would let B). A's run refuses it with the
// start-up check's message, and A's file keeps every byte.
TEST(RootSafetyTest, AnAccountsFileLinkedInAsAScreenIsNeverRewritten) {
  SKIP_UNLESS_ROOT();
  BbsFixture bbs;
  bbs.writeUsers(kUsers);
  giveToOwner(bbs.root());
  const fs::path secret = bbs.root() / "secret.txt";
  writeFileBytes(secret, "A's private notes\n");
  giveTo(secret, kOwner, kOwnerGroup);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const fs::path screens = bbs.screenDirectory();
  fs::remove(screens / "BULLET1.BBS");
  ASSERT_EQ(::link(secret.c_str(), (screens / "BULLET1.BBS").c_str()), 0);
  ASSERT_EQ(::chown(screens.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(screens.c_str(), 0755), 0);
  ProgramResult result = runAs(kOwner, kOwnerGroup, bbs.root(), {});
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_NE(result.output.find("Could NOT open the ASCII screen file."), std::string::npos)
      << result.output;
  EXPECT_EQ(readFileBytes(secret), "A's private notes\n");
}

// The refused entry's path is shown as it is, each byte as a glyph: a name
// made of control bytes reaches the terminal as none.
TEST(RootSafetyTest, ThePathInTheMessageSendsTheTerminalNoControl) {
  SKIP_UNLESS_ROOT();
  BbsFixture bbs;
  writeTree(bbs);
  const std::string name = "\x1b[2J\x1b]0;owned\x07\r\x08\x7f\x9b";
  const fs::path start = bbs.root() / name;
  fs::create_directory(start);
  for (std::string_view file : {kNodeFileName, kConfigFileName})
    fs::copy_file(bbs.root() / file, start / file);
  giveToOwner(start);
  ProgramResult result = runKorvalenIn(start);
  EXPECT_EQ(result.exitCode, 7) << result.output;
  EXPECT_NE(result.output.find(kHeadline), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(" belongs to nobody."), std::string::npos) << result.output;
  for (char c : result.output) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7f)) << static_cast<int>(byte);
  }
}

// A link flipped in and out at the screen's name in a sticky screen
// directory anyone may add to, while runs as root check and write it:
// whatever the timing, nothing appears where it points.
TEST(RootSafetyTest, LinkFlippedAtTheScreensNameNeverReachesItsTarget) {
  SKIP_UNLESS_ROOT();
  Victims victims;
  BbsFixture bbs;
  writeTree(bbs);
  ASSERT_EQ(::chmod(bbs.root().c_str(), 0755), 0);
  fs::remove(bbs.screenDirectory() / "BULLET1.BBS");
  ASSERT_EQ(::chmod(bbs.screenDirectory().c_str(), 01777), 0);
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
    EXPECT_TRUE(code == 0 || code == 3 || code == 7) << code << " in " << runs << " runs";
  }
}

// The ordinary runs: root's board as root, also in a sticky start directory
// anyone may add to where every entry is root's, through root's own link,
// and with a rooted name on the current drive, all writing root's screens;
// and the BBS account on its own board, its own link followed, writing the
// account's screens as it always did.
TEST(RootSafetyTest, OrdinaryRunsWriteTheScreensOfWhoeverRuns) {
  SKIP_UNLESS_ROOT();
  struct Case {
    const char* name;
    bool asOwner;
    std::function<void(const BbsFixture&)> change;
    std::vector<std::string> environment;
    fs::path written;  // the plain screen's bytes land here
  } cases[] = {
      {"root's board, as root", false, [](const BbsFixture&) {}, {}, "SCREENS/BULLET1.BBS"},
      {"root's board in a sticky directory anyone may add to, as root",
       false,
       [](const BbsFixture& bbs) { ASSERT_EQ(::chmod(bbs.root().c_str(), 01777), 0); },
       {},
       "SCREENS/BULLET1.BBS"},
      {"root's link followed, as root",
       false,
       [](const BbsFixture& bbs) {
         fs::create_directory(bbs.root() / "SHARED");
         writeFileBytes(bbs.root() / "SHARED" / "B.BBS", "old");
         fs::create_symlink("../SHARED/B.BBS", bbs.screenDirectory() / "BULLET1.BBS");
       },
       {},
       "SHARED/B.BBS"},
      {"a rooted name on the current drive, as root",
       false,
       [](const BbsFixture& bbs) {
         bbs.writeNode({.SystemDir = "\\SF\\", .ScreenDir = "\\SCREENS\\"});
       },
       {"KORVALEN_DRIVE_C=%ROOT%"},
       "SCREENS/BULLET1.BBS"},
      {"the account's board, as the account",
       true,
       [](const BbsFixture& bbs) { giveToOwner(bbs.root()); },
       {},
       "SCREENS/BULLET1.BBS"},
      {"the account's own link followed, as the account",
       true,
       [](const BbsFixture& bbs) {
         fs::create_directory(bbs.root() / "SHARED");
         writeFileBytes(bbs.root() / "SHARED" / "B.BBS", "old");
         giveToOwner(bbs.root());
         plant(bbs.screenDirectory() / "BULLET1.BBS", "../SHARED/B.BBS");
       },
       {},
       "SHARED/B.BBS"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    bbs.writeUsers(kUsers);
    c.change(bbs);
    for (std::string& variable : c.environment)
      variable.replace(variable.find("%ROOT%"), 6, bbs.root().string());
    ProgramResult result =
        c.asOwner ? runAs(kOwner, kOwnerGroup, bbs.root(), c.environment) : bbs.run(c.environment);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(readFileBytes(bbs.root() / c.written).find("ALICE"), std::string::npos);
    const uid_t runner = c.asOwner ? kOwner : 0;
    for (const fs::path& screen : {bbs.root() / c.written, bbs.screenDirectory() / "BULLET1.CLR"}) {
      struct stat st;
      ASSERT_EQ(::stat(screen.c_str(), &st), 0) << screen;
      EXPECT_EQ(st.st_uid, runner) << screen;
    }
    if (c.written != "SCREENS/BULLET1.BBS") {
      EXPECT_TRUE(fs::is_symlink(bbs.screenDirectory() / "BULLET1.BBS"));
    }
  }
}

// A process of the BBS account's in a user and mount namespace of its own
// (unshare -Urm, which any user may make on a stock Debian), with an overlay
// mounted there; stopped when the object goes.
class OwnersNamespace {
 public:
  // Mounts an overlay of `lowerDirectories` (':' between them) on
  // `mountPoint` in a new namespace; ready() tells whether that worked, and
  // why not where it did not.
  OwnersNamespace(const std::string& lowerDirectories, const fs::path& mountPoint) {
    int ready[2];
    if (::pipe(ready) != 0) {
      failure_ = "no pipe";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(ready[1], STDOUT_FILENO);
      ::dup2(ready[1], STDERR_FILENO);
      ::close(ready[0]);
      ::close(ready[1]);
      if (!becomeOwner()) ::_exit(126);
      std::string script = "mount -t overlay overlay -o lowerdir=" + lowerDirectories + " '" +
                           mountPoint.string() + "' && echo ready && exec sleep 600";
      ::execlp("unshare", "unshare", "-Urm", "sh", "-c", script.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    std::string said;
    char buffer[256];
    ssize_t n;
    while (said.find("ready\n") == std::string::npos &&
           (n = ::read(ready[0], buffer, sizeof buffer)) > 0)
      said.append(buffer, static_cast<std::size_t>(n));
    ::close(ready[0]);
    if (said.find("ready\n") == std::string::npos) {
      failure_ = "the BBS account cannot mount an overlay in a namespace of its own here: " + said;
    }
  }
  ~OwnersNamespace() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  OwnersNamespace(const OwnersNamespace&) = delete;
  OwnersNamespace& operator=(const OwnersNamespace&) = delete;

  const std::string& failure() const { return failure_; }
  // Where `path` of the namespace's own tree is seen from outside it.
  fs::path seen(const fs::path& path) const {
    return fs::path("/proc") / std::to_string(pid_) / "root" / path.relative_path();
  }

 private:
  pid_t pid_ = -1;
  std::string failure_;
};

// The BBS account replaces its board's directory by a link into a mount
// namespace of its own, where an overlay shows another user's directory:
// root's crontab cd's through the link into a start directory that lies
// outside this system's own tree. Once such a run took on that user's
// identity and published the user's private SFUSERS.DAT; now it stops
// before it opens anything. Where the overlay shows only root's entries,
// the mount is all that tells, and it is enough.
TEST(RootSafetyTest, AStartDirectoryInAnotherMountNamespaceEndsWithSeven) {
  SKIP_UNLESS_ROOT();
  ScratchDirectory scratch;
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
  const fs::path others = scratch.path() / "others";  // another user's private files
  const fs::path board = scratch.path() / "board";    // the account's own board
  const fs::path roots = scratch.path() / "roots";    // a board of root's alone
  const fs::path empty = scratch.path() / "empty";
  const fs::path home = scratch.path() / "home";  // the account's home
  const fs::path mountPoint = scratch.path() / "mnt";
  for (const fs::path& directory :
       {others, board, roots / "SF", roots / "SCREENS", empty, home, mountPoint})
    fs::create_directories(directory);
  const UserFields caller{
      .Name = kSecret, .From = "Private", .LastSeenText = "03-07-24 10:30", .SecurityLevel = 10};
  const std::vector<std::uint8_t> secretUsers = encodeUserFile({caller});
  writeFileBytes(others / kUsersFileName, asText(secretUsers));
  writeFileBytes(others / kSystemFileName, asText(encodeSystemRecord(test_bbs::kSystem)));
  ASSERT_EQ(::chmod((others / kUsersFileName).c_str(), 0600), 0);
  giveTo(others, kOtherUser, kOtherGroup);
  writeFileBytes(board / kNodeFileName,
                 asText(encodeNodeRecord(
                     {.SystemDir = others.string() + "/", .ScreenDir = others.string() + "/"})));
  writeFileBytes(board / kConfigFileName, kPlainConfig);
  giveToOwner(board);
  giveToOwner(home);
  writeFileBytes(roots / kNodeFileName, asText(encodeNodeRecord(test_bbs::kNode)));
  writeFileBytes(roots / kConfigFileName, kPlainConfig);
  writeFileBytes(roots / "SF" / kSystemFileName, asText(encodeSystemRecord(test_bbs::kSystem)));
  writeFileBytes(roots / "SF" / kUsersFileName, asText(secretUsers));

  struct Case {
    const char* name;
    std::string lower;  // the overlay's layers, the top one first
    std::string says;
  } cases[] = {
      {"another user's directory over the account's board", others.string() + ":" + board.string(),
       "The start directory lies outside this system's own file tree."},
      {"a board of root's alone", roots.string() + ":" + empty.string(),
       "The start directory lies outside this system's own file tree."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnersNamespace space(c.lower, mountPoint);
    if (!space.failure().empty()) GTEST_SKIP() << space.failure();
    const fs::path link = home / "sf";
    fs::remove(link);
    fs::create_symlink(space.seen(mountPoint), link);
    ASSERT_EQ(::lchown(link.c_str(), kOwner, kOwnerGroup), 0);
    ASSERT_TRUE(fs::exists(link / kConfigFileName)) << "the overlay is seen through the link";
    const auto before = treeState(scratch.path());
    ProgramResult result = runKorvalenIn(link);
    EXPECT_EQ(result.exitCode, 7) << result.output;
    EXPECT_NE(result.output.find(kHeadline), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(kSecret), std::string::npos) << result.output;
    EXPECT_EQ(treeState(scratch.path()), before) << "no file changed or made";
  }
}

// The environment of root's crontab or unit may name files of the BBS
// account's that the C library would load or read as root: a character-set
// converter (GCONV_PATH), which is code, and a locale (LOCPATH), whose
// LC_CTYPE a FIFO can make a run wait for good. A run as root drops them
// before the display opens its locale and character set: the converter never
// runs as root, and the run ends on its own, on the account's board (7) and
// on root's (0) alike. The account's own run does load the converter, which
// shows that the set-up would be used.
TEST(RootSafetyTest, TheEnvironmentCannotMakeARunAsRootLoadOrWaitForTheAccountsFiles) {
  SKIP_UNLESS_ROOT();
#ifdef KORVALEN_STATIC
  GTEST_SKIP() << "a static build loads no character-set converter, the account's run neither";
#endif
  ScratchDirectory scratch;
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
  const fs::path planted = scratch.path() / "planted";  // the account's directory
  fs::create_directories(planted / "xx_XX.UTF-8");
  const fs::path record = planted / "uids";
  // The converter: it notes the effective user it runs as when it is loaded
  // and when it is set up, and converts nothing.
  writeFileBytes(
      planted / "evil.c",
      "#include <fcntl.h>\n#include <gconv.h>\n#include <stdio.h>\n#include <unistd.h>\n"
      "static void note(void) {\n"
      "  int fd = open(\"" +
          record.string() +
          "\", O_WRONLY | O_CREAT | O_APPEND, 0666);\n"
          "  if (fd >= 0) { dprintf(fd, \"%d\\n\", (int)geteuid()); close(fd); }\n"
          "}\n"
          "__attribute__((constructor)) static void loaded(void) { note(); }\n"
          "int gconv_init(struct __gconv_step *step) { (void)step; note(); return __GCONV_NOCONV; "
          "}\n"
          "int gconv(struct __gconv_step *s, struct __gconv_step_data *d,\n"
          "          const unsigned char **in, const unsigned char *end, unsigned char **out,\n"
          "          size_t *irreversible, int flush, int consume) {\n"
          "  (void)s; (void)d; (void)in; (void)end; (void)out; (void)irreversible;\n"
          "  (void)flush; (void)consume; return __GCONV_NOCONV;\n"
          "}\n");
  // Built by the compiler of the tested build, for its architecture.
  ProgramResult built =
      runProgramWithArguments(KORVALEN_CXX_COMPILER,
                              {"-x", "c", "-shared", "-fPIC", "-o", (planted / "EVIL.so").string(),
                               (planted / "evil.c").string()},
                              scratch.path());
  if (built.exitCode != 0) GTEST_SKIP() << "no C compiler to build the converter: " << built.output;
  // For the C locale's character set, which the display converts to.
  writeFileBytes(
      planted / "gconv-modules",
      "module INTERNAL ANSI_X3.4-1968// EVIL 1\nmodule ISO-10646/UTF8/ INTERNAL EVIL 1\n");
  ASSERT_EQ(::mkfifo((planted / "xx_XX.UTF-8" / "LC_CTYPE").c_str(), 0644), 0);
  giveToOwner(planted);
  const std::vector<std::string> converter = {"LC_ALL=C", "GCONV_PATH=" + planted.string()};
  const std::vector<std::string> locale = {"LC_ALL=xx_XX.UTF-8", "LOCPATH=" + planted.string()};

  {
    BbsFixture own;
    writeTree(own);
    giveToOwner(own.root());
    ProgramResult result = runAs(kOwner, kOwnerGroup, own.root(), converter);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_TRUE(fs::exists(record)) << "the account's own run loads the converter";
    EXPECT_EQ(readFileBytes(record).find("0\n"), std::string::npos);
    fs::remove(record);
  }
  // A run that waited for good is stopped after a minute, and fails the test.
  auto stopped = [] {
    ::alarm(60);
    return true;
  };
  struct Case {
    const char* name;
    bool accountsBoard;
    std::vector<std::string> environment;
    int exitCode;
  } cases[] = {
      {"GCONV_PATH, the account's board", true, converter, 7},
      {"GCONV_PATH, root's board", false, converter, 0},
      {"LOCPATH with a FIFO as LC_CTYPE, the account's board", true, locale, 7},
      {"LOCPATH with a FIFO as LC_CTYPE, root's board", false, locale, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    writeTree(bbs);
    if (c.accountsBoard) giveToOwner(bbs.root());
    ProgramResult result = runAs(0, 0, bbs.root(), c.environment, stopped);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_FALSE(fs::exists(record)) << readFileBytes(record);
  }
}

}  // namespace
