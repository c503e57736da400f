#include "bbsdata/share_mode.h"

#include <iterator>

namespace {

struct ModeBytes {
  std::uint8_t sharing;  // DOS 3 or later
  std::uint8_t early;    // earlier DOS
};

constexpr ModeBytes kModes[] = {
    {0x20, 0x00},  // 0: read, deny others writing
    {0x11, 0x01},  // 1: write, deny all others
    {0x02, 0x02},  // 2: read and write
    {0x40, 0x00},  // 3: read, deny nothing
    {0x41, 0x01},  // 4: write, deny nothing
};

}  // namespace

std::uint8_t shareModeByte(int mode, int dosMajorVersion, std::uint8_t current) {
  if (mode < 0 || mode >= static_cast<int>(std::size(kModes))) return current;
  const ModeBytes& bytes = kModes[mode];
  return dosMajorVersion >= 3 ? bytes.sharing : bytes.early;
}
