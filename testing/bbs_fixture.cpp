/*
 * Builds a BBS installation in a scratch directory and reads it back for comparison. The
 * constructor makes the two directories before it writes files into them, and leaves a complete
 * default board that a test then changes one file at a time. The snapshots map relative paths to
 * bytes, so one taken before a run can be compared with one taken after it.
 */
#include "testing/bbs_fixture.h"

#include <cctype>
#include <sstream>

#include "bbsdata/records.h"
#include "config/settings.h"

namespace fs = std::filesystem;

namespace {

std::string asText(std::span<const std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// DOS names are case-blind, and a test may keep the BBS files in lower case.
bool isBbsFile(const fs::path& path) {
  // Only the last part of the path counts, so a file in any directory can match.
  std::string name = path.filename().string();
  for (char& c : name)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == kNodeFileName || name == kSystemFileName || name == kUsersFileName;
}

}  // namespace

BbsFixture::BbsFixture() {
  fs::create_directory(systemDirectory());
  fs::create_directory(screenDirectory());
  writeNode(test_bbs::kNode);
  writeSystem(test_bbs::kSystem);
  writeUsers({});
  writeConfig(kPlainConfig);
}

void BbsFixture::writeNode(NodeFields node) const {
  writeFileBytes(root() / kNodeFileName, asText(encodeNodeRecord(node)));
}

void BbsFixture::writeSystem(SystemFields system) const {
  writeFileBytes(systemDirectory() / kSystemFileName, asText(encodeSystemRecord(system)));
}

void BbsFixture::writeUsers(std::span<const UserFields> users, std::string_view trailing) const {
  std::string bytes = asText(encodeUserFile(users));
  // These bytes follow the encoded records as they are, so a test can end the file in something
  // other than a whole record.
  bytes.append(trailing);
  writeFileBytes(systemDirectory() / kUsersFileName, bytes);
}

void BbsFixture::writeUsers(std::initializer_list<UserFields> users,
                            std::string_view trailing) const {
  writeUsers(std::span<const UserFields>(users.begin(), users.size()), trailing);
}

void BbsFixture::writeConfig(std::string_view text) const {
  writeFileBytes(root() / kConfigFileName, text);
}

std::map<std::string, std::string> BbsFixture::snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root())) {
    if (entry.is_regular_file()) {
      // generic_string writes "/" between the parts on every platform, so a test can use one key,
      // such as "SF/SFUSERS.DAT".
      files[fs::relative(entry.path(), root()).generic_string()] = readFileBytes(entry.path());
    }
  }
  return files;
}

std::map<std::string, std::string> BbsFixture::bbsFiles() const {
  std::map<std::string, std::string> files = snapshot();
  std::erase_if(files, [](const auto& file) { return !isBbsFile(file.first); });
  return files;
}

std::string screenRow(const ProgramResult& result, int row) {
  std::istringstream lines(result.output);
  std::string line;
  // A row past the end of the output gives an empty text, as an empty row does.
  for (int i = 1; i <= row; ++i) {
    if (!std::getline(lines, line)) return "";
  }
  return line;
}
