// The real korvalen.exe on Windows as a sysop meets it: a screen another
// program has open, names beyond ASCII on the command line, in the
// environment and in the BBS files, names Windows keeps for its devices,
// drives given in another form of the same folder, deep folders, and the
// batch files and consoles that start it.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/wide_text-win32.h"
#include "run/build_info.h"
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

// A program that holds the screen open for its attributes alone, with full
// sharing (Explorer, an indexer, a backup agent), shows at no start-up check,
// yet Windows moves nothing over the screen while it is open: the move waits
// for it as for any hold, then ends the run with error 32, the old screen
// whole; once it lets go within the wait, the run ends as usual.
TEST(HeldScreen, AHandleForAttributesAloneIsWaitedForAtTheMove) {
  for (bool letGo : {false, true}) {
    SCOPED_TRACE(letGo ? "let go after 2 s" : "held throughout");
    BbsFixture bbs;
    ProgramResult first = bbs.run();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string before = readFileBytes(bbs.screenDirectory() / "BULLET1.BBS");
    HANDLE holder = CreateFileW(
        (bbs.screenDirectory() / "BULLET1.BBS").c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << GetLastError();
    std::thread release;
    if (letGo) {
      release = std::thread([holder] {
        Sleep(2000);
        CloseHandle(holder);
      });
    }
    ULONGLONG start = GetTickCount64();
    ProgramResult held = bbs.run();
    ULONGLONG took = GetTickCount64() - start;
    if (letGo) {
      release.join();
      EXPECT_EQ(held.exitCode, 0) << held.output;
      EXPECT_GE(took, 1500u);
    } else {
      CloseHandle(holder);
      EXPECT_EQ(held.exitCode, 32) << held.output;
      EXPECT_NE(held.output.find("Another program has the old screen open; it is kept as it was."),
                std::string::npos)
          << held.output;
      EXPECT_NE(held.output.find("Runtime error 32 at 0007:0003."), std::string::npos)
          << held.output;
      EXPECT_GE(took, 4500u);
      EXPECT_EQ(readFileBytes(bbs.screenDirectory() / "BULLET1.BBS"), before);
    }
    EXPECT_EQ(directoryNames(bbs.screenDirectory()),
              (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
  }
}

// The access list of `path` in the security descriptor language, "" when
// Windows gives none.
std::wstring accessList(const fs::path& path) {
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name = path.wstring();
  if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &access, nullptr, &descriptor) != ERROR_SUCCESS) {
    return L"";
  }
  wchar_t* text = nullptr;
  std::wstring result;
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    result = text;
    LocalFree(text);
  }
  LocalFree(descriptor);
  return result;
}

// A new screen takes the old one's access list, as on POSIX it keeps the
// old one's mode: one the sysop protected from the folder's stays so.
TEST(Replacement, TheNewScreenKeepsTheOldOnesAccessList) {
  BbsFixture bbs;
  ProgramResult first = bbs.run();
  ASSERT_EQ(first.exitCode, 0) << first.output;
  fs::path screen = bbs.screenDirectory() / "BULLET1.BBS";
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;FA;;;WD)(A;;FR;;;BU)", SDDL_REVISION_1, &wanted, nullptr));
  ASSERT_TRUE(SetFileSecurityW(screen.c_str(), DACL_SECURITY_INFORMATION, wanted));
  LocalFree(wanted);
  const std::wstring before = accessList(screen);
  ASSERT_NE(before, accessList(bbs.screenDirectory() / "BULLET1.CLR"));
  ProgramResult second = bbs.run();
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(narrow(accessList(screen)), narrow(before));
}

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
  EXPECT_NE(manifest.find(std::string("name=\"korvalen\" version=\"") + kVersionText + ".0\""),
            std::string::npos)
      << manifest;
}

