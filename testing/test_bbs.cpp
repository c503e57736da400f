#include "testing/test_bbs.h"

namespace test_bbs {

void writeMemoryBbs(MemoryFileSystem& files, std::span<const std::uint8_t> users,
                    std::string_view config) {
  files.addDirectory("SF");
  files.addDirectory("SCREENS");
  files.setFile("SFNODE.DAT", encodeNodeRecord(kNode));
  files.setFile("SF\\SFSYSTEM.DAT", encodeSystemRecord(kSystem));
  files.setFile(kUsersPath, users);
  files.setFile("KORVALEN.CFG", config);
  files.setFile(kAsciiPath, kOldAscii);
  files.setFile(kAnsiPath, kOldAnsi);
}

}  // namespace test_bbs
