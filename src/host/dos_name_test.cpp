#include "host/dos_name.h"

#include <gtest/gtest.h>

#include <map>

#include "host/error_number.h"
#include "util/bounded_text.h"

namespace {

// A made-up host tree: directory -> entries, in name order.
const std::map<std::string, std::vector<std::string>> kTree = {
    {".", {"KORVALEN.CFG", "SFNODE.DAT", "sf"}},
    {"sf", {"sfsystem.dat", "sfusers.dat"}},
    {"/bbs/c", {"SF", "SPITFIRE"}},
    {"/bbs/c/SF", {"SCREENS", "SFSYSTEM.DAT", "SFUSERS.DAT", "Sfusers.dat"}},
    {"/bbs/c/SF/SCREENS", {"bullet1.bbs"}},
    {"/bbs/c/SPITFIRE", {"BBSDATA"}},
    {"/bbs/c/SPITFIRE/BBSDATA", {"SYSTEM1"}},
    {"/bbs/c/SPITFIRE/BBSDATA/SYSTEM1", {"SFSYSTEM.DAT"}},
    {"/", {"srv"}},
    {"/srv", {"Bbs"}},
    {"/srv/Bbs", {"SFNODE.DAT"}},
};

std::vector<std::string> listTree(const std::string& directory) {
  auto it = kTree.find(directory);
  return it == kTree.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> drives(char letter) {
  if (letter == 'C') return "/bbs/c";
  if (letter == 'E') return "/bbs/c/";  // a trailing slash changes nothing
  return std::nullopt;
}

std::string cutJoin(std::string_view directory, std::string_view file) {
  BoundedText<40> joined(directory);
  joined.append(file);
  return std::string(joined.view());
}

TEST(DosNameTest, ResolvesNamesAsDosWould) {
  struct Case {
    std::string name;
    std::string path;
  } cases[] = {
      {"SFNODE.DAT", "SFNODE.DAT"},
      {"sfnode.dat", "SFNODE.DAT"},
      {"SF\\SFUSERS.DAT", "sf/sfusers.dat"},
      {"sf/SfUsers.Dat", "sf/sfusers.dat"},
      {"C:\\SF\\SFSYSTEM.DAT", "/bbs/c/SF/SFSYSTEM.DAT"},
      {"c:\\sf\\sfsystem.dat", "/bbs/c/SF/SFSYSTEM.DAT"},
      {"C:SF\\SFSYSTEM.DAT", "/bbs/c/SF/SFSYSTEM.DAT"},
      {"E:\\SF\\SFSYSTEM.DAT", "/bbs/c/SF/SFSYSTEM.DAT"},
      {"C:\\SF\\\\SFSYSTEM.DAT", "/bbs/c/SF/SFSYSTEM.DAT"},
      // The exact name wins; otherwise the first case-blind match in name order.
      {"C:\\SF\\Sfusers.dat", "/bbs/c/SF/Sfusers.dat"},
      {"C:\\SF\\sfusers.dat", "/bbs/c/SF/SFUSERS.DAT"},
      // A screen file yet to be made keeps its name, in the matched directory.
      {"C:\\SF\\screens\\BULLET1.CLR", "/bbs/c/SF/SCREENS/BULLET1.CLR"},
      {"C:\\SF\\SCREENS\\BULLET1.BBS", "/bbs/c/SF/SCREENS/bullet1.bbs"},
      // 'C:\SF' without its backslash joins into a name beside the directory.
      {"C:\\SFSFSYSTEM.DAT", "/bbs/c/SFSFSYSTEM.DAT"},
      {"C:\\NOWHERE\\SFUSERS.DAT", "/bbs/c/NOWHERE/SFUSERS.DAT"},
      {"/srv/bbs/sfnode.dat", "/srv/Bbs/SFNODE.DAT"},
      {"\\srv\\Bbs\\SFNODE.DAT", "/srv/Bbs/SFNODE.DAT"},
      {"..\\SF\\SFUSERS.DAT", "../SF/SFUSERS.DAT"},
      // A join cut at 40 characters is resolved as cut.
      {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\", "SFSYSTEM.DAT"),
       "/bbs/c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
      {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\", "SFSYSTEM.DATA.OLD"),
       "/bbs/c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
      {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM12\\", "SFSYSTEM.DAT"),
       "/bbs/c/SPITFIRE/BBSDATA/SYSTEM12/SFSYSTEM.DA"},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(resolveDosName(c.name, drives, listTree, &path), 0) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}

TEST(DosNameTest, UnmappedDriveIsNotFound) {
  for (std::string_view name : {"D:\\SF\\SFUSERS.DAT", "z:SFNODE.DAT", "A:"}) {
    std::string path = "untouched";
    EXPECT_EQ(resolveDosName(name, drives, listTree, &path), error_number::kPathNotFound) << name;
    EXPECT_EQ(path, "untouched");
  }
  std::string path;
  EXPECT_EQ(resolveDosName("C:\\SF\\SFUSERS.DAT", DriveLookup(), listTree, &path),
            error_number::kPathNotFound);
}

// The BBS files name the screen directory, and a program on the emulated
// drive can rewrite them: a name on a drive must not reach the host above it.
TEST(DosNameTest, NothingLiesAboveADrivesRoot) {
  for (std::string_view name :
       {"C:\\..\\etc\\BULLET1.BBS", "C:\\SF\\..\\..\\X", "C:..", "c:\\.\\.."}) {
    std::string path = "untouched";
    EXPECT_EQ(resolveDosName(name, drives, listTree, &path), error_number::kPathNotFound) << name;
    EXPECT_EQ(path, "untouched");
  }
  struct Case {
    std::string_view name;
    std::string_view path;
  } cases[] = {
      {"C:\\SF\\..\\SPITFIRE\\BBSDATA\\", "/bbs/c/SPITFIRE/BBSDATA"},
      {"C:\\SF\\.\\SCREENS\\..\\SFUSERS.DAT", "/bbs/c/SF/SFUSERS.DAT"},
      {"C:\\SF\\..", "/bbs/c"},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(resolveDosName(c.name, drives, listTree, &path), 0) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}

// Cut at its NUL, 'SF\SFUSERS.DAT<NUL>.BBS' would be the users file itself.
TEST(DosNameTest, NameWithANulIsNotFound) {
  using namespace std::string_literals;
  for (const std::string& name :
       {"SF\\SFUSERS.DAT\0.BBS"s, "\0"s, "C:\\SF\\\0X"s, "SFNODE.DAT\0"s}) {
    std::string path = "untouched";
    EXPECT_EQ(resolveDosName(name, drives, listTree, &path), error_number::kPathNotFound);
    EXPECT_EQ(path, "untouched");
  }
}

TEST(DosNameTest, DrivesComeFromTheirVariables) {
  std::map<std::string, std::string> environment = {
      {"KORVALEN_DRIVE_C", "/home/dos/c"}, {"KORVALEN_DRIVE_D", ""}, {"DRIVE_E", "/e"}};
  DriveLookup lookup = drivesFromEnvironment([&](const char* name) -> const char* {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(lookup('C'), std::optional<std::string>("/home/dos/c"));
  EXPECT_EQ(lookup('D'), std::nullopt);  // set but empty
  EXPECT_EQ(lookup('E'), std::nullopt);
  std::string path;
  EXPECT_EQ(resolveDosName("c:\\x", lookup, listTree, &path), 0);
  EXPECT_EQ(path, "/home/dos/c/x");
}

}  // namespace