// korvalen.exe as Windows loads it: mapped as an image, its DLLs not loaded.
class ProgramImage {
 public:
  ProgramImage() {
    std::wstring binary;
    widen(korvalenBinary(), &binary);
    module_ = LoadLibraryExW(binary.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  }
  ~ProgramImage() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  bool loaded() const { return module_ != nullptr; }
  const IMAGE_NT_HEADERS64& headers() const {
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module_);
    return *reinterpret_cast<const IMAGE_NT_HEADERS64*>(base() + dos->e_lfanew);
  }
  // The DLLs its import table names, in lower case.
  std::vector<std::string> importedDlls() const {
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& imports =
        headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base() + imports.VirtualAddress);
    for (; entry->Name != 0; ++entry) {
      std::string name(reinterpret_cast<const char*>(base() + entry->Name));
      for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      names.push_back(name);
    }
    return names;
  }
  // The fixed part of its version resource, or null.
  const VS_FIXEDFILEINFO* fixedVersion() const {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    if (found == nullptr) return nullptr;
    // VS_VERSIONINFO: three WORDs, L"VS_VERSION_INFO" and its end, padded
    // to 32 bits, then the fixed part.
    auto bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module_, found)));
    return reinterpret_cast<const VS_FIXEDFILEINFO*>(bytes + 40);
  }

 private:
  const std::uint8_t* base() const { return reinterpret_cast<const std::uint8_t*>(module_); }
  HMODULE module_ = nullptr;
};

// A console program that loads user32 (shell32 brings it, and gdi32) gets
// no console control call at logoff or shutdown: the run would leave its
// temporary and the console as they were then.
TEST(ProgramImage, ImportsNoDllThatKeepsLogoffFromTheHandler) {
  ProgramImage image;
  ASSERT_TRUE(image.loaded()) << GetLastError();
  std::vector<std::string> dlls = image.importedDlls();
  EXPECT_FALSE(dlls.empty());
  for (const char* unwanted : {"user32.dll", "gdi32.dll", "shell32.dll"})
    EXPECT_EQ(std::count(dlls.begin(), dlls.end(), unwanted), 0) << unwanted;
}

