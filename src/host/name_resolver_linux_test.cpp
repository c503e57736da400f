#include "host/name_resolver-linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/error_number.h"
#include "testing/child_answer-posix.h"
#include "testing/program_runner.h"
#include "testing/test.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr uid_t kUnknownUser = 4242;  // in no user database here

// A BBS tree copied from DOS in mixed case, beside the directory a run starts in:
//   run/      SFNODE.DAT, sf/sfusers.dat
//   c/        drive C: SF/ (SCREENS/bullet1.bbs, SFSYSTEM.DAT, SFUSERS.DAT,
//             Sfusers.dat), SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT
//   srv/Bbs/  SFNODE.DAT
class Tree {
 public:
  Tree() : root_(fs::canonical(scratch_.path())) {
    for (const char* directory :
         {"run/sf", "c/SF/SCREENS", "c/SPITFIRE/BBSDATA/SYSTEM1", "srv/Bbs"})
      fs::create_directories(root_ / directory);
    for (const char* file : {"run/SFNODE.DAT", "run/sf/sfusers.dat", "c/SF/SCREENS/bullet1.bbs",
                             "c/SF/SFSYSTEM.DAT", "c/SF/SFUSERS.DAT", "c/SF/Sfusers.dat",
                             "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT", "srv/Bbs/SFNODE.DAT"})
      writeFileBytes(root_ / file, file);
  }
  const fs::path& root() const { return root_; }
  DriveLookup drives(const std::map<char, std::string>& mapped) const {
    return [mapped](char letter) -> std::optional<std::string> {
      auto it = mapped.find(letter);
      if (it == mapped.end()) return std::nullopt;
      return it->second;
    };
  }
  // A link at `at` to `target`, owned by `owner`.
  void link(const std::string& at, const fs::path& target, uid_t owner) const {
    fs::create_symlink(target, root_ / at);
    ASSERT_EQ(::lchown((root_ / at).c_str(), owner, owner), 0);
  }

 private:
  ScratchDirectory scratch_;
  fs::path root_;
};

// Where a resolved name lies, relative to the tree's root; or its error
// number, or as root why it was refused.
std::string where(NameResolver& resolver, std::string_view name, const fs::path& root) {
  ResolvedName resolved;
  int error = resolver.resolve(name, &resolved);
  if (error == error_number::kRootRefused && resolver.refusal() != nullptr) {
    const RootRefusal& refusal = *resolver.refusal();
    std::string path = fs::path(refusal.path).lexically_relative(root).string();
    switch (refusal.reason) {
      case RootRefusal::Reason::kOwner:
        return "refused: " + path + " belongs to " + refusal.owner;
      case RootRefusal::Reason::kWritable:
        return "refused: others may write " + path;
      case RootRefusal::Reason::kOutside:
        return "refused: outside";
      case RootRefusal::Reason::kShared:
        return "refused: someone else's " + path + " in a shared directory";
      case RootRefusal::Reason::kSecondName:
        return "refused: " + path + " has a second name";
      case RootRefusal::Reason::kMount:
        return "refused: " + path + " is another's mount";
    }
  }
  if (error) return "error " + std::to_string(error);
  char buffer[PATH_MAX];
  std::string link = "/proc/self/fd/" + std::to_string(resolved.directory->get());
  ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (n < 0) return "no directory";
  fs::path directory(std::string(buffer, static_cast<std::size_t>(n)));
  fs::path path = resolved.entry == "." ? directory : directory / resolved.entry;
  std::string relative = fs::relative(path, root).string();
  return resolved.file.isOpen() || resolved.entry == "." ? relative : relative + " (absent)";
}

std::string dosStyle(const fs::path& path) {
  std::string text = path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

struct Case {
  std::string name;
  std::string where;
};

void expectAll(NameResolver& resolver, const Tree& tree, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(where(resolver, c.name, tree.root()), c.where) << c.name;
  }
}

