#include <array>

#include "bbsdata/record_file.h"
#include "bbsdata/records.h"
#include "files/error_number.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"

namespace {

// The missing-file messages stand alone on a cleared screen, before any
// title; the stop that follows shows them.
void showMissing(Console& console, int column, std::string_view before, std::string_view dir,
                 std::string_view after) {
  console.clearScreen();
  console.moveTo(column, 10);
  console.setTextColour(kYellow);
  console.setBackground(kRed);
  console.write(before);
  console.write(dir);
  console.write(after);
}

}  // namespace

Status readNodeAndSystemFiles(RunState& run, BoardFiles* board) {
  // Both records are the same size; one buffer and one file serve both in turn.
  static_assert(kNodeRecordSize == kSystemRecordSize);
  std::array<std::uint8_t, kNodeRecordSize> record;
  RecordFile file;

  if (int error = file.open(run.files, kNodeFileName, kNodeRecordSize)) {
    return stopAfterFailedOpen(
        run, ExitCode::kNodeMissing, error, kNodeFileName,
        [&] {
          showMissing(run.console, 13, "Could NOT locate SFNODE.DAT in the current directory!", "",
                      "");
        },
        {.notHere = Cause::kNoNodeFileHere});
  }
  if (int error = file.read(record)) return stop(run, RunError{error, kReadNodeRecord});
  if (int error = file.close()) return stop(run, RunError{error, kCloseNodeFile});
  NodeRecord node = decodeNodeRecord(record);
  board->SystemDir = node.SystemDir;
  board->ScreenDir = node.ScreenDir;

  // Joined as stored: a directory text without its closing '\' gives a name beside it.
  board->UsersPath.assign(board->SystemDir);
  board->UsersPath.append(kUsersFileName);
  board->SystemPath.assign(board->SystemDir);
  board->SystemPath.append(kSystemFileName);

  if (int error = file.open(run.files, board->SystemPath, kSystemRecordSize)) {
    return stopAfterFailedOpen(run, ExitCode::kSystemMissing, error, board->SystemPath, [&] {
      showMissing(run.console, 1, "Could NOT locate the Sfsystem.dat file in the ",
                  board->SystemDir, " directory!");
    });
  }
  if (int error = file.read(record)) return stop(run, RunError{error, kReadSystemRecord});
  if (int error = file.close()) return stop(run, RunError{error, kCloseSystemFile});
  SystemRecord system = decodeSystemRecord(record);
  board->SysopName = system.SysopName;
  board->SysopName2 = system.SysopName2;
  return Status::proceed();
}
