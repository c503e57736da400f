#include "host/name_resolver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>

#include "files/error_number.h"
#include "testing/program_runner.h"
#include "testing/test.h"
#include "util/bounded_text.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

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
  DriveLookup drives(std::map<char, std::string> mapped) const {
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

// Where a resolved name lies, relative to the tree's root; or its error number.
std::string where(const NameResolver& resolver, std::string_view name, const fs::path& root) {
  ResolvedName resolved;
  if (int error = resolver.resolve(name, &resolved)) return "error " + std::to_string(error);
  char buffer[PATH_MAX];
  std::string link = "/proc/self/fd/" + std::to_string(resolved.directory.get());
  ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (n < 0) return "no directory";
  fs::path directory(std::string(buffer, static_cast<std::size_t>(n)));
  fs::path path = resolved.entry == "." ? directory : directory / resolved.entry;
  std::string relative = fs::relative(path, root).string();
  return resolved.file.isOpen() || resolved.entry == "." ? relative : relative + " (absent)";
}

std::string cutJoin(std::string_view directory, std::string_view file) {
  BoundedText<40> joined(directory);
  joined.append(file);
  return std::string(joined.view());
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

void expectAll(const NameResolver& resolver, const Tree& tree, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(where(resolver, c.name, tree.root()), c.where) << c.name;
  }
}

TEST(NameResolverTest, ResolvesNamesAsDosWould) {
  Tree tree;
  InDirectory in(tree.root() / "run");
  NameResolver resolver(
      tree.drives({{'C', (tree.root() / "c").string()}, {'E', (tree.root() / "c/").string()}}));
  expectAll(resolver, tree,
            {
                {"SFNODE.DAT", "run/SFNODE.DAT"},
                {"sfnode.dat", "run/SFNODE.DAT"},
                {"SF\\SFUSERS.DAT", "run/sf/sfusers.dat"},
                {"sf/SfUsers.Dat", "run/sf/sfusers.dat"},
                {"C:\\SF\\SFSYSTEM.DAT", "c/SF/SFSYSTEM.DAT"},
                {"c:\\sf\\sfsystem.dat", "c/SF/SFSYSTEM.DAT"},
                {"C:SF\\SFSYSTEM.DAT", "c/SF/SFSYSTEM.DAT"},
                {"E:\\SF\\SFSYSTEM.DAT", "c/SF/SFSYSTEM.DAT"},
                {"C:\\SF\\\\SFSYSTEM.DAT", "c/SF/SFSYSTEM.DAT"},
                // The exact name wins; otherwise the first case-blind match in name order.
                {"C:\\SF\\Sfusers.dat", "c/SF/Sfusers.dat"},
                {"C:\\SF\\sfusers.dat", "c/SF/SFUSERS.DAT"},
                // A screen file yet to be made keeps its name, in the matched directory.
                {"C:\\SF\\screens\\BULLET1.CLR", "c/SF/SCREENS/BULLET1.CLR (absent)"},
                {"C:\\SF\\SCREENS\\BULLET1.BBS", "c/SF/SCREENS/bullet1.bbs"},
                // 'C:\SF' without its backslash joins into a name beside the directory.
                {"C:\\SFSFSYSTEM.DAT", "c/SFSFSYSTEM.DAT (absent)"},
                {"C:\\NOWHERE\\SFUSERS.DAT", "error 3"},
                // Off every drive, a rooted name is a host path and '..' climbs on the host.
                {(tree.root() / "srv/bbs/sfnode.dat").string(), "srv/Bbs/SFNODE.DAT"},
                {dosStyle(tree.root() / "srv/Bbs/SFNODE.DAT"), "srv/Bbs/SFNODE.DAT"},
                {"..\\c\\SF\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
                // A join cut at 40 characters is resolved as cut.
                {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\", "SFSYSTEM.DAT"),
                 "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
                {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\", "SFSYSTEM.DATA.OLD"),
                 "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
                {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM12\\", "SFSYSTEM.DAT"), "error 3"},
                // Unmapped drives are not found.
                {"D:\\SF\\SFUSERS.DAT", "error 3"},
                {"z:SFNODE.DAT", "error 3"},
                {"A:", "error 3"},
            });
  NameResolver withoutDrives({});
  EXPECT_EQ(where(withoutDrives, "C:\\SF\\SFUSERS.DAT", tree.root()), "error 3");
}

// The BBS files name the screen directory, and a program on the emulated
// drive can rewrite them: a name on a drive must not reach the host above it.
TEST(NameResolverTest, NothingLiesAboveADrivesRoot) {
  Tree tree;
  InDirectory in(tree.root() / "run");
  NameResolver resolver(tree.drives({{'C', (tree.root() / "c").string()}}));
  expectAll(resolver, tree,
            {
                {"C:\\..\\run\\SFNODE.DAT", "error 3"},
                {"C:\\SF\\..\\..\\X", "error 3"},
                {"C:..", "error 3"},
                {"c:\\.\\..", "error 3"},
                {"C:\\SF\\..\\SPITFIRE\\BBSDATA\\", "c/SPITFIRE/BBSDATA"},
                {"C:\\SF\\.\\SCREENS\\..\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
                {"C:\\SF\\..", "c"},
            });
}

// Started inside a drive's directory, that drive is the current one: a
// rooted name is on it and '..' stops at its root. With drives inside
// drives, the innermost holding the start directory is current.
TEST(NameResolverTest, StartedOnADriveNamesStayOnIt) {
  Tree tree;
  {
    InDirectory in(tree.root() / "c/SF");
    NameResolver resolver(tree.drives({{'C', (tree.root() / "c").string()}}));
    expectAll(resolver, tree,
              {
                  {"\\SF\\SCREENS\\BULLET1.BBS", "c/SF/SCREENS/bullet1.bbs"},
                  {"SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
                  {"..\\SPITFIRE\\BBSDATA\\SYSTEM1\\SFSYSTEM.DAT",
                   "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
                  {"..\\..\\run\\SFNODE.DAT", "error 3"},
                  {"\\..\\run\\SFNODE.DAT", "error 3"},
                  {"\\srv\\Bbs\\SFNODE.DAT", "error 3"},
              });
  }
  InDirectory in(tree.root() / "c/SF/SCREENS");
  NameResolver resolver(
      tree.drives({{'C', (tree.root() / "c").string()}, {'D', (tree.root() / "c/SF").string()}}));
  expectAll(resolver, tree,
            {
                {"\\SCREENS\\BULLET1.BBS", "c/SF/SCREENS/bullet1.bbs"},
                {"..\\SFSYSTEM.DAT", "c/SF/SFSYSTEM.DAT"},
                {"..\\..\\SPITFIRE", "error 3"},
                {"C:\\SPITFIRE", "c/SPITFIRE"},
            });
}

// Links are followed when root (or the effective user) owns them, and make
// the name not found when anyone else does: on the way, at the end, inside
// another link's target. A drive's directory is taken as it is.
TEST(NameResolverTest, OnlyTrustedLinksAreFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "links owned by another user can only be made as root";
  Tree tree;
  tree.link("run/OWN", tree.root() / "c/SF", 0);
  tree.link("run/PLANTED", tree.root() / "c/SF", kNobody);
  tree.link("run/USERS.LNK", "../c/SF/SFUSERS.DAT", 0);
  tree.link("run/SECRET.LNK", "../c/SF/SFUSERS.DAT", kNobody);
  tree.link("evil", tree.root() / "c", kNobody);
  tree.link("run/VIA", tree.root() / "evil/SF", 0);
  tree.link("run/NOWHERE.LNK", "../c/SF/GONE.DAT", 0);
  tree.link("drive", tree.root() / "c", kNobody);
  InDirectory in(tree.root() / "run");
  NameResolver resolver(tree.drives({{'C', (tree.root() / "drive").string()}}));
  expectAll(resolver, tree,
            {
                {"OWN\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
                {"own\\screens\\bullet1.bbs", "c/SF/SCREENS/bullet1.bbs"},
                // A DOS '..' goes back to where the link was.
                {"OWN\\..\\SFNODE.DAT", "run/SFNODE.DAT"},
                {"PLANTED\\SFUSERS.DAT", "error 3"},
                {"USERS.LNK", "c/SF/SFUSERS.DAT"},
                {"SECRET.LNK", "error 2"},
                {"VIA\\SFUSERS.DAT", "error 3"},
                {"NOWHERE.LNK", "c/SF/GONE.DAT (absent)"},
                {"C:\\SF\\SFUSERS.DAT", "c/SF/SFUSERS.DAT"},
            });
  ResolvedName resolved;
  ASSERT_EQ(resolver.resolve("NOWHERE.LNK", &resolved), 0);
  EXPECT_TRUE(resolved.throughLink);
  ASSERT_EQ(resolver.resolve("SFNODE.DAT", &resolved), 0);
  EXPECT_FALSE(resolved.throughLink);
}

// As root, a link is followed only in root's own directory, and a file with
// more than one name is found only where its owner owns the directory: what
// anyone may hard-link into their own directory (a root-owned link, a file
// they cannot read) leads root nowhere.
TEST(NameResolverTest, RootFindsNoHardLinkPlantedInAnotherUsersDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "these rules are root's, and only root can set them up";
  Tree tree;
  const fs::path user = tree.root() / "run/user";
  fs::create_directories(user);
  writeFileBytes(user / "OWN.DAT", "the user's own");
  writeFileBytes(tree.root() / "run/KEPT.DAT", "root's");
  tree.link("run/USERS.LNK", "../c/SF/SFUSERS.DAT", 0);
  for (const auto& [target, at] : std::initializer_list<std::pair<const char*, const char*>>{
           {"run/USERS.LNK", "run/user/USERS.LNK"},
           {"c/SF/SFUSERS.DAT", "run/user/SFUSERS.DAT"},
           {"run/user/OWN.DAT", "run/user/SECOND.DAT"},
           {"run/KEPT.DAT", "run/ALSO.DAT"}}) {
    ASSERT_EQ(
        ::linkat(AT_FDCWD, (tree.root() / target).c_str(), AT_FDCWD, (tree.root() / at).c_str(), 0),
        0)
        << at;
  }
  ASSERT_EQ(::chown(user.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown((user / "OWN.DAT").c_str(), kNobody, kNobody), 0);
  InDirectory in(tree.root() / "run");
  NameResolver resolver({});
  expectAll(resolver, tree,
            {
                {"USERS.LNK", "c/SF/SFUSERS.DAT"},
                {"USER\\USERS.LNK", "error 2"},
                {"USER\\SFUSERS.DAT", "error 2"},
                // The owner's own file under two names, and root's in root's directory.
                {"USER\\SECOND.DAT", "run/user/SECOND.DAT"},
                {"ALSO.DAT", "run/ALSO.DAT"},
            });
}

// As root, an entry is taken only from its own owner's directory, or from a
// directory of root's that root alone may write: a file or directory moved
// into another user's directory, or into a directory of root's that others
// may write, keeps its owner and leads root nowhere. A screen there is
// still found for replacing, and marked.
TEST(NameResolverTest, RootTakesNoEntryMovedInByAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "these rules are root's, and only root can set them up";
  Tree tree;
  const fs::path user = tree.root() / "run/user";
  const fs::path shared = tree.root() / "run/shared";
  fs::create_directories(user / "ROOTS");
  fs::create_directories(shared);
  for (const fs::path& file :
       {user / "OWN.DAT", user / "MOVED.DAT", user / "ROOTS/X.DAT", shared / "ROOTS.DAT",
        shared / "OTHERS.DAT", tree.root() / "run/USERS.DAT"}) {
    writeFileBytes(file, "bytes");
  }
  for (const fs::path& entry :
       {user, user / "OWN.DAT", shared / "OTHERS.DAT", tree.root() / "run/USERS.DAT"}) {
    ASSERT_EQ(::chown(entry.c_str(), kNobody, kNobody), 0) << entry;
  }
  ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);
  InDirectory in(tree.root() / "run");
  NameResolver resolver({});
  expectAll(resolver, tree,
            {
                {"USER\\OWN.DAT", "run/user/OWN.DAT"},
                {"USER\\MOVED.DAT", "error 2"},
                {"USER\\ROOTS\\X.DAT", "error 3"},
                {"SHARED\\ROOTS.DAT", "run/shared/ROOTS.DAT"},
                {"SHARED\\OTHERS.DAT", "error 2"},
                // Another user's entry in root's directory that root alone may write.
                {"USERS.DAT", "run/USERS.DAT"},
                {"USER", "run/user"},
            });
  for (const char* name : {"USER\\MOVED.DAT", "SHARED\\OTHERS.DAT", "USER\\OWN.DAT"}) {
    SCOPED_TRACE(name);
    ResolvedName resolved;
    ASSERT_EQ(resolver.resolve(name, &resolved, NameUse::kReplacing), 0);
    EXPECT_TRUE(resolved.file.isOpen());
    EXPECT_EQ(resolved.placedByOther, std::string_view(name) != "USER\\OWN.DAT");
  }
}

}  // namespace