// GetTickCount64 and the console calls it makes need Windows Vista (6.0);
// the version resource gives the project's version.
TEST(ProgramImage, AsksForVistaAndCarriesItsVersion) {
  ProgramImage image;
  ASSERT_TRUE(image.loaded()) << GetLastError();
  EXPECT_EQ(image.headers().OptionalHeader.MajorSubsystemVersion, 6);
  EXPECT_EQ(image.headers().OptionalHeader.MinorSubsystemVersion, 0);
  const VS_FIXEDFILEINFO* version = image.fixedVersion();
  ASSERT_NE(version, nullptr) << "no version resource";
  ASSERT_EQ(version->dwSignature, 0xFEEF04BDu);
  std::string text = std::to_string(HIWORD(version->dwFileVersionMS)) + "." +
                     std::to_string(LOWORD(version->dwFileVersionMS)) + "." +
                     std::to_string(HIWORD(version->dwFileVersionLS));
  EXPECT_EQ(text, kVersionText);
  EXPECT_EQ(LOWORD(version->dwFileVersionLS), 0);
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

// A DOS folder name that ends in a dot ('SCREENS.', as DOS writes a name with
// an empty extension) is the folder SCREENS, as Win32 takes it, whether the
// path is short or past MAX_PATH, where it goes to Windows in the long
// form, which would keep the dot.
TEST(LongPaths, AFolderNameEndingInADotIsTheSameFolderAtEveryLength) {
  for (std::size_t length : {40u, 260u}) {
    SCOPED_TRACE(length);
    BbsFixture bbs;
    fs::path drive = bbs.root() / "d";
    while ((drive / "SCREENS.").wstring().size() < length)
      drive += "-";
    fs::create_directories(drive);
    fs::rename(bbs.screenDirectory(), drive / "SCREENS");
    bbs.writeNode({.SystemDir = "SF\\", .ScreenDir = "D:\\SCREENS.\\"});
    ProgramResult result = runProgramWithArguments(korvalenBinary(), {}, bbs.root(),
                                                   {"KORVALEN_DRIVE_D=" + utf8(drive)});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(longFolderNames(drive / "SCREENS"),
              (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
  }
}

// What `arguments` print into a file, byte for byte.
std::string printedIntoAFile(const std::vector<std::string>& arguments) {
  ScratchDirectory scratch;
  fs::path file = scratch.path() / "printed.txt";
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE output = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                              CREATE_ALWAYS, 0, nullptr);
  HANDLE process = startProgram(korvalenBinary(), arguments, scratch.path(), {}, output, false);
  CloseHandle(output);
  if (process == nullptr) return {};
  WaitForSingleObject(process, 60000);
  CloseHandle(process);
  return readFileBytes(file);
}

// Redirected --help and --version end their lines with CR LF, as the final
// screen does, and no line with LF alone.
TEST(WindowsForms, TheUsageAndVersionHaveWindowsLineEnds) {
  EXPECT_EQ(printedIntoAFile({"--version"}), std::string("korvalen ") + kVersionText + "\r\n");
  std::string help = printedIntoAFile({"--help"});
  ASSERT_TRUE(help.ends_with("\r\n")) << help;
  for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
    ASSERT_EQ(help[at - 1], '\r') << help.substr(0, at);
}

// --help gives the Windows form of a drive's folder, not a Linux one.
TEST(WindowsForms, TheUsageNamesADriveAsAWindowsFolder) {
  ScratchDirectory empty;
  ProgramResult help = runProgramWithArguments(korvalenBinary(), {"--help"}, empty.path());
  EXPECT_NE(help.output.find("KORVALEN_DRIVE_C=D:\\DOSBOX\\C"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.find("/home/"), std::string::npos) << help.output;
}

// The line the example maker prints runs as it stands in cmd, from a batch
// file, with spaces and letters beyond ASCII in the board's folder: it is
// printed in the code page cmd reads it back in (without a console, the
// OEM one), so the bytes as printed are the batch file's. Only "korvalen"
// is given as the program built here.
TEST(WindowsForms, TheExampleMakersLineRunsInCmd) {
  for (const char8_t* folder : {u8"my example board", u8"Café Ω board"}) {
    ScratchDirectory scratch;
    fs::path drive = scratch.path() / fs::path(folder);
    SCOPED_TRACE(utf8(drive));
    ProgramResult made = runProgramWithArguments(exampleBinary(), {utf8(drive)}, scratch.path());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::string printed = screenRow(made, 2);
    ASSERT_TRUE(printed.starts_with("  cd /d \"")) << printed;
    ASSERT_TRUE(printed.ends_with(" && korvalen")) << printed;
    std::string line = printed.substr(2, printed.size() - 2 - std::string("korvalen").size()) +
                       "\"" + korvalenBinary() + "\"";
    // The runner read the output as OEM text; these are the bytes printed.
    std::wstring wide;
    ASSERT_TRUE(widen("@echo off\r\n" + line + "\r\n", &wide));
    std::string bytes(wide.size() * 4, '\0');
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    writeFileBytes(scratch.path() / "run.cmd", bytes);
    ProgramResult run =
        runCommandLine(L"cmd /c " + (scratch.path() / "run.cmd").wstring(), scratch.path());
    EXPECT_EQ(run.exitCode, 0) << line << "\n" << run.output;
    EXPECT_EQ(directoryNames(drive / "SF" / "text"),
              (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
  }
}

// The line README gives for Task Scheduler, "schtasks /Create ... /TR ...".
std::string readmeScheduledTaskLine() {
  std::string readme = readFileBytes(fs::path(KORVALEN_SOURCE_DIR) / "README.md");
  std::size_t at = readme.find("\nschtasks /Create ");
  if (at == std::string::npos) return {};
  return readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
}

void replaceAll(std::string* text, std::string_view from, std::string_view to) {
  for (std::size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

// README's schtasks line typed into cmd, with its folders moved into this
// test's own (a space in every path): a stand-in schtasks.exe records the
// arguments cmd hands it, and /TR, run as Task Scheduler runs a task's
// command, runs korvalen-task.cmd (shipped beside korvalen.exe) in the BBS
// folder with the drive set, appends the final screen to the log and ends
// with korvalen's own exit code, so a failed run is seen.
TEST(WindowsForms, TheReadmesScheduledTaskRunsAsTyped) {
  std::string typed = readmeScheduledTaskLine();
  ASSERT_FALSE(typed.empty()) << "README gives no schtasks line";
  BbsFixture bbs;
  ScratchDirectory scratch;
  fs::path drive = scratch.path() / "DOS BOX";
  fs::path program = scratch.path() / "Program Files" / "korvalen";
  fs::path prompt = scratch.path() / "typed here";
  for (const fs::path& folder : {drive / "C", program, prompt})
    fs::create_directories(folder);
  fs::copy_file(korvalenBinary(), program / "korvalen.exe");
  fs::copy_file(fs::path(KORVALEN_SOURCE_DIR) / "packaging" / "windows" / "korvalen-task.cmd",
                program / "korvalen-task.cmd");
  fs::copy_file(fs::path(korvalenBinary()).parent_path() / "stand-in" / "schtasks.exe",
                prompt / "schtasks.exe");
  bbs.writeNode({.SystemDir = "C:\\SF\\SF\\", .ScreenDir = "C:\\SF\\SCREENS\\"});
  // The board moves into the folder with spaces; its scratch folder then
  // finds nothing left to remove.
  fs::rename(bbs.root(), drive / "C" / "SF");
  replaceAll(&typed, "C:\\Program Files\\korvalen", utf8(program));
  replaceAll(&typed, "D:\\DOS BOX", utf8(drive));
  std::wstring line;
  ASSERT_TRUE(widen(typed, &line));

  ProgramResult created = runCommandLine(L"cmd /c " + line, prompt);
  ASSERT_EQ(created.exitCode, 0) << typed << "\n" << created.output;
  std::string recorded = readFileBytes(prompt / "schtasks-arguments.txt");
  std::vector<std::string> arguments;
  for (std::size_t at = 0; at < recorded.size();) {
    std::size_t end = recorded.find('\n', at);
    arguments.push_back(recorded.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(arguments.size(), 13u) << recorded;
  EXPECT_EQ(arguments[0], "/Create");
  EXPECT_EQ(arguments[11], "/TR");
  const std::string task = arguments[12];
  EXPECT_EQ(task, "\"" + utf8(program / "korvalen-task.cmd") + "\" \"" + utf8(drive / "C" / "SF") +
                      "\" \"" + utf8(drive / "C") + "\" \"" + utf8(drive / "korvalen.log") + "\"");
  std::wstring command;
  ASSERT_TRUE(widen(task, &command));

  // Task Scheduler starts the command in a folder of its own choosing.
  fs::path log = drive / "korvalen.log";
  ProgramResult first = runCommandLine(command, scratch.path());
  EXPECT_EQ(first.exitCode, 0) << task << "\n" << first.output;
  EXPECT_EQ(directoryNames(drive / "C" / "SF" / "SCREENS"),
            (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
  std::string logged = readFileBytes(log);
  EXPECT_NE(logged.find("Spitfire KORVALENERS Program"), std::string::npos) << logged;
  EXPECT_NE(logged.find("\r\n"), std::string::npos);

  fs::remove(drive / "C" / "SF" / "SF" / "SFUSERS.DAT");
  ProgramResult failed = runCommandLine(command, scratch.path());
  EXPECT_EQ(failed.exitCode, 1) << failed.output;
  std::string twice = readFileBytes(log);
  EXPECT_GT(twice.size(), logged.size()) << "the second run's screen is appended";

  fs::rename(drive / "C" / "SF", drive / "C" / "SF moved");
  ProgramResult missing = runCommandLine(command, scratch.path());
  EXPECT_EQ(missing.exitCode, 5) << missing.output;
  EXPECT_NE(readFileBytes(log).find("korvalen did not run", twice.size()), std::string::npos);
  fs::rename(drive / "C" / "SF moved", drive / "C" / "SF");
}

}  // namespace
