// POSIX only: the emulated terminal (libvterm) is installed for POSIX builds only.
//
// What a terminal shows while the user file is scanned: a whole run in
// process, its console drawn by AnsiDisplay into a real terminal emulator
// (libvterm), each draw checked as it arrives. The scan writes its progress
// only when the display is about to draw, and every frame must still be a
// moment between two records: the record number, the name below it and the
// last record left out all belong to that moment. The last frame is the
// final screen a batch log gets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/terminal_display.h"
#include "run/driver.h"
#include "testing/emulated_terminal-posix.h"
#include "testing/run_fixture.h"
#include "testing/test_bbs.h"
#include "text/cp437.h"
#include "tools/generated_board.h"

namespace {

constexpr std::uint64_t kUsers = 20000;
const std::string kIndent(24, ' ');

// A code page 437 text as the terminal shows it.
std::string shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    char glyph[3];
    out.append(glyph,
               static_cast<std::size_t>(cp437::appendUtf8(static_cast<std::uint8_t>(c), glyph)));
  }
  return out;
}

std::string listedName(std::uint64_t number) {
  return shown(generatedUser(number).Name.view().substr(0, 22));
}

bool isOmitted(std::uint64_t number) {
  GeneratedUser user = generatedUser(number);
  return user.SecurityLevel == kGeneratedOmitLevel || user.Name == kGeneratedSysopName;
}

std::vector<std::uint8_t> generatedUserFile() {
  std::vector<UserFields> fields;
  std::vector<GeneratedUser> users;
  users.reserve(kUsers);
  for (std::uint64_t n = 1; n <= kUsers; ++n)
    users.push_back(generatedUser(n));
  for (const GeneratedUser& user : users)
    fields.push_back(user.fields());
  return encodeUserFile(fields);
}

// Rows 14 to 16 of a frame drawn during or after the scan, against the
// record whose number row 14 shows; the record count of frames so checked.
void expectOneMoment(const EmulatedTerminal& terminal, int frame, std::uint64_t* lastNumber) {
  std::string reading = terminal.rowText(14);
  const std::string prefix = kIndent + "Reading Record #";
  if (reading.empty()) return;  // before the scan
  ASSERT_EQ(reading.substr(0, prefix.size()), prefix) << "frame " << frame;
  std::uint64_t number = std::stoull(reading.substr(prefix.size()));
  ASSERT_EQ(reading, prefix + std::to_string(number) + " of " + std::to_string(kUsers))
      << "frame " << frame;
  ASSERT_GE(number, *lastNumber) << "frame " << frame;
  *lastNumber = number;
  EXPECT_EQ(terminal.rowText(15), kIndent + "Processing " + listedName(number))
      << "frame " << frame;
  std::uint64_t omitted = number;
  while (omitted > 0 && !isOmitted(omitted))
    --omitted;
  EXPECT_EQ(terminal.rowText(16), omitted == 0
                                      ? std::string()
                                      : kIndent + "Omiting Record #" + std::to_string(omitted) +
                                            " " + listedName(omitted))
      << "frame " << frame;
}

TEST(ProgressFrames, EveryFrameShowsOneRecordAndTheLastEqualsThePlainScreen) {
  std::vector<std::uint8_t> users = generatedUserFile();

  EmulatedTerminal terminal(Console::kColumns, Console::kRows);
  int frames = 0;
  int scanFrames = 0;
  std::uint64_t lastNumber = 0;
  std::int64_t now = 0;
  TerminalOptions options;
  AnsiDisplay display(
      options,
      [&](std::string_view bytes) {
        terminal.feed(bytes);
        ++frames;
        std::uint64_t before = lastNumber;
        expectOneMoment(terminal, frames, &lastNumber);
        if (lastNumber > before && lastNumber < kUsers) ++scanFrames;
        return true;
      },
      // Each look at the clock finds a draw gap gone by.
      [&] { return now += options.minMicrosBetweenDraws; });
  TestRun live(makeSeededRandom(1), &display);
  test_bbs::writeMemoryBbs(live.files, users, kGeneratedBoardConfig);
  ASSERT_EQ(runKorvalen(live.run), 0);
  EXPECT_GT(scanFrames, 10) << "frames drawn while the scan went on";

  std::string plain;
  PlainDisplay plainDisplay(GlyphTable::utf8(), [&](std::string_view bytes) {
    plain.append(bytes);
    return true;
  });
  TestRun logged(makeSeededRandom(1), &plainDisplay);
  test_bbs::writeMemoryBbs(logged.files, users, kGeneratedBoardConfig);
  ASSERT_EQ(runKorvalen(logged.run), 0);

  std::string drawn;
  int lastRow = 0;
  for (int row = 1; row <= Console::kRows; ++row) {
    if (!terminal.rowText(row).empty()) lastRow = row;
  }
  for (int row = 1; row <= lastRow; ++row)
    drawn += terminal.rowText(row) + "\n";
  EXPECT_EQ(drawn, plain);
}

}  // namespace
