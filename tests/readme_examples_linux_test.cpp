// Linux only: make install into a staging tree, and runs as another user.
//
// The README's examples run as printed, and the installed systemd units point
// at a board where they expect one. This build is installed into a staging
// directory under each prefix a sysop gets (/usr/local from make install,
// /usr from the package); the board is the one the installed korvalen-example
// writes where the installed service's drive variable says, in the home of a
// BBS account "bbs" that stands in a scratch directory (/home/bbs there). The
// quick start's blocks, the crontab lines and the jq block are run by /bin/sh
// as that account (user nobody when the tests run as root), with the
// environment cron or a login gives, and the service's program in its
// WorkingDirectory= with its Environment=. Each must write both screens; the
// path unit's PathChanged= must be a file there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bbsdata/records.h"
#include "testing/program_runner.h"
#include "tools/example_bbs.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kAccountUser = 65534;  // nobody
constexpr gid_t kAccountGroup = 65534;
// The account the units are instantiated for (korvalen@bbs.service), and its
// home as the units spell it.
const std::string kAccount = "bbs";
const std::string kAccountHome = "/home/" + kAccount;

bool isRoot() {
  return ::geteuid() == 0;
}

struct CodeBlock {
  std::string info;  // what follows the opening ```
  std::string text;
};

// The fenced code blocks of the README section under `heading` (a "## "
// line), in order.
std::vector<CodeBlock> codeBlocks(const std::string& heading) {
  std::istringstream lines(readFileBytes(fs::path(KORVALEN_SOURCE_DIR) / "README.md"));
  std::vector<CodeBlock> blocks;
  bool inSection = false;
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (!inBlock && line.starts_with("## ")) {
      inSection = line == heading;
    } else if (inSection && line.starts_with("```")) {
      if (!inBlock) blocks.push_back({line.substr(3), ""});
      inBlock = !inBlock;
    } else if (inSection && inBlock) {
      blocks.back().text += line + "\n";
    }
  }
  return blocks;
}

std::vector<CodeBlock> blocksOf(const std::string& heading, const std::string& info) {
  std::vector<CodeBlock> found;
  for (const CodeBlock& block : codeBlocks(heading))
    if (block.info == info) found.push_back(block);
  return found;
}

// This build installed under `prefix` into a staging directory, as
// `make install DESTDIR=...` lays it out. Its own install component, so its
// manifest is not the one the install test reads meanwhile.
class StagedInstall {
 public:
  StagedInstall(const fs::path& destination, std::string prefix)
      : destination_(destination), prefix_(std::move(prefix)) {
    fs::create_directories(destination_);
    ProgramResult install = runProgramWithArguments(
        KORVALEN_CMAKE,
        {"--install", KORVALEN_BUILD_DIR, "--prefix", prefix_, "--component", "Unspecified"},
        destination_, {"DESTDIR=" + destination_.string()});
    EXPECT_EQ(install.exitCode, 0) << install.output;
  }
  const std::string& prefix() const { return prefix_; }
  // Where an installed absolute path is in the staging directory.
  fs::path staged(const std::string& installed) const {
    return destination_ / fs::path(installed).relative_path();
  }
  // A PATH whose entries find what this install put there: each staged
  // entry before the real one.
  std::string stagedPath(const std::string& path) const {
    std::string staged;
    std::string real;
    std::istringstream entries(path);
    for (std::string entry; std::getline(entries, entry, ':');) {
      staged += this->staged(entry).string() + ":";
      real += entry + ":";
    }
    return staged + real.substr(0, real.size() - 1);
  }
  std::string unitText(const std::string& unit) const {
    return readFileBytes(staged(prefix_ + "/share/doc/korvalen/examples/" + unit));
  }

 private:
  fs::path destination_;
  std::string prefix_;
};

// Every value of `key` in a unit's text, its specifiers expanded for the
// account. Only %i is expected: %h would be root's home in a system unit.
std::vector<std::string> unitValues(const std::string& text, const std::string& key) {
  std::vector<std::string> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(key + "=")) continue;
    std::string value = line.substr(key.size() + 1);
    for (std::size_t at; (at = value.find("%i")) != std::string::npos;)
      value.replace(at, 2, kAccount);
    EXPECT_EQ(value.find('%'), std::string::npos) << key << "=" << value;
    values.push_back(value);
  }
  return values;
}

std::string unitValue(const std::string& text, const std::string& key) {
  std::vector<std::string> values = unitValues(text, key);
  EXPECT_EQ(values.size(), 1u) << key;
  return values.empty() ? std::string() : values.front();
}

// The BBS account's home in a scratch directory, and the units of one
// install read for it.
class ReadmeExamplesTest : public testing::TestWithParam<const char*> {
 protected:
  ReadmeExamplesTest() : install_(scratch_.path() / "staging", GetParam()) {}

