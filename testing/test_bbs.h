// The BBS every whole-run test and fuzzer starts from, in one place: the
// node and system records, a configuration every stage accepts, and the
// previous run's screens a failed run must keep. writeMemoryBbs lays it out
// in a MemoryFileSystem; testing/bbs_fixture.h lays out the same board on disk.
//
//   SFNODE.DAT, KORVALEN.CFG     naming 'SF\' and 'SCREENS\'
//   SF\SFSYSTEM.DAT              sysops "Sysop" and "The Sysop"
//   SF\SFUSERS.DAT               what the test gives
//   SCREENS\BULLET1.BBS, .CLR    the previous run's screens
//
// Built only into the tests' library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bbsdata/records.h"
#include "testing/memory_file_system.h"
#include "tools/record_writer.h"

namespace test_bbs {

inline constexpr NodeFields kNode = {.SystemDir = "SF\\", .ScreenDir = "SCREENS\\"};
inline constexpr SystemFields kSystem = {.SysopName = "Sysop", .SysopName2 = "The Sysop"};
// Screens BULLET1 and BULLET1, no sysop omitted, level 0 omitted, no control
// codes, ten callers.
inline constexpr std::string_view kPlainConfig =
    "BULLET1\r\nBULLET1\r\nN\r\n0\r\nN\r\nN\r\nN\r\nN\r\n";

// Three callers for runs that need some but not particular ones: ALICE and
// BOB at level 10, CAROL at 20, each calling after the one before.
inline constexpr UserFields kThreeUsers[] = {
    {.Name = "ALICE", .From = "Here", .LastSeenText = "03-05-24 14:07", .SecurityLevel = 10},
    {.Name = "BOB", .From = "There", .LastSeenText = "03-06-24 09:00", .SecurityLevel = 10},
    {.Name = "CAROL", .From = "Elsewhere", .LastSeenText = "03-07-24 10:30", .SecurityLevel = 20},
};

inline const std::string kSystemPath = "SF\\" + std::string(kSystemFileName);
inline const std::string kUsersPath = "SF\\" + std::string(kUsersFileName);
inline const std::string kAsciiPath = "SCREENS\\BULLET1.BBS";
inline const std::string kAnsiPath = "SCREENS\\BULLET1.CLR";
inline constexpr std::string_view kOldAscii = "old plain screen\r\n";
inline constexpr std::string_view kOldAnsi = "old colour screen\r\n";

// Writes the board into `files`, with `users` as SFUSERS.DAT and `config` as
// KORVALEN.CFG.
void writeMemoryBbs(MemoryFileSystem& files, std::span<const std::uint8_t> users,
                    std::string_view config = kPlainConfig);

}  // namespace test_bbs
