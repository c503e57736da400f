#include "bbsdata/node_files.h"

#include <array>

#include "app/run_state.h"
#include "bbsdata/host_files.h"
#include "bbsdata/record_file.h"
#include "bbsdata/share_mode.h"

namespace {

// Run error locations within this stage.
enum NodeFilesOperation : std::uint16_t {
  kReadNode = 1,
  kCloseNode = 2,
  kReadSystem = 3,
  kCloseSystem = 4,
};

// The missing-file messages stand alone on a cleared screen, before any title.
void showMissing(Console& console, int column, std::string_view before, std::string_view dir,
                 std::string_view after) {
  console.clearScreen();
  console.moveTo(column, 10);
  console.setTextColour(kYellow);
  console.setBackground(kRed);
  console.write(before);
  console.write(dir);
  console.write(after);
  console.flush();
}

Status runError(RunState& run, int number, std::uint16_t operation) {
  return stop(run, RunError{number, kNodeFilesStage, operation});
}

}  // namespace

Status readNodeAndSystemFiles(RunState& run) {
  // Both records are the same size; one buffer and one file serve both in turn.
  static_assert(kNodeRecordSize == kSystemRecordSize);
  std::array<std::uint8_t, kNodeRecordSize> record;
  RecordFile file;

  SetShareMode(run, 0);
  if (file.open(run.files, "SFNODE.DAT", kNodeRecordSize, run.OpenMode) != 0) {
    showMissing(run.console, 13, "Could NOT locate SFNODE.DAT in the current directory!", "", "");
    return stop(run, ExitCode::kNodeMissing);
  }
  if (int error = file.read(record)) return runError(run, error, kReadNode);
  if (int error = file.close()) return runError(run, error, kCloseNode);
  NodeRecord node = decodeNodeRecord(record);
  run.SystemDir = node.SystemDir;
  run.ScreenDir = node.ScreenDir;

  // Joined as stored: a directory text without its closing '\' gives a name beside it.
  run.UsersPath.assign(run.SystemDir);
  run.UsersPath.append("SFUSERS.DAT");
  run.SystemPath.assign(run.SystemDir);
  run.SystemPath.append("SFSYSTEM.DAT");

  SetShareMode(run, 0);
  if (file.open(run.files, run.SystemPath, kSystemRecordSize, run.OpenMode) != 0) {
    showMissing(run.console, 1, "Could NOT locate the Sfsystem.dat file in the ", run.SystemDir,
                " directory!");
    return stop(run, ExitCode::kSystemMissing);
  }
  if (int error = file.read(record)) return runError(run, error, kReadSystem);
  if (int error = file.close()) return runError(run, error, kCloseSystem);
  SystemRecord system = decodeSystemRecord(record);
  run.SysopName = system.SysopName;
  run.SysopName2 = system.SysopName2;
  return Status::proceed();
}
