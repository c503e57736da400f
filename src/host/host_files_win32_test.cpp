// The Windows host files on real files in a scratch folder, mapped as drive T:.
// The "other program" (the BBS, a reader of the screen) is played with the
// Windows API directly.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "files/error_number.h"
#include "host/host_files.h"
#include "testing/test.h"

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class WindowsFiles : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t unique[32];
    swprintf(unique, 32, L"korvalen-%lx-%x", GetCurrentProcessId(), GetTickCount());
    root_ = fs::temp_directory_path() / unique;
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // A file system with drive T: on the scratch folder and a short wait for
  // a held file, or `wait`.
  std::unique_ptr<FileSystem> files(
      std::chrono::milliseconds wait = std::chrono::milliseconds(300)) {
    std::string drive = utf8(root_);
    return makeHostFileSystem(
        [drive](char letter) {
          return letter == 'T' ? std::optional<std::string>(drive) : std::nullopt;
        },
        {.heldFileWait = wait, .heldFilePause = std::chrono::milliseconds(20)});
  }

  void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the folder, hidden ones among them.
  std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(utf8(entry.path().filename()));
    return names;
  }

  int readAll(FileSystem& system, std::string_view name, std::string* bytes) {
    std::unique_ptr<InputFile> file;
    if (int error = system.openForReading(name, &file)) return error;
    std::uint8_t buffer[7];
    std::size_t count = 0;
    bytes->clear();
    do {
      if (int error = file->read(buffer, &count)) return error;
      bytes->append(reinterpret_cast<const char*>(buffer), count);
    } while (count > 0);
    return file->close();
  }

  int replace(FileSystem& system, std::string_view name, const std::string& bytes) {
    std::unique_ptr<OutputFile> file;
    if (int error = system.createReplacement(name, &file)) return error;
    std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       bytes.size());
    if (int error = file->write(span)) return error;
    return file->commit();
  }

  fs::path root_;
};

// The C runtime's text mode would end a record at Ctrl-Z and drop the CR of
// CR LF; a record is bytes.
TEST_F(WindowsFiles, ReadsEveryByteAsItIs) {
  const std::string record("A\r\nB\x1A\r\x00\xFF\n", 10);
  write(root_ / "SF" / "SFUSERS.DAT", record);
  std::unique_ptr<FileSystem> system = files();
  std::string bytes;
  ASSERT_EQ(readAll(*system, "T:\\SF\\sfusers.dat", &bytes), 0);
  EXPECT_EQ(bytes, record);
}

