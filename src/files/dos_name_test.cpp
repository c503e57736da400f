/*
 * Pins down how DOS names are taken apart, matched and mapped to drives, using literal names, a
 * fixed entry list and a map in place of the process environment. No test needs a real directory
 * or variable.
 */
#include "files/dos_name.h"

#include <gtest/gtest.h>

#include <map>

#include "files/error_number.h"

namespace {

using Start = DosName::Start;

TEST(DosNameTest, TakesNamesApartAsDosWould) {
  struct Case {
    // The parsed components are views into this string, so it has to outlive the comparison; the
    // array keeps it alive for the whole loop.
    std::string name;
    Start start;
    char drive;
    std::vector<std::string_view> components;
  } cases[] = {
      {"SFNODE.DAT", Start::kCurrentDirectory, 0, {"SFNODE.DAT"}},
      {"SF\\SFUSERS.DAT", Start::kCurrentDirectory, 0, {"SF", "SFUSERS.DAT"}},
      {"sf/SfUsers.Dat", Start::kCurrentDirectory, 0, {"sf", "SfUsers.Dat"}},
      {"C:\\SF\\SFSYSTEM.DAT", Start::kDrive, 'C', {"SF", "SFSYSTEM.DAT"}},
      {"c:\\sf\\sfsystem.dat", Start::kDrive, 'C', {"sf", "sfsystem.dat"}},
      {"C:SF\\SFSYSTEM.DAT", Start::kDrive, 'C', {"SF", "SFSYSTEM.DAT"}},
      {"C:\\SF\\\\SFSYSTEM.DAT", Start::kDrive, 'C', {"SF", "SFSYSTEM.DAT"}},
      {"A:", Start::kDrive, 'A', {}},
      {"\\SF\\TEXT\\", Start::kRoot, 0, {"SF", "TEXT"}},
      {"/srv/bbs/sfnode.dat", Start::kRoot, 0, {"srv", "bbs", "sfnode.dat"}},
      {"..\\SF\\.\\SFUSERS.DAT", Start::kCurrentDirectory, 0, {"..", "SF", ".", "SFUSERS.DAT"}},
      {"1:\\X", Start::kCurrentDirectory, 0, {"1:", "X"}},
  };
  for (const Case& c : cases) {
    DosName parsed;
    ASSERT_EQ(parseDosName(c.name, &parsed), 0) << c.name;
    EXPECT_EQ(parsed.start, c.start) << c.name;
    EXPECT_EQ(parsed.drive, c.drive) << c.name;
    EXPECT_EQ(parsed.components, c.components) << c.name;
  }
}

// Cut at its NUL, 'SF\SFUSERS.DAT<NUL>.BBS' would be the users file itself.
TEST(DosNameTest, NameWithANulIsNotFound) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after an embedded NUL; a plain literal turned into a string would
  // stop there and lose the case under test.
  for (const std::string& name :
       {"SF\\SFUSERS.DAT\0.BBS"s, "\0"s, "C:\\SF\\\0X"s, "SFNODE.DAT\0"s}) {
    DosName parsed;
    EXPECT_EQ(parseDosName(name, &parsed), error_number::kPathNotFound);
  }
}

// The first entry in name order that differs only in case.
TEST(DosNameTest, CaseBlindMatchTakesTheFirstInNameOrder) {
  // Name order here is byte order, in which capitals come before small letters.
  const std::vector<std::string> entries = {"SFUSERS.DAT", "Sfusers.dat", "sfsystem.dat"};
  EXPECT_EQ(caseBlindMatch(entries, "sfusers.dat"), std::optional<std::string>("SFUSERS.DAT"));
  EXPECT_EQ(caseBlindMatch(entries, "SFSYSTEM.DAT"), std::optional<std::string>("sfsystem.dat"));
  EXPECT_EQ(caseBlindMatch(entries, "SFNODE.DAT"), std::nullopt);
  // A name one character short is no match: the lengths must agree too.
  EXPECT_EQ(caseBlindMatch(entries, "SFUSERS.DA"), std::nullopt);
}

TEST(DosNameTest, DrivesComeFromTheirVariables) {
  std::map<std::string, std::string> environment = {
      {"KORVALEN_DRIVE_C", "/home/dos/c"}, {"KORVALEN_DRIVE_D", ""}, {"DRIVE_E", "/e"}};
  // The lambda holds the map by reference and hands out pointers into its strings, so the map must
  // stay alive and unchanged while lookup is used.
  DriveLookup lookup = drivesFromEnvironment([&](const char* name) -> const char* {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(lookup('C'), std::optional<std::string>("/home/dos/c"));
  EXPECT_EQ(lookup('D'), std::nullopt);  // set but empty
  // DRIVE_E lacks the KORVALEN_ prefix, so it maps nothing.
  EXPECT_EQ(lookup('E'), std::nullopt);
}

}  // namespace
