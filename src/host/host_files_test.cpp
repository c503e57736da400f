// The name rules every host keeps (host_files.h), on real files through
// makeHostFileSystem: the same rows hold on Linux and on Windows. What a
// host does beyond them is tried in that host's own tests.
#include "host/host_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/error_number.h"
#include "testing/program_runner.h"
#include "testing/test.h"
#include "util/bounded_text.h"

namespace {

namespace fs = std::filesystem;

// A BBS tree copied from DOS in mixed case, beside the directory a run
// starts in; each file holds its own path in the tree:
//   run/  SFNODE.DAT, sf/sfusers.dat
//   c/    drive C: SF/ (SCREENS/bullet1.bbs, SFSYSTEM.DAT, SFUSERS.DAT,
//         Sfusers.dat), SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT
class Tree {
 public:
  Tree() : root_(fs::canonical(scratch_.path())) {
    for (const char* directory : {"run/sf", "c/SF/SCREENS", "c/SPITFIRE/BBSDATA/SYSTEM1"})
      fs::create_directories(root_ / directory);
    for (const char* file :
         {"run/SFNODE.DAT", "run/sf/sfusers.dat", "c/SF/SCREENS/bullet1.bbs", "c/SF/SFSYSTEM.DAT",
          "c/SF/SFUSERS.DAT", "c/SF/Sfusers.dat", "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"})
      writeFileBytes(root_ / file, file);
  }
  const fs::path& root() const { return root_; }
  fs::path operator/(const char* below) const { return root_ / below; }

  // The host's files with `mapped`'s drives (a letter and a folder below
  // the tree's root), started in the current directory.
  std::unique_ptr<FileSystem> files(const std::map<char, std::string>& below) const {
    std::map<char, std::string> mapped;
    for (const auto& [letter, folder] : below)
      mapped[letter] = (root_ / folder).string();
    return makeHostFileSystem([mapped](char letter) -> std::optional<std::string> {
      auto it = mapped.find(letter);
      if (it == mapped.end()) return std::nullopt;
      return it->second;
    });
  }

  // Whether c/SF holds SFUSERS.DAT and Sfusers.dat as two files: a folder
  // that matches names without regard to case (Windows) keeps one, whose
  // bytes the second write gave it.
  bool keepsBothCases() const { return directoryNames(root_ / "c/SF").size() == 4; }

