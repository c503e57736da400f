/*
 * Fills a MemoryFileSystem with a fixed board, of which the caller chooses only the users and the
 * configuration. Both directories are added before the files inside them.
 */
#include "testing/test_bbs.h"

#include "config/settings.h"

namespace test_bbs {

void writeMemoryBbs(MemoryFileSystem& files, std::span<const std::uint8_t> users,
                    std::string_view config) {
  files.addDirectory("SF");
  files.addDirectory("SCREENS");
  files.setFile(kNodeFileName, encodeNodeRecord(kNode));
  files.setFile(kSystemPath, encodeSystemRecord(kSystem));
  files.setFile(kUsersPath, users);
  files.setFile(kConfigFileName, config);
  files.setFile(kAsciiPath, kOldAscii);
  files.setFile(kAnsiPath, kOldAnsi);
}

}  // namespace test_bbs