  void SetUp() override {
    fs::permissions(scratch_.path(), fs::perms(0755));
    fs::create_directories(home_);
    giveToAccount(home_);
    const std::string service = install_.unitText("korvalen@.service");
    execStart_ = unitValue(service, "ExecStart");
    user_ = unitValue(service, "User");
    workingDirectory_ = inHome(unitValue(service, "WorkingDirectory"));
    for (const std::string& line : unitValues(service, "Environment")) {
      std::istringstream assignments(line);
      for (std::string assignment; assignments >> assignment;) {
        std::size_t equals = assignment.find('=');
        ASSERT_NE(equals, std::string::npos) << assignment;
        std::string value = assignment.substr(equals + 1);
        if (value.starts_with("/")) value = inHome(value).string();
        environment_[assignment.substr(0, equals)] = value;
      }
    }
    pathChanged_ = inHome(unitValue(install_.unitText("korvalen@.path"), "PathChanged"));
  }

  // A path the units name in the account's home, where that home is here.
  fs::path inHome(const std::string& path) const {
    EXPECT_TRUE(path.starts_with(kAccountHome + "/")) << path << " is not in " << kAccountHome;
    return home_ / fs::path(path.substr(kAccountHome.size())).relative_path();
  }

  // The drive directory the service gives korvalen for C:.
  fs::path drive() const {
    auto found = environment_.find("KORVALEN_DRIVE_C");
    return found == environment_.end() ? fs::path() : fs::path(found->second);
  }

  void giveToAccount(const fs::path& path) const {
    if (!isRoot()) return;
    EXPECT_EQ(::chown(path.c_str(), kAccountUser, kAccountGroup), 0) << path;
  }