// The walk's rows every host keeps are in host_files_test.cpp. Off every
// drive, a rooted name here is a host path, matched without regard to case
// as a DOS name is, and '..' climbs on the host.
TEST(NameResolverTest, OffEveryDriveARootedNameIsAHostPath) {
  Tree tree;
  InDirectory in(tree.root() / "run");
  NameResolver resolver(tree.drives({{'C', (tree.root() / "c").string()}}));
  expectAll(resolver, tree,
            {
                {(tree.root() / "srv/bbs/sfnode.dat").string(), "srv/Bbs/SFNODE.DAT"},
                {dosStyle(tree.root() / "srv/Bbs/SFNODE.DAT"), "srv/Bbs/SFNODE.DAT"},
                {"..\\c\\SF\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
            });
}

// As the BBS account, links are followed when the account itself or root
// owns them, and make the name not found when anyone else does: on the way,
// at the end, inside another link's target. A drive's directory is taken as
// it is. Resolved in a child that takes the account's ids; the test process
// stays root.
TEST(NameResolverTest, AsTheAccountOnlyItsOwnAndRootsLinksAreFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "links owned by other users can only be made as root";
  Tree tree;
  ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);
  tree.link("run/OWN", tree.root() / "c/SF", 0);
  tree.link("run/MINE", tree.root() / "c/SF", kNobody);
  tree.link("run/PLANTED", tree.root() / "c/SF", kUnknownUser);
  tree.link("run/USERS.LNK", "../c/SF/SFUSERS.DAT", 0);
  tree.link("run/SECRET.LNK", "../c/SF/SFUSERS.DAT", kUnknownUser);
  tree.link("evil", tree.root() / "c", kUnknownUser);
  tree.link("run/VIA", tree.root() / "evil/SF", 0);
  tree.link("run/NOWHERE.LNK", "../c/SF/GONE.DAT", 0);
  tree.link("drive", tree.root() / "c", kUnknownUser);
  const std::vector<Case> cases = {
      {"OWN\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
      {"own\\screens\\bullet1.bbs", "c/SF/SCREENS/bullet1.bbs"},
      {"MINE\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
      // A DOS '..' goes back to where the link was.
      {"OWN\\..\\SFNODE.DAT", "run/SFNODE.DAT"},
      {"PLANTED\\SFUSERS.DAT", "error 3"},
      {"USERS.LNK", "c/SF/SFUSERS.DAT"},
      {"SECRET.LNK", "error 2"},
      {"VIA\\SFUSERS.DAT", "error 3"},
      {"NOWHERE.LNK", "c/SF/GONE.DAT (absent)"},
      {"C:\\SF\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
  };
  std::optional<std::string> answer = answerFromChild(
      [&] {
        if (::chdir((tree.root() / "run").c_str()) != 0) return std::string("no start directory");
        NameResolver resolver(tree.drives({{'C', (tree.root() / "drive").string()}}));
        std::string text;
        for (const Case& c : cases)
          text += where(resolver, c.name, tree.root()) + "\n";
        ResolvedName resolved;
        text += resolver.resolve("NOWHERE.LNK", &resolved) == 0 && resolved.throughLink
                    ? "through\n"
                    : "-\n";
        text += resolver.resolve("SFNODE.DAT", &resolved) == 0 && !resolved.throughLink ? "plain\n"
                                                                                        : "-\n";
        return text;
      },
      ChildUser{kNobody, kNobody});
  ASSERT_TRUE(answer.has_value());
  const std::string& text = *answer;
  std::vector<std::string> got;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    got.push_back(text.substr(start, end - start));
  ASSERT_EQ(got.size(), cases.size() + 2) << text;
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(got[i], cases[i].where) << cases[i].name;
  EXPECT_EQ(got[cases.size()], "through");
  EXPECT_EQ(got[cases.size() + 1], "plain");
}

// As root, every entry a walk takes, on the way or at the end, is root's and
// writable by root alone, and is refused with its path and what is wrong
// otherwise; a name that is merely absent is no refusal. The one exception,
// a sticky directory others may write, takes root's entries with one name.
// A link is followed only when it is root's, its text under the same rule.
TEST(NameResolverTest, AsRootEveryEntryIsRootsAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "a run as root has this rule, and only root can set it up";
  Tree tree;
  const fs::path run = tree.root() / "run";
  for (const char* directory : {"user", "shared", "sticky/ROOTDIR"})
    fs::create_directories(run / directory);
  for (const char* file :
       {"user/OWN.DAT", "shared/ROOTS.DAT", "sticky/ROOTS.DAT", "sticky/OTHERS.DAT",
        "sticky/ROOTDIR/X.DAT", "NOBODYS.DAT", "UNKNOWN.DAT", "OPEN.DAT", "GROUP.DAT"})
    writeFileBytes(run / file, file);
  for (const char* entry : {"user", "user/OWN.DAT", "sticky/OTHERS.DAT", "NOBODYS.DAT"})
    ASSERT_EQ(::chown((run / entry).c_str(), kNobody, kNobody), 0) << entry;
  ASSERT_EQ(::chown((run / "UNKNOWN.DAT").c_str(), kUnknownUser, kUnknownUser), 0);
  ASSERT_EQ(::chmod((run / "shared").c_str(), 0775), 0);
  ASSERT_EQ(::chmod((run / "sticky").c_str(), 01777), 0);
  ASSERT_EQ(::chmod((run / "OPEN.DAT").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((run / "GROUP.DAT").c_str(), 0664), 0);
  // Root's own file, given a second name where anyone may add one.
  fs::create_hard_link(tree.root() / "c/SF/SFSYSTEM.DAT", run / "sticky/LINKED.DAT");
  tree.link("run/GOOD.LNK", "../c/SF/SFUSERS.DAT", 0);
  tree.link("run/ROOT.LNK", "user/OWN.DAT", 0);
  tree.link("run/NOBODY.LNK", "../c/SF/SFUSERS.DAT", kNobody);
  tree.link("run/sticky/ROOT.LNK", "ROOTS.DAT", 0);
  tree.link("run/sticky/NOBODY.LNK", "ROOTS.DAT", kNobody);
  // Root's good link with a second name, as anyone may give it one where
  // the kernel lets them hard-link what they do not own.
  tree.link("run/TWICE.LNK", "../c/SF/SFUSERS.DAT", 0);
  ASSERT_EQ(::link((run / "TWICE.LNK").c_str(), (run / "sticky/TWICE.LNK").c_str()), 0);
  InDirectory in(run);
  NameResolver resolver({});
  ASSERT_TRUE(resolver.asRoot());
  expectAll(resolver, tree,
            {
                {"SFNODE.DAT", "run/SFNODE.DAT"},
                {"NEW.BBS", "run/NEW.BBS (absent)"},
                {"GONE\\NEW.BBS", "error 3"},
                {"..\\c\\SF\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
                {"USER\\OWN.DAT", "refused: run/user belongs to nobody"},
                {"USER", "refused: run/user belongs to nobody"},
                {"NOBODYS.DAT", "refused: run/NOBODYS.DAT belongs to nobody"},
                {"UNKNOWN.DAT", "refused: run/UNKNOWN.DAT belongs to uid 4242"},
                {"OPEN.DAT", "refused: others may write run/OPEN.DAT"},
                {"GROUP.DAT", "refused: others may write run/GROUP.DAT"},
                {"SHARED\\ROOTS.DAT", "refused: others may write run/shared"},
                {"STICKY\\ROOTS.DAT", "run/sticky/ROOTS.DAT"},
                {"STICKY\\NEW.BBS", "run/sticky/NEW.BBS (absent)"},
                {"STICKY\\ROOTDIR\\X.DAT", "run/sticky/ROOTDIR/X.DAT"},
                {"STICKY\\OTHERS.DAT",
                 "refused: someone else's run/sticky/OTHERS.DAT in a shared directory"},
                {"STICKY\\LINKED.DAT", "refused: others may write run/sticky"},
                {"STICKY\\ROOT.LNK", "refused: others may write run/sticky"},
                {"STICKY\\NOBODY.LNK",
                 "refused: someone else's run/sticky/NOBODY.LNK in a shared directory"},
                {"GOOD.LNK", "c/SF/SFUSERS.DAT"},
                {"TWICE.LNK", "refused: run/TWICE.LNK has a second name"},
                {"ROOT.LNK", "refused: run/user belongs to nobody"},
                {"NOBODY.LNK", "refused: run/NOBODY.LNK belongs to nobody"},
            });
  // A host path meets the same rule.
  ResolvedName resolved;
  EXPECT_EQ(resolver.resolveHostPath("user/OWN.DAT", &resolved), error_number::kRootRefused);
  ASSERT_EQ(resolver.resolveHostPath("sticky/NEW.JSON", &resolved), 0);
  // Read from on the way, but never a directory a new file is made in.
  EXPECT_EQ(resolver.checkReceivingDirectory(resolved), error_number::kRootRefused);
  ASSERT_EQ(resolver.resolveHostPath("NEW.JSON", &resolved), 0);
  EXPECT_EQ(resolver.checkReceivingDirectory(resolved), 0);
  EXPECT_EQ(resolver.resolveHostPath("shared/", &resolved), error_number::kRootRefused);
}

// As root, the start directory with every directory above it, and each
// drive's directory with the directories on its way, are checked when the
// resolver is made: one that fails refuses every name after, on a drive or
// not, before any file is looked at. A drive that does not exist is no
// refusal: its names are not found.
TEST(NameResolverTest, AsRootTheStartDirectoryAndTheDrivesAreRootsAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "a run as root has this rule, and only root can set it up";
  Tree tree;
  for (const char* directory : {"n/run", "n/c", "g/run", "s/run", "s/c"})
    fs::create_directories(tree.root() / directory);
  for (const char* file : {"n/run/SFNODE.DAT", "g/run/SFNODE.DAT", "s/run/SFNODE.DAT"})
    writeFileBytes(tree.root() / file, file);
  ASSERT_EQ(::chown((tree.root() / "n").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod((tree.root() / "g").c_str(), 02775), 0);
  ASSERT_EQ(::chmod((tree.root() / "s").c_str(), 01777), 0);
  ASSERT_EQ(::chmod((tree.root() / "s/run").c_str(), 01777), 0);
  struct Start {
    const char* directory;
    std::map<char, std::string> drives;  // relative to the tree unless they start with '.'
    std::string sfnode;                  // what "SFNODE.DAT" comes to
  } starts[] = {
      {"n/run", {}, "refused: n belongs to nobody"},
      {"g/run", {}, "refused: others may write g"},
      {"s/run", {}, "s/run/SFNODE.DAT"},
      {"run", {{'C', "c"}}, "run/SFNODE.DAT"},
      {"run", {{'C', "missing"}}, "run/SFNODE.DAT"},
      {"run", {{'D', "n/c"}}, "refused: n belongs to nobody"},
      {"run", {{'D', "../n/c"}}, "refused: n belongs to nobody"},
      {"run", {{'C', "c"}, {'D', "g/run"}}, "refused: others may write g"},
      {"run", {{'S', "s/c"}}, "run/SFNODE.DAT"},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.directory +
                 (start.drives.empty() ? "" : " " + start.drives.begin()->second));
    std::map<char, std::string> drives;
    for (const auto& [letter, path] : start.drives)
      drives[letter] = path.starts_with('.') ? path : (tree.root() / path).string();
    InDirectory in(tree.root() / start.directory);
    NameResolver resolver(tree.drives(drives));
    EXPECT_EQ(where(resolver, "SFNODE.DAT", tree.root()), start.sfnode);
    if (start.sfnode.starts_with("refused")) {
      // Rooted names, drives and host paths alike.
      EXPECT_EQ(where(resolver, "\\", tree.root()), start.sfnode);
      EXPECT_EQ(where(resolver, "C:\\SF", tree.root()), start.sfnode);
      ResolvedName resolved;
      EXPECT_EQ(resolver.resolveHostPath("/", &resolved), error_number::kRootRefused);
    }
  }
}

// A resolver starts a name through the folders it walked last from the
// directory it found: folders whose names differ only in case stay apart,
// in whichever order they are named, and a name that matches neither
// exactly takes the one the listing finds first, as it did the first time.
TEST(NameResolverTest, AReusedFolderStaysApartByCase) {
  Tree tree;
  for (const char* file : {"twins/SF/NODE.DAT", "twins/sf/NODE.DAT", "twins/Data/USERS.DAT"}) {
    fs::create_directories((tree.root() / file).parent_path());
    writeFileBytes(tree.root() / file, file);
  }
  InDirectory in(tree.root() / "twins");
  NameResolver resolver(tree.drives({}));
  expectAll(resolver, tree,
            {
                {"SF\\NODE.DAT", "twins/SF/NODE.DAT"},
                {"sf\\NODE.DAT", "twins/sf/NODE.DAT"},
                {"sF\\NODE.DAT", "twins/SF/NODE.DAT"},
                {"SF\\..\\sf\\NODE.DAT", "twins/sf/NODE.DAT"},
                {"sf\\NODE.DAT", "twins/sf/NODE.DAT"},
                {"DATA\\USERS.DAT", "twins/Data/USERS.DAT"},
                {"data\\users.dat", "twins/Data/USERS.DAT"},
                {"DATA\\SFNODE.DAT", "twins/Data/SFNODE.DAT (absent)"},
            });
}

}  // namespace
