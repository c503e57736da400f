// Fuzzes the node and system files, the records every run starts from, and
// the decoding of all three BBS record kinds from bytes of any length.
// Beside "no crash, no sanitizer report" it checks:
//
// - Every decoded text is the field's own bytes, no longer than the field's
//   room or its type, and writing a decoded record back with the record
//   writer and decoding it again gives the same fields.
// - The node and system stage reads a record of 256 bytes from each file or
//   stops with run error 100, sets the directories and sysop names the
//   records hold, and creates or changes no file.
// - The names formed from the directories resolve on this host to paths
//   that hold no NUL and end in the file they were formed for, so a
//   directory text cannot turn a screen into a BBS file.
//
// Input: the first 256 bytes are SFNODE.DAT (all of them when fewer); the
// rest is SFSYSTEM.DAT, stored where the node record says.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/records.h"
#include "files/dos_name.h"
#include "run/stages.h"
#include "testing/run_fixture.h"
#include "testing/test.h"
#include "tools/record_writer.h"

namespace {

// The text is the bytes right after the field's length byte, and fits both
// the field and its type.
template <std::size_t N>
void checkField(std::span<const std::uint8_t> bytes, TextField field, const BoundedText<N>& text) {
  check(text.size() <= field.room && text.size() <= N, "a text fits its field");
  if (field.offset >= bytes.size()) {
    check(text.empty(), "a field past the bytes is empty");
    return;
  }
  check(text.size() <= bytes[field.offset], "a text is no longer than its length byte says");
  auto stored = bytes.subspan(field.offset + 1);
  check(text.size() <= stored.size() &&
            std::equal(text.bytes().begin(), text.bytes().end(), stored.begin()),
        "a text is the field's own bytes");
}

void checkDecoders(std::span<const std::uint8_t> bytes) {
  NodeRecord node = decodeNodeRecord(bytes);
  checkField(bytes, kNodeSystemDirField, node.SystemDir);
  checkField(bytes, kNodeScreenDirField, node.ScreenDir);
  NodeRecord nodeAgain = decodeNodeRecord(encodeNodeRecord({node.SystemDir, node.ScreenDir}));
  check(nodeAgain.SystemDir == node.SystemDir && nodeAgain.ScreenDir == node.ScreenDir,
        "a node record survives writing back");

  SystemRecord system = decodeSystemRecord(bytes);
  checkField(bytes, kSystemSysopNameField, system.SysopName);
  checkField(bytes, kSystemSysopName2Field, system.SysopName2);
  SystemRecord systemAgain =
      decodeSystemRecord(encodeSystemRecord({system.SysopName, system.SysopName2}));
  check(systemAgain.SysopName == system.SysopName && systemAgain.SysopName2 == system.SysopName2,
        "a system record survives writing back");

  UserRecord user;
  decodeUserRecord(bytes, &user);
  checkField(bytes, kUserNameField, user.StoredName);
  checkField(bytes, kUserFromField, user.From);
  checkField(bytes, kUserLastSeenField, user.LastSeenText);
  check(user.StoredName.view().starts_with(user.Name.view()) &&
            user.Name.size() == std::min<std::size_t>(user.StoredName.size(), 22),
        "the shown name is the stored name's first 22 characters");
  UserRecord userAgain;
  decodeUserRecord(
      encodeUserRecord({user.StoredName, user.From, user.LastSeenText, user.SecurityLevel}),
      &userAgain);
  check(userAgain.StoredName == user.StoredName && userAgain.From == user.From &&
            userAgain.LastSeenText == user.LastSeenText &&
            userAgain.SecurityLevel == user.SecurityLevel,
        "a user record survives writing back");
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text = text.substr(text.size() - end.size());
  return std::equal(text.begin(), text.end(), end.begin(), [](char a, char b) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return up(a) == up(b);
  });
}

// Each name, taken apart as the host walks it, ends in the file it was
// formed for, and no component holds a NUL or a separator.
void checkHostPath(std::string_view name, std::string_view file) {
  DosName parsed;
  if (parseDosName(name, &parsed) != 0) return;
  for (std::string_view component : parsed.components) {
    check(component.find('\0') == std::string_view::npos, "a host name holds no NUL");
    check(component.find_first_of("\\/") == std::string_view::npos,
          "components are split at every separator");
  }
  check(!parsed.components.empty() && endsWithIgnoringCase(parsed.components.back(), file),
        "a name resolves to the file it was formed for");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  checkDecoders(bytes);

  std::span<const std::uint8_t> nodeBytes = bytes.first(std::min<std::size_t>(size, 256));
  std::span<const std::uint8_t> systemBytes = bytes.subspan(nodeBytes.size());
  NodeRecord node = decodeNodeRecord(nodeBytes);
  BoundedText<40> systemPath(node.SystemDir);
  systemPath.append(kSystemFileName);

  TestRun t;
  t.files.setFile(kNodeFileName, nodeBytes);
  t.files.setFile(std::string(systemPath.view()), systemBytes);
  const std::vector<std::string> names = t.files.fileNames();
  const RunState& run = t.run;
  Status status = readNodeAndSystemFiles(t.run, &t.run.board);
  check(t.files.fileNames() == names, "the stage creates no file");

  const bool wholeRecords = nodeBytes.size() == 256 && systemBytes.size() >= 256;
  check(status.ended() == !wholeRecords, "the stage goes on when both records are whole");
  if (!wholeRecords) {
    check(status.exitCode() == 100, "a short record is run error 100");
    return 0;
  }
  SystemRecord system = decodeSystemRecord(systemBytes);
  check(run.board.SystemDir == node.SystemDir && run.board.ScreenDir == node.ScreenDir,
        "the directories are the node record's");
  check(run.board.SysopName == system.SysopName && run.board.SysopName2 == system.SysopName2,
        "the sysop names are the system record's");
  check(run.board.SystemPath == systemPath, "the system file is read where the node record says");

  checkHostPath(run.board.UsersPath, kUsersFileName);
  checkHostPath(run.board.SystemPath, kSystemFileName);
  for (std::string_view screen : {"BULLET1.BBS", "BULLET1.CLR"}) {
    BoundedText<40> screenPath(run.board.ScreenDir);
    screenPath.append(screen);
    checkHostPath(screenPath, screen);
  }
  return 0;
}
