// The real korvalen.exe on Windows as a sysop meets it: a screen another
// program has open, names beyond ASCII on the command line, in the
// environment and in the BBS files, names Windows keeps for its devices,
// drives given in another form of the same folder, deep folders, and the
// batch files and consoles that start it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/wide_text-win32.h"
#include "testing/bbs_fixture.h"
#include "testing/test.h"

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The board maker built beside korvalen.exe.
std::string exampleBinary() {
  return utf8(fs::path(korvalenBinary()).parent_path() / "korvalen-example.exe");
}

// Every way a reader may share the screen it holds open: each keeps the
// screen from being replaced, since Windows renames nothing over an open file.
struct Sharing {
  const char* name;
  DWORD share;
};

class HeldScreen : public testing::TestWithParam<Sharing> {};

// The start-up check waits for the reader, then ends the run with exit 3 and
// a message that says the screen is in use; nothing is changed.
TEST_P(HeldScreen, EndsTheRunAtTheStartUpCheckSayingSo) {
  BbsFixture bbs;
  ProgramResult first = bbs.run();
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto before = bbs.snapshot();
  HANDLE reader = CreateFileW((bbs.screenDirectory() / "BULLET1.BBS").c_str(), GENERIC_READ,
                              GetParam().share, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
  ProgramResult held = bbs.run();
  CloseHandle(reader);
  EXPECT_EQ(held.exitCode, 3) << held.output;
  EXPECT_EQ(screenRow(held, 16),
            "Could NOT replace the ASCII screen file: another program has it open.")
      << held.output;
  EXPECT_EQ(screenRow(held, 17),
            "Korvalen waited; run it again once that program has closed the file.");
  EXPECT_EQ(bbs.snapshot(), before);
  EXPECT_EQ(directoryNames(bbs.screenDirectory()),
            (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, HeldScreen,
    testing::Values(Sharing{"Nothing", 0}, Sharing{"Read", FILE_SHARE_READ},
                    Sharing{"ReadAndDelete", FILE_SHARE_READ | FILE_SHARE_DELETE},
                    Sharing{"ReadAndWrite", FILE_SHARE_READ | FILE_SHARE_WRITE},
                    Sharing{"ReadWriteAndDelete",
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}),
    [](const auto& param) { return std::string(param.param.name); });

// Names that the ANSI code page of a Western Windows has no room for (its
// own accented letters come through it, the others do not) reach the run
// whole, from the command line and from the environment.
const char8_t* const kNamesBeyondAscii[] = {u8"café.json", u8"Ωμέγα Жук.json"};

TEST(NamesBeyondAscii, ReachTheJsonFileFromTheCommandLine) {
  for (const char8_t* name : kNamesBeyondAscii) {
    BbsFixture bbs;
    std::string argument = utf8(name);
    SCOPED_TRACE(argument);
    ProgramResult result =
        runProgramWithArguments(korvalenBinary(), {"--json", argument}, bbs.root());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::is_regular_file(bbs.root() / fs::path(name)));
  }
}

// The example board written into a folder of such a name, and run there with
// KORVALEN_DRIVE_C naming it.
TEST(NamesBeyondAscii, ReachTheDriveFolderAndTheExampleMaker) {
  ScratchDirectory scratch;
  fs::path drive = scratch.path() / fs::path(u8"Диск Ωμέγα é");
  ProgramResult made = runProgramWithArguments(exampleBinary(), {utf8(drive)}, scratch.path());
  ASSERT_EQ(made.exitCode, 0) << made.output;
  ASSERT_TRUE(fs::is_regular_file(drive / "SF" / "SFNODE.DAT"));
  ProgramResult run = runProgramWithArguments(korvalenBinary(), {}, drive / "SF",
                                              {"KORVALEN_DRIVE_C=" + utf8(drive)});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(directoryNames(drive / "SF" / "text").size(), 2u);
}

// A screen name beyond ASCII in KORVALEN.CFG is code page 437 text, as the
// board under DOS wrote it: 0x90 is 'É'.
TEST(NamesBeyondAscii, NameTheScreensInCodePage437) {
  BbsFixture bbs;
  bbs.writeConfig("CAF\x90\r\nCAF\x90\r\nN\r\n0\r\nN\r\nN\r\nN\r\nN\r\n");
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(directoryNames(bbs.screenDirectory()),
            (std::vector<std::string>{"CAFÉ.BBS", "CAFÉ.CLR"}));
}

// KORVALEN_DRIVE_C as the 8.3 short name of the folder the run starts in,
// or as its \\?\ path: that folder is drive C all the same, so the rooted
// names of SFNODE.DAT start there, as they do under the long name.
TEST(CurrentDrive, IsTheDriveWhoseFolderHoldsTheStartInAnyFormOfItsPath) {
  BbsFixture bbs;
  bbs.writeNode({.SystemDir = "\\SF\\", .ScreenDir = "\\SCREENS\\"});
  std::wstring shortName(32768, L'\0');
  shortName.resize(GetShortPathNameW(bbs.root().c_str(), shortName.data(), 32768));
  ASSERT_NE(fs::path(shortName), bbs.root()) << "no short name to try";
  for (const fs::path& drive :
       {bbs.root(), fs::path(shortName), fs::path(L"\\\\?\\" + bbs.root().wstring())}) {
    SCOPED_TRACE(utf8(drive));
    ProgramResult result = bbs.run({"KORVALEN_DRIVE_C=" + utf8(drive)});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(directoryNames(bbs.screenDirectory()),
              (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
  }
}

// --json takes a Windows path in its long form too, whose folders are
// looked at from its root ("\\?\C:\"), not from "\\?".
TEST(JsonPath, TakesTheLongForm) {
  BbsFixture bbs;
  std::wstring path = L"\\\\?\\" + (bbs.root() / "callers.json").wstring();
  ProgramResult result =
      runProgramWithArguments(korvalenBinary(), {"--json", utf8(fs::path(path))}, bbs.root());
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(fs::is_regular_file(bbs.root() / "callers.json"));
}

// korvalen.exe carries a manifest that lets Windows take its paths past
// MAX_PATH (where LongPathsEnabled is set) and runs it as whoever starts it.
TEST(LongPaths, TheProgramsManifestAsksForThem) {
  std::wstring binary;
  ASSERT_TRUE(widen(korvalenBinary(), &binary));
  HMODULE program = LoadLibraryExW(binary.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr) << GetLastError();
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest";
  HGLOBAL loaded = LoadResource(program, found);
  std::string manifest(static_cast<const char*>(LockResource(loaded)),
                       SizeofResource(program, found));
  FreeLibrary(program);
  EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
}

// The names in a folder of any depth, sorted (the C runtime's own folder
// listing, under std::filesystem, stops at MAX_PATH).
std::vector<std::string> longFolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((L"\\\\?\\" + folder.wstring() + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A board whose folders lie deeper than MAX_PATH: the drive's folder, the
// BBS files and screens in it and the --json file all past 260 characters.
TEST(LongPaths, ADeepBoardRunsAsAShallowOne) {
  BbsFixture bbs;
  fs::path drive = bbs.root();
  while (drive.wstring().size() < 300)
    drive /= "a-folder-deep-in-the-drive";
  fs::create_directories(drive);
  fs::rename(bbs.systemDirectory(), drive / "SF");
  fs::rename(bbs.screenDirectory(), drive / "SCREENS");
  bbs.writeNode({.SystemDir = "D:\\SF\\", .ScreenDir = "D:\\SCREENS\\"});
  fs::path json = drive / "callers.json";
  ASSERT_GT(json.wstring().size(), 300u);
  ProgramResult result = runProgramWithArguments(korvalenBinary(), {"--json", utf8(json)},
                                                 bbs.root(), {"KORVALEN_DRIVE_D=" + utf8(drive)});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(longFolderNames(drive / "SCREENS"),
            (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
  EXPECT_TRUE(fs::is_regular_file(json));
}

// --help gives the Windows form of a drive's folder, not a Linux one.
TEST(WindowsForms, TheUsageNamesADriveAsAWindowsFolder) {
  ScratchDirectory empty;
  ProgramResult help = runProgramWithArguments(korvalenBinary(), {"--help"}, empty.path());
  EXPECT_NE(help.output.find("KORVALEN_DRIVE_C=D:\\DOSBOX\\C"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.find("/home/"), std::string::npos) << help.output;
}

// The line the example maker prints runs as it stands in cmd, from a batch
// file, with spaces in the board's folder; only "korvalen" is given as the
// program built here.
TEST(WindowsForms, TheExampleMakersLineRunsInCmd) {
  ScratchDirectory scratch;
  fs::path drive = scratch.path() / "my example board";
  ProgramResult made = runProgramWithArguments(exampleBinary(), {utf8(drive)}, scratch.path());
  ASSERT_EQ(made.exitCode, 0) << made.output;
  std::string printed = screenRow(made, 2);
  ASSERT_TRUE(printed.starts_with("  cd /d \"")) << printed;
  ASSERT_TRUE(printed.ends_with(" && korvalen")) << printed;
  std::string line = printed.substr(2, printed.size() - 2 - std::string("korvalen").size()) + "\"" +
                     korvalenBinary() + "\"";
  writeFileBytes(scratch.path() / "run.cmd", "@echo off\r\n" + line + "\r\n");
  ProgramResult run =
      runCommandLine(L"cmd /c " + (scratch.path() / "run.cmd").wstring(), scratch.path());
  EXPECT_EQ(run.exitCode, 0) << line << "\n" << run.output;
  EXPECT_EQ(directoryNames(drive / "SF" / "text"),
            (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
}

// The command README gives Task Scheduler (schtasks /TR "cmd /c \"...\""),
// as cmd gets it, with a space in every path: it runs korvalen in the BBS
// folder with the drive set, appends the final screen to the log as the cron
// line does, and ends with korvalen's own exit code, so a failed run is seen.
TEST(WindowsForms, TheScheduledTasksLineRunsAndLogs) {
  BbsFixture bbs;
  ScratchDirectory scratch;
  fs::path drive = scratch.path() / "DOS BOX";
  fs::path program = scratch.path() / "Program Files" / "korvalen";
  fs::create_directories(program);
  fs::copy_file(korvalenBinary(), program / "korvalen.exe");
  bbs.writeNode({.SystemDir = "C:\\SPITFIRE\\SF\\", .ScreenDir = "C:\\SPITFIRE\\SCREENS\\"});
  // The board moves into the folder with spaces; its scratch folder then
  // finds nothing left to remove.
  fs::create_directories(drive);
  fs::rename(bbs.root(), drive / "SPITFIRE");
  fs::path log = scratch.path() / "DOS BOX" / "korvalen.log";
  std::wstring line = L"cmd /c \"cd /d \"" + (drive / "SPITFIRE").wstring() +
                      L"\" && set \"KORVALEN_DRIVE_C=" + drive.wstring() + L"\" && \"" +
                      (program / "korvalen.exe").wstring() + L"\" >>\"" + log.wstring() +
                      L"\" 2>&1\"";
  ProgramResult first = runCommandLine(line, scratch.path());
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(directoryNames(drive / "SPITFIRE" / "SCREENS"),
            (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
  std::string logged = readFileBytes(log);
  EXPECT_NE(logged.find("Spitfire KORVALENERS Program"), std::string::npos) << logged;
  EXPECT_NE(logged.find("\r\n"), std::string::npos);
  fs::remove(drive / "SPITFIRE" / "SF" / "SFUSERS.DAT");
  ProgramResult failed = runCommandLine(line, scratch.path());
  EXPECT_EQ(failed.exitCode, 1) << failed.output;
  EXPECT_GT(readFileBytes(log).size(), logged.size()) << "the second run's screen is appended";
}

}  // namespace