// The BBS keeps its files open for writing and may rename or delete them; a
// run reading them must not stand in its way, nor be refused.
TEST_F(WindowsFiles, ReadsWhileTheBbsHoldsTheFileAndLetsItDeleteIt) {
  write(root_ / "SFNODE.DAT", "node");
  HANDLE bbs = CreateFileW((root_ / "SFNODE.DAT").c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(bbs, INVALID_HANDLE_VALUE);
  std::unique_ptr<FileSystem> system = files();
  std::unique_ptr<InputFile> file;
  ASSERT_EQ(system->openForReading("T:\\SFNODE.DAT", &file), 0);
  EXPECT_TRUE(DeleteFileW((root_ / "SFNODE.DAT").c_str())) << GetLastError();
  CloseHandle(bbs);
}

struct RefusedCase {
  const char* name;
  const char* dosName;
  int error;
};

class WindowsFilesRefused : public WindowsFiles, public testing::WithParamInterface<RefusedCase> {};

// Only a file on a disk is a BBS file: a folder or a device under its name
// is refused when opened, for reading and for writing alike.
TEST_P(WindowsFilesRefused, WithItsErrorNumber) {
  fs::create_directories(root_ / "SF" / "SFUSERS.DAT");
  std::unique_ptr<FileSystem> system = files();
  std::unique_ptr<InputFile> file;
  EXPECT_EQ(system->openForReading(GetParam().dosName, &file), GetParam().error);
  EXPECT_EQ(file, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsFilesRefused,
    testing::Values(
        RefusedCase{"Missing", "T:\\SFNODE.DAT", error_number::kFileNotFound},
        RefusedCase{"MissingFolder", "T:\\NONE\\SFNODE.DAT", error_number::kPathNotFound},
        RefusedCase{"Folder", "T:\\SF\\SFUSERS.DAT", error_number::kAccessDenied},
        // Names Windows keeps for devices and streams are never handed to
        // it, wherever they stand: COM5 may be the BBS's modem.
        RefusedCase{"NulDevice", "T:\\SF\\NUL", error_number::kFileNotFound},
        RefusedCase{"NulDeviceInLowerCase", "T:\\nul", error_number::kFileNotFound},
        RefusedCase{"PortBeyondDos", "T:\\SF\\COM5", error_number::kFileNotFound},
        RefusedCase{"PortWithAnExtension", "T:\\com9.dat", error_number::kFileNotFound},
        RefusedCase{"PrinterBeyondDos", "T:\\LPT4", error_number::kFileNotFound},
        RefusedCase{"PrinterZero", "T:\\lpt0.txt", error_number::kFileNotFound},
        RefusedCase{"PortWithASuperscript", "T:\\COM\xFD.DAT", error_number::kFileNotFound},
        RefusedCase{"ConsoleInput", "T:\\CONIN$", error_number::kFileNotFound},
        RefusedCase{"ConsoleOutput", "T:\\conout$.dat", error_number::kFileNotFound},
        RefusedCase{"DeviceWithSpacesAndDots", "T:\\AUX .DAT. .", error_number::kFileNotFound},
        RefusedCase{"DeviceAsAFolder", "T:\\NUL\\SFNODE.DAT", error_number::kPathNotFound},
        RefusedCase{"PortAsAFolder", "T:\\COM7.D\\SFNODE.DAT", error_number::kPathNotFound},
        RefusedCase{"StreamOfAFile", "T:\\SFNODE.DAT:hidden", error_number::kFileNotFound},
        RefusedCase{"AboveTheDrive", "T:\\..\\SFNODE.DAT", error_number::kPathNotFound}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WindowsFiles, WritingRefusesDevicesAndFolders) {
  fs::create_directories(root_ / "SCREENS" / "LAST.BBS");
  std::unique_ptr<FileSystem> system = files();
  EXPECT_EQ(system->prepareScreen("T:\\SCREENS\\NUL"), error_number::kFileNotFound);
  EXPECT_EQ(system->prepareScreen("T:\\SCREENS\\COM5.BBS"), error_number::kFileNotFound);
  std::unique_ptr<OutputFile> file;
  std::string ownFile;
  EXPECT_EQ(system->createReplacement("T:\\SCREENS\\lpt9.clr", &file), error_number::kFileNotFound);
  EXPECT_EQ(system->createHostReplacement(utf8(root_ / "SCREENS" / "COM5.json"), &file, &ownFile),
            error_number::kFileNotFound);
  EXPECT_EQ(system->createHostReplacement(utf8(root_ / "CONOUT$" / "x.json"), &file, &ownFile),
            error_number::kPathNotFound);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.BBS"), error_number::kAccessDenied);
  EXPECT_EQ(entries(root_ / "SCREENS"), std::vector<std::string>{"LAST.BBS"});
}

// The screen takes the new bytes whole, as a plain file (the temporary's
// hidden attribute stays behind), and no temporary is left in the folder.
TEST_F(WindowsFiles, ReplacementTakesTheScreensPlaceAsAPlainFile) {
  write(root_ / "SCREENS" / "LAST.BBS", "old screen");
  std::unique_ptr<FileSystem> system = files();
  ASSERT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.BBS"), 0);
  EXPECT_EQ(read(root_ / "SCREENS" / "LAST.BBS"), "old screen");
  ASSERT_EQ(replace(*system, "T:\\SCREENS\\LAST.BBS", "new\r\n\x1A"), 0);
  EXPECT_EQ(read(root_ / "SCREENS" / "LAST.BBS"), "new\r\n\x1A");
  DWORD attributes = GetFileAttributesW((root_ / "SCREENS" / "LAST.BBS").c_str());
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
  EXPECT_EQ(entries(root_ / "SCREENS"), std::vector<std::string>{"LAST.BBS"});
}

TEST_F(WindowsFiles, CheckingCreatesAMissingScreenEmptyAndLeavesNoTemporary) {
  fs::create_directories(root_ / "SCREENS");
  std::unique_ptr<FileSystem> system = files();
  ASSERT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.CLR"), 0);
  EXPECT_EQ(entries(root_ / "SCREENS"), std::vector<std::string>{"LAST.CLR"});
  EXPECT_EQ(fs::file_size(root_ / "SCREENS" / "LAST.CLR"), 0u);
}

TEST_F(WindowsFiles, DroppedReplacementLeavesTheOldScreenAndNoTemporary) {
  write(root_ / "SCREENS" / "LAST.BBS", "old screen");
  std::unique_ptr<FileSystem> system = files();
  {
    std::unique_ptr<OutputFile> file;
    ASSERT_EQ(system->createReplacement("T:\\SCREENS\\LAST.BBS", &file), 0);
    const std::uint8_t half[] = {'n', 'e'};
    ASSERT_EQ(file->write(half), 0);
  }
  EXPECT_EQ(read(root_ / "SCREENS" / "LAST.BBS"), "old screen");
  EXPECT_EQ(entries(root_ / "SCREENS"), std::vector<std::string>{"LAST.BBS"});
}

// Every way a reader may share the screen it holds open (the BBS showing
// it, a viewer, an editor): Windows renames nothing over a file that is
// open, so each keeps the screen from being replaced.
struct Sharing {
  const char* name;
  DWORD share;
};
constexpr Sharing kReaderSharing[] = {
    {"nothing", 0},
    {"read", FILE_SHARE_READ},
    {"read and delete", FILE_SHARE_READ | FILE_SHARE_DELETE},
    {"read and write", FILE_SHARE_READ | FILE_SHARE_WRITE},
    {"read, write and delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
};

HANDLE openReader(const fs::path& path, DWORD share) {
  return CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Held by a reader, the screen fails the start-up check and the commit alike,
// each after the wait, with the sharing violation; the old screen stays whole
// and nothing is left beside it. Once the reader has let go, both pass.
TEST_F(WindowsFiles, AReaderWithAnySharingHoldsOffTheCheckAndTheReplacement) {
  fs::path screen = root_ / "SCREENS" / "LAST.BBS";
  write(screen, "old screen");
  std::unique_ptr<FileSystem> system = files();
  for (const Sharing& sharing : kReaderSharing) {
    SCOPED_TRACE(sharing.name);
    HANDLE reader = openReader(screen, sharing.share);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.BBS"), error_number::kSharingViolation);
    EXPECT_EQ(replace(*system, "T:\\SCREENS\\LAST.BBS", "new screen"),
              error_number::kSharingViolation);
    CloseHandle(reader);
    EXPECT_EQ(read(screen), "old screen");
    EXPECT_EQ(entries(root_ / "SCREENS"), std::vector<std::string>{"LAST.BBS"});
  }
  EXPECT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.BBS"), 0);
  ASSERT_EQ(replace(*system, "T:\\SCREENS\\LAST.BBS", "new screen"), 0);
  EXPECT_EQ(read(screen), "new screen");
}

// A reader that lets go while the check waits is waited out.
TEST_F(WindowsFiles, TheCheckWaitsForAReaderToLetGo) {
  fs::path screen = root_ / "SCREENS" / "LAST.BBS";
  write(screen, "old screen");
  std::unique_ptr<FileSystem> system = files(std::chrono::seconds(30));
  HANDLE reader = openReader(screen, FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
  std::thread letGo([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CloseHandle(reader);
  });
  EXPECT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.BBS"), 0);
  letGo.join();
  EXPECT_EQ(read(screen), "old screen");
}

// The BBS holds a file for itself alone for a moment (the user file while a
// caller logs off): opening it waits for the BBS, then fails with the
// sharing violation, which the stage reports as the file it cannot open.
TEST_F(WindowsFiles, ABbsFileHeldAloneIsWaitedFor) {
  write(root_ / "SF" / "SFUSERS.DAT", "users");
  HANDLE bbs = CreateFileW((root_ / "SF" / "SFUSERS.DAT").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                           nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(bbs, INVALID_HANDLE_VALUE) << GetLastError();
  std::unique_ptr<InputFile> file;
  EXPECT_EQ(files()->openForReading("T:\\SF\\SFUSERS.DAT", &file), error_number::kSharingViolation);
  std::thread letGo([bbs] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CloseHandle(bbs);
  });
  std::string bytes;
  EXPECT_EQ(readAll(*files(std::chrono::seconds(30)), "T:\\SF\\SFUSERS.DAT", &bytes), 0);
  letGo.join();
  EXPECT_EQ(bytes, "users");
}

// Only another program's hold is waited for: a refusal that stays (here a
// folder that took the screen's name after the replacement was started)
// fails the commit at once.
TEST_F(WindowsFiles, ARefusalThatStaysIsNotWaitedFor) {
  write(root_ / "SCREENS" / "LAST.BBS", "old screen");
  std::unique_ptr<FileSystem> system = files(std::chrono::seconds(20));
  std::unique_ptr<OutputFile> file;
  ASSERT_EQ(system->createReplacement("T:\\SCREENS\\LAST.BBS", &file), 0);
  fs::remove(root_ / "SCREENS" / "LAST.BBS");
  fs::create_directory(root_ / "SCREENS" / "LAST.BBS");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(file->commit(), error_number::kAccessDenied);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
      << "waited as if another program held it";
  file.reset();
  EXPECT_TRUE(fs::is_directory(root_ / "SCREENS" / "LAST.BBS"));
  EXPECT_EQ(entries(root_ / "SCREENS"), std::vector<std::string>{"LAST.BBS"});
}

// The check needs no write access to the screen: a screen another program
// may only read still passes, as it can be replaced. A read-only one cannot.
TEST_F(WindowsFiles, TheCheckAsksForTheRightToReplaceNotToWrite) {
  fs::path screen = root_ / "SCREENS" / "LAST.BBS";
  write(screen, "old screen");
  std::unique_ptr<FileSystem> system = files();
  HANDLE writer =
      CreateFileW(screen.c_str(), FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.BBS"), 0) << "a handle on its attributes";
  CloseHandle(writer);
  ASSERT_TRUE(SetFileAttributesW(screen.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.BBS"), error_number::kAccessDenied);
  SetFileAttributesW(screen.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(read(screen), "old screen");
}

// Sets the file's last-write time `seconds` from now, before or after.
void dateFromNow(const fs::path& path, std::int64_t seconds) {
  HANDLE file =
      CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER then{.LowPart = now.dwLowDateTime, .HighPart = now.dwHighDateTime};
  then.QuadPart += static_cast<std::uint64_t>(seconds * 10'000'000);
  FILETIME time{.dwLowDateTime = then.LowPart, .dwHighDateTime = then.HighPart};
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
  CloseHandle(file);
}

// A temporary an hour old is what a killed run left, and the next run's
// start-up check removes it; a newer one may be another run's, still being
// written, and so may one dated after now (the clock was set back since).
TEST_F(WindowsFiles, ReplacementRemovesOnlyStaleTemporaries) {
  write(root_ / "SCREENS" / ".korvalen-old.tmp", "left behind");
  write(root_ / "SCREENS" / ".korvalen-new.tmp", "being written");
  write(root_ / "SCREENS" / ".korvalen-ahead.tmp", "being written before the clock went back");
  dateFromNow(root_ / "SCREENS" / ".korvalen-old.tmp", -3601);
  dateFromNow(root_ / "SCREENS" / ".korvalen-ahead.tmp", 24 * 3600);

  std::unique_ptr<FileSystem> system = files();
  ASSERT_EQ(system->prepareScreen("T:\\SCREENS\\LAST.BBS"), 0);
  ASSERT_EQ(replace(*system, "T:\\SCREENS\\LAST.BBS", "screen"), 0);
  std::vector<std::string> names = entries(root_ / "SCREENS");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".korvalen-ahead.tmp", ".korvalen-new.tmp", "LAST.BBS"}));
}

// While the commit waits for a reader, its temporary stays hidden, so a run
// killed then leaves the hidden temporary a later run tells for its own.
TEST_F(WindowsFiles, TheTemporaryStaysHiddenWhileTheCommitWaits) {
  fs::path screen = root_ / "SCREENS" / "LAST.BBS";
  write(screen, "old screen");
  std::unique_ptr<FileSystem> system = files(std::chrono::seconds(30));
  std::unique_ptr<OutputFile> file;
  ASSERT_EQ(system->createReplacement("T:\\SCREENS\\LAST.BBS", &file), 0);
  ASSERT_EQ(
      file->write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("new"), 3)),
      0);
  HANDLE reader = openReader(screen, FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
  int committed = -1;
  std::thread commit([&] { committed = file->commit(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<std::string> names = entries(root_ / "SCREENS");
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[0].starts_with(".korvalen-")) << names[0];
  DWORD attributes = GetFileAttributesW((root_ / "SCREENS" / fs::path(names[0])).c_str());
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u) << attributes;
  CloseHandle(reader);
  commit.join();
  EXPECT_EQ(committed, 0);
  EXPECT_EQ(read(screen), "new");
  EXPECT_EQ(GetFileAttributesW(screen.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// A DOS name is code page 437 text: its bytes from 0x80 up are the letters
// a PC shows for them, matched without regard to case as Windows matches
// names, in a folder and a file name alike, and a new file is made so.
TEST_F(WindowsFiles, DosNamesBeyondAsciiAreCodePage437) {
  write(root_ / fs::path(u8"BÜLLETIN") / fs::path(u8"CAFÉ.DAT"), "café");
  std::unique_ptr<FileSystem> system = files();
  for (const char* name : {"T:\\B\x9ALLETIN\\CAF\x90.DAT", "T:\\b\x81lletin\\caf\x82.dat"}) {
    std::string bytes;
    EXPECT_EQ(readAll(*system, name, &bytes), 0) << name;
    EXPECT_EQ(bytes, "café") << name;
  }
  ASSERT_EQ(system->prepareScreen("T:\\B\x9ALLETIN\\\xE1\x9B.BBS"), 0);
  std::vector<std::string> names = entries(root_ / fs::path(u8"BÜLLETIN"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CAFÉ.DAT", "ß¢.BBS"}));
}

// The current drive is the one whose folder holds the start directory, in
// whatever form the drive's variable gives that folder: its 8.3 short name,
// a \\?\ path. A rooted name then starts at the drive's folder, and '..'
// stops there.
TEST_F(WindowsFiles, TheCurrentDriveIsFoundByItsFolderNotItsText) {
  write(root_ / "SF" / "SFSYSTEM.DAT", "system");
  std::wstring shortName(32768, L'\0');
  shortName.resize(GetShortPathNameW(root_.c_str(), shortName.data(), 32768));
  ASSERT_FALSE(shortName.empty()) << GetLastError();
  ASSERT_NE(fs::path(shortName), root_) << "no short name to try";
  InDirectory inSf(root_ / "SF");
  for (const fs::path& folder : {fs::path(shortName), fs::path(L"\\\\?\\" + root_.wstring())}) {
    SCOPED_TRACE(utf8(folder));
    std::unique_ptr<FileSystem> system = makeHostFileSystem(
        [drive = utf8(folder)](char letter) {
          return letter == 'C' ? std::optional<std::string>(drive) : std::nullopt;
        },
        {});
    std::string bytes;
    EXPECT_EQ(readAll(*system, "\\SF\\SFSYSTEM.DAT", &bytes), 0);
    EXPECT_EQ(bytes, "system");
    EXPECT_EQ(readAll(*system, "..\\SF\\SFSYSTEM.DAT", &bytes), 0);
    EXPECT_EQ(readAll(*system, "..\\..\\SF\\SFSYSTEM.DAT", &bytes), error_number::kPathNotFound)
        << "above the drive's root";
  }
}

// A drive's value that is a drive alone ('C:') is that drive's root, not the
// folder that is current on it.
TEST_F(WindowsFiles, ADriveValueOfADriveAloneIsItsRoot) {
  write(root_ / "SF" / "SFSYSTEM.DAT", "system");
  fs::path below = root_.relative_path();
  std::string drive = utf8(root_.root_name());
  InDirectory inSf(root_ / "SF");
  std::unique_ptr<FileSystem> system = makeHostFileSystem(
      [drive](char letter) {
        return letter == 'T' ? std::optional<std::string>(drive) : std::nullopt;
      },
      {});
  std::string bytes;
  EXPECT_EQ(readAll(*system, "T:\\" + utf8(below / "SF" / "SFSYSTEM.DAT"), &bytes), 0);
  EXPECT_EQ(bytes, "system");
}

// A host path (the --json file) means what it means to Windows, in each
// form Windows takes; a relative one starts in the start directory.
TEST_F(WindowsFiles, AHostPathInEachFormWindowsTakes) {
  fs::create_directories(root_ / "www");
  InDirectory inRoot(root_);
  std::unique_ptr<FileSystem> system = files();
  std::wstring full = (root_ / "www").wstring();
  std::wstring drive = root_.root_name().wstring();
  std::wstring rooted = full.substr(drive.size());  // the path on the current drive
  const struct {
    const char* form;
    std::wstring path;
  } cases[] = {
      {"absolute", full + L"\\a.json"},
      {"absolute with slashes", fs::path(full + L"/b.json").generic_wstring()},
      {"long form", L"\\\\?\\" + full + L"\\c.json"},
      {"relative", L"www\\d.json"},
      {"relative, another case", L"WWW/e.json"},
      {"relative, through ..", L"..\\" + root_.filename().wstring() + L"\\www\\f.json"},
      {"on the current drive's root", rooted + L"\\g.json"},
      {"on a drive's current folder", drive + L"www\\h.json"},
  };
  std::vector<std::string> made;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    std::unique_ptr<OutputFile> file;
    std::string ownFile;
    ASSERT_EQ(system->createHostReplacement(utf8(fs::path(c.path)), &file, &ownFile), 0);
    ASSERT_EQ(file->write(std::span<const std::uint8_t>(
                  reinterpret_cast<const std::uint8_t*>(c.form), std::strlen(c.form))),
              0);
    ASSERT_EQ(file->commit(), 0);
    made.push_back(utf8(fs::path(c.path).filename()));
  }
  std::vector<std::string> names = entries(root_ / "www");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, made);
  EXPECT_EQ(read(root_ / "www" / "c.json"), "long form");
  // A device's path names no file.
  std::unique_ptr<OutputFile> file;
  std::string ownFile;
  EXPECT_NE(system->createHostReplacement("\\\\.\\COM5", &file, &ownFile), 0);
  EXPECT_EQ(file, nullptr);
}

// Folder names outside the ANSI code page (the drive's folder as UTF-8).
TEST_F(WindowsFiles, FoldersWithNamesBeyondAscii) {
  root_ /= fs::path(u8"Bülletins Ωμέγα");
  write(root_ / "SCREENS" / "LAST.BBS", "old");
  write(root_ / "SF" / "SFSYSTEM.DAT", "system");
  std::unique_ptr<FileSystem> system = files();
  std::string bytes;
  ASSERT_EQ(readAll(*system, "T:\\SF\\SFSYSTEM.DAT", &bytes), 0);
  EXPECT_EQ(bytes, "system");
  ASSERT_EQ(replace(*system, "T:\\SCREENS\\LAST.BBS", "new"), 0);
  EXPECT_EQ(read(root_ / "SCREENS" / "LAST.BBS"), "new");
}

}  // namespace
