#include "app/driver.h"

#include "app/build_info.h"
#include "app/run_state.h"
#include "bbsdata/node_files.h"
#include "bbsdata/user_scan.h"
#include "config/config_file.h"
#include "console/title_box.h"
#include "ranking/recent_callers.h"
#include "screens/ansi_screen.h"
#include "screens/ascii_screen.h"

namespace {

Status drawTitle(RunState& run) {
  showTitle(run.console, kVersionText, kBuildDateText);
  return Status::proceed();
}

Status leaveConsole(RunState& run) {
  run.console.setTextColour(kBlue);
  run.console.moveTo(1, 20);
  return stop(run, ExitCode::kNormal);
}

// The order is fixed: the node and system files come before the title, so
// their messages stand on a cleared screen, and the ASCII screen pads the row
// fields the ANSI screen reuses.
constexpr Status (*kStages[])(RunState&) = {
    readNodeAndSystemFiles, drawTitle,       readConfiguration, setUpRecentCallers, scanUsers,
    writeAsciiScreen,       writeAnsiScreen, leaveConsole,
};

}  // namespace

int runKorvalen(RunState& run) {
  int exitCode = 0;
  for (auto stage : kStages) {
    Status status = stage(run);
    if (status.ended()) {
      exitCode = status.exitCode();
      break;
    }
  }
  run.console.finish();
  return exitCode;
}
