#include "testing/test_bbs.h"

namespace test_bbs {

void writeMemoryBbs(MemoryFileSystem& files, std::span<const std::uint8_t> users,
                    std::string_view config) {
  auto node = encodeNodeRecord(kNode);
  auto system = encodeSystemRecord(kSystem);
  files.addDirectory("SF");
  files.addDirectory("SCREENS");
  files.setFile("SFNODE.DAT", MemoryFileSystem::Bytes(node.begin(), node.end()));
  files.setFile("SF\\SFSYSTEM.DAT", MemoryFileSystem::Bytes(system.begin(), system.end()));
  files.setFile(kUsersPath, MemoryFileSystem::Bytes(users.begin(), users.end()));
  files.setFile("KORVALEN.CFG", config);
  files.setFile(kAsciiPath, kOldAscii);
  files.setFile(kAnsiPath, kOldAnsi);
}

}  // namespace test_bbs