  // Runs `command` as the account, in `directory`, with only `environment`
  // (HOME and the sanitizers' options added), the way cron or a login
  // starts a program.
  ProgramResult asAccount(const fs::path& directory, std::vector<std::string> environment,
                          const std::vector<std::string>& command) const {
    std::vector<std::string> arguments;
    if (isRoot()) {
      arguments = {"--reuid=" + std::to_string(kAccountUser),
                   "--regid=" + std::to_string(kAccountGroup), "--clear-groups", "/usr/bin/env"};
    }
    arguments.push_back("-i");
    environment.push_back("HOME=" + home_.string());
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name))
        environment.push_back(std::string(name) + "=" + value);
    }
    arguments.insert(arguments.end(), environment.begin(), environment.end());
    arguments.insert(arguments.end(), command.begin(), command.end());
    return runProgramWithArguments(isRoot() ? "/usr/bin/setpriv" : "/usr/bin/env", arguments,
                                   directory);
  }

  // A shell block as a sysop types it at a login shell: the installed
  // programs on PATH.
  ProgramResult shellBlock(const fs::path& directory, const std::string& text,
                           std::vector<std::string> environment = {}) const {
    environment.push_back("PATH=" + install_.stagedPath(install_.prefix() + "/bin:/usr/bin:/bin"));
    environment.push_back("LANG=C.UTF-8");
    return asAccount(directory, environment, {"/bin/sh", "-c", text});
  }

  // The board as the installed example maker writes it, where the service
  // says drive C: is.
  void makeBoard() const {
    ASSERT_FALSE(drive().empty()) << "the service sets no KORVALEN_DRIVE_C";
    ProgramResult made = asAccount(
        home_, {},
        {install_.staged(install_.prefix() + "/bin/korvalen-example").string(), drive().string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
  }

  // Both screens of the example board whose drive is `drive`, written.
  static void expectBothScreens(const fs::path& drive) {
    std::map<std::string, std::uintmax_t> screens;
    const fs::path directory = drive / kExampleScreenDirectory;
    ASSERT_TRUE(fs::is_directory(directory)) << directory;
    for (const auto& entry : fs::directory_iterator(directory))
      screens[entry.path().extension().string()] = entry.file_size();
    EXPECT_EQ(screens.size(), 2u) << directory;
    EXPECT_GT(screens[".BBS"], 0u) << "no .BBS screen in " << directory;
    EXPECT_GT(screens[".CLR"], 0u) << "no .CLR screen in " << directory;
  }

  ScratchDirectory scratch_;
  StagedInstall install_;
  const fs::path home_ = scratch_.path() / "home" / kAccount;
  std::string execStart_;
  std::string user_;
  fs::path workingDirectory_;
  std::map<std::string, std::string> environment_;
  fs::path pathChanged_;
};

// The service starts the program this install put in place, as the account,
// in the example board's BBS directory, and the path unit watches a file
// that is there.
TEST_P(ReadmeExamplesTest, InstalledUnitsRunOnTheExampleBoard) {
  EXPECT_EQ(execStart_, install_.prefix() + "/bin/korvalen");
  EXPECT_EQ(user_, kAccount);
  makeBoard();
  EXPECT_TRUE(fs::is_regular_file(pathChanged_)) << "PathChanged= names nothing: " << pathChanged_;
  std::vector<std::string> environment;
  for (const auto& [name, value] : environment_)
    environment.push_back(name + "=" + value);
  ProgramResult run =
      asAccount(workingDirectory_, environment, {install_.staged(execStart_).string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  expectBothScreens(drive());
}

// The crontab lines as cron runs them: the variables they set, then each
// job's command by /bin/sh in the home, with cron's PATH unless a line sets
// one.
TEST_P(ReadmeExamplesTest, CrontabLinesRun) {
  makeBoard();
  std::vector<CodeBlock> crontabs = blocksOf("## Quick start", "crontab");
  ASSERT_EQ(crontabs.size(), 1u);
  std::map<std::string, std::string> variables = {{"PATH", "/usr/bin:/bin"}, {"SHELL", "/bin/sh"}};
  std::vector<std::string> jobs;
  std::istringstream lines(crontabs.front().text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t equals = line.find('=');
    if (equals != std::string::npos && line.find(' ') > equals) {
      variables[line.substr(0, equals)] = line.substr(equals + 1);
      continue;
    }
    std::istringstream fields(line);
    std::string time;
    for (int field = 0; field < 5; ++field)
      fields >> time;
    std::string command;
    std::getline(fields >> std::ws, command);
    jobs.push_back(command);
  }
  ASSERT_EQ(jobs.size(), 1u);
  std::vector<std::string> environment = {"LOGNAME=" + kAccount};
  for (const auto& [name, value] : variables)
    environment.push_back(name + "=" + (name == "PATH" ? install_.stagedPath(value) : value));
  ProgramResult run = asAccount(home_, environment, {"/bin/sh", "-c", jobs.front()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  expectBothScreens(drive());
  fs::path log;
  for (const auto& entry : fs::directory_iterator(home_)) {
    if (entry.is_regular_file()) log = entry.path();
  }
  ASSERT_FALSE(log.empty()) << "the job logged nothing in the home";
  // Each entry: the date (the year in it), the run, the exit code.
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::string year =
      std::to_string(static_cast<int>(std::chrono::year_month_day(today).year()));
  std::string good = readFileBytes(log);
  EXPECT_NE(good.substr(0, good.find('\n')).find(year), std::string::npos) << good;
  EXPECT_TRUE(good.ends_with("exit code 0\n")) << good;

  // A BBS directory that is not there, as a typo makes it: the shell's
  // message, the date and the exit code are logged all the same.
  std::string wrong = jobs.front();
  const std::size_t board = wrong.find("/SF\"");
  ASSERT_NE(board, std::string::npos) << wrong;
  wrong.replace(board, 3, "/NOWHERE");
  asAccount(home_, environment, {"/bin/sh", "-c", wrong});
  std::string failed = readFileBytes(log).substr(good.size());
  EXPECT_NE(failed.substr(0, failed.find('\n')).find(year), std::string::npos) << failed;
  EXPECT_NE(failed.find("NOWHERE"), std::string::npos) << failed;
  EXPECT_TRUE(failed.ends_with("\n") && !failed.ends_with("exit code 0\n") &&
              failed.find("exit code ") != std::string::npos)
      << failed;
}

// The quick start: the example board tried in a home without one, then the
// steps on a board where the quick start says it is.
TEST_P(ReadmeExamplesTest, QuickStartRuns) {
  std::vector<CodeBlock> blocks = blocksOf("## Quick start", "sh");
  ASSERT_EQ(blocks.size(), 2u);

  ProgramResult tried = shellBlock(home_, blocks[0].text);
  EXPECT_EQ(tried.exitCode, 0) << tried.output;
  fs::path triedDrive;
  for (const auto& entry : fs::recursive_directory_iterator(home_)) {
    if (entry.path().filename() == kNodeFileName)
      triedDrive = entry.path().parent_path().parent_path();
  }
  ASSERT_FALSE(triedDrive.empty()) << "the first block wrote no board";
  expectBothScreens(triedDrive);

  makeBoard();
  ProgramResult run = shellBlock(home_, blocks[1].text);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("exit code 0\n"), std::string::npos) << run.output;
  expectBothScreens(drive());
}

// The web page's list from the JSON file, in the BBS directory with the
// drive variable set: one item for each caller the file lists.
TEST_P(ReadmeExamplesTest, JsonListRuns) {
  if (!fs::exists("/usr/bin/jq")) GTEST_SKIP() << "jq is not installed";
  makeBoard();
  std::vector<CodeBlock> blocks = blocksOf("## The callers as JSON", "sh");
  ASSERT_EQ(blocks.size(), 1u);
  ProgramResult run =
      shellBlock(workingDirectory_, blocks[0].text, {"KORVALEN_DRIVE_C=" + drive().string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  expectBothScreens(drive());
  const std::string json = readFileBytes(workingDirectory_ / "www" / "callers.json");
  const std::string html = readFileBytes(workingDirectory_ / "www" / "callers.part.html");
  auto count = [](const std::string& text, const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++found;
    return found;
  };
  EXPECT_TRUE(html.starts_with("<h2>Last callers to ")) << html;
  EXPECT_GT(count(json, "\"name\""), 0u) << json;
  EXPECT_EQ(count(html, "<li>"), count(json, "\"name\"")) << html;
}

INSTANTIATE_TEST_SUITE_P(Installs, ReadmeExamplesTest, testing::Values("/usr/local", "/usr"),
                         [](const testing::TestParamInfo<const char*>& install) {
                           return std::string(install.param) == "/usr" ? "Package" : "MakeInstall";
                         });

}  // namespace