 private:
  ScratchDirectory scratch_;
  fs::path root_;
};

// The tree's file a name reaches (the bytes it holds), or the error number.
std::string reached(FileSystem& files, const std::string& name) {
  std::unique_ptr<InputFile> file;
  if (int error = files.openForReading(name, &file)) return "error " + std::to_string(error);
  std::string bytes;
  std::uint8_t buffer[64];
  std::size_t count = 0;
  while (file->read(buffer, &count) == 0 && count > 0)
    bytes.append(buffer, buffer + count);
  EXPECT_EQ(file->close(), 0) << name;
  return bytes;
}

struct Row {
  std::string name;
  std::string reaches;
};

void expectAll(FileSystem& files, const std::vector<Row>& rows) {
  for (const Row& row : rows)
    EXPECT_EQ(reached(files, row.name), row.reaches) << row.name;
}

// The BBS files' directories are joined to file names into 40 characters:
// a join cut short is walked as cut.
std::string cutJoin(std::string_view directory, std::string_view file) {
  BoundedText<40> joined(directory);
  joined.append(file);
  return std::string(joined.view());
}

const std::string kNotFound = "error " + std::to_string(error_number::kFileNotFound);
const std::string kPathNotFound = "error " + std::to_string(error_number::kPathNotFound);

// Names from the start directory and from drives, each component matched
// without regard to case; the exact name first, otherwise the first match
// in name order; an unmapped drive is no path.
TEST(HostFiles, WalkDosNamesFromTheStartDirectoryAndTheDrives) {
  Tree tree;
  InDirectory in(tree / "run");
  std::unique_ptr<FileSystem> files = tree.files({{'C', "c"}, {'E', "c/"}});
  const std::string firstOfTwo = tree.keepsBothCases() ? "c/SF/SFUSERS.DAT" : "c/SF/Sfusers.dat";
  expectAll(*files,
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
                {"C:\\SF\\Sfusers.dat", "c/SF/Sfusers.dat"},
                {"C:\\SF\\sfusers.dat", firstOfTwo},
                {"C:\\SF\\SCREENS\\BULLET1.BBS", "c/SF/SCREENS/bullet1.bbs"},
                // 'C:\SF' without its backslash joins into a name beside the folder.
                {"C:\\SFSFSYSTEM.DAT", kNotFound},
                {"C:\\SF\\SFNODE.DAT", kNotFound},
                {"C:\\NOWHERE\\SFUSERS.DAT", kPathNotFound},
                {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\", "SFSYSTEM.DAT"),
                 "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
                {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\", "SFSYSTEM.DATA.OLD"),
                 "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
                {cutJoin("C:\\SPITFIRE\\BBSDATA\\SYSTEM12\\", "SFSYSTEM.DAT"), kPathNotFound},
                {"D:\\SF\\SFUSERS.DAT", kPathNotFound},
                {"z:SFNODE.DAT", kPathNotFound},
            });
  std::unique_ptr<FileSystem> withoutDrives = tree.files({});
  expectAll(*withoutDrives,
            {{"C:\\SF\\SFUSERS.DAT", kPathNotFound}, {"SFNODE.DAT", "run/SFNODE.DAT"}});
}

// The BBS files name the screen directory, and a program on the emulated
// drive can rewrite them: '..' never climbs above a drive's folder.
TEST(HostFiles, NothingLiesAboveADrivesFolder) {
  Tree tree;
  InDirectory in(tree / "run");
  std::unique_ptr<FileSystem> files = tree.files({{'C', "c"}});
  expectAll(*files, {
                        {"C:\\..\\run\\SFNODE.DAT", kPathNotFound},
                        {"C:\\SF\\..\\..\\run\\SFNODE.DAT", kPathNotFound},
                        {"C:..\\run\\SFNODE.DAT", kPathNotFound},
                        {"c:\\.\\..\\run\\SFNODE.DAT", kPathNotFound},
                        {"C:\\SF\\..\\SPITFIRE\\BBSDATA\\SYSTEM1\\SFSYSTEM.DAT",
                         "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
                        {"C:\\SF\\.\\SCREENS\\..\\SFSYSTEM.DAT", "c/SF/SFSYSTEM.DAT"},
                    });
}

// Started inside a drive's folder, that drive is the current one: a rooted
// name starts at its folder and '..' stops there. With drives inside
// drives, the innermost holding the start directory is current.
TEST(HostFiles, StartedOnADriveNamesStayOnIt) {
  Tree tree;
  {
    InDirectory in(tree / "c/SF");
    std::unique_ptr<FileSystem> files = tree.files({{'C', "c"}});
    expectAll(*files, {
                          {"\\SF\\SCREENS\\BULLET1.BBS", "c/SF/SCREENS/bullet1.bbs"},
                          {"SFSYSTEM.DAT", "c/SF/SFSYSTEM.DAT"},
                          {"..\\SPITFIRE\\BBSDATA\\SYSTEM1\\SFSYSTEM.DAT",
                           "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
                          {"..\\..\\run\\SFNODE.DAT", kPathNotFound},
                          {"\\..\\run\\SFNODE.DAT", kPathNotFound},
                          {"\\run\\SFNODE.DAT", kPathNotFound},
                      });
  }
  InDirectory in(tree / "c/SF/SCREENS");
  std::unique_ptr<FileSystem> files = tree.files({{'C', "c"}, {'D', "c/SF"}});
  expectAll(*files, {
                        {"\\SCREENS\\BULLET1.BBS", "c/SF/SCREENS/bullet1.bbs"},
                        {"..\\SFSYSTEM.DAT", "c/SF/SFSYSTEM.DAT"},
                        {"..\\..\\SPITFIRE\\BBSDATA\\SYSTEM1\\SFSYSTEM.DAT", kPathNotFound},
                        {"C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\SFSYSTEM.DAT",
                         "c/SPITFIRE/BBSDATA/SYSTEM1/SFSYSTEM.DAT"},
                    });
}

// An absent last component is no error: the start-up check makes the screen
// under the name the DOS name gives, in the folder the walk matched; an
// existing screen is replaced under its own name, whatever case the DOS
// name has. A folder on the way must be there.
TEST(HostFiles, AScreenYetToBeMadeTakesItsNameInTheMatchedFolder) {
  Tree tree;
  InDirectory in(tree / "run");
  std::unique_ptr<FileSystem> files = tree.files({{'C', "c"}});
  ASSERT_EQ(files->prepareScreen("C:\\SF\\screens\\BULLET1.CLR"), 0);
  EXPECT_EQ(readFileBytes(tree / "c/SF/SCREENS/BULLET1.CLR"), "");
  ASSERT_EQ(files->prepareScreen("c:\\sf\\screens\\BULLET1.BBS"), 0);
  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(files->createReplacement("c:\\sf\\screens\\bullet1.bbs", &out), 0);
  ASSERT_EQ(out->write(bytesOf("new")), 0);
  ASSERT_EQ(out->commit(), 0);
  EXPECT_EQ(directoryNames(tree / "c/SF/SCREENS"),
            (std::vector<std::string>{"BULLET1.CLR", "bullet1.bbs"}));
  EXPECT_EQ(readFileBytes(tree / "c/SF/SCREENS/bullet1.bbs"), "new");
  EXPECT_EQ(files->prepareScreen("C:\\SF\\NOWHERE\\BULLET1.BBS"), error_number::kPathNotFound);
  EXPECT_EQ(files->prepareScreen("D:\\BULLET1.BBS"), error_number::kPathNotFound);
}

}  // namespace
