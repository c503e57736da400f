/*
 * Builds the plain screen from the settings and the recent callers and passes it to
 * writeScreenFile() with its path.
 */
#include "run/run_state.h"
#include "run/screen_file.h"
#include "run/stages.h"
#include "screens/ascii_screen.h"

Status writeAsciiScreen(RunState& run) {
  return writeScreenFile(run, {kCreateAsciiScreen, kWriteAsciiScreen, kCommitAsciiScreen},
                         run.AsciiScreenPath, "   Creating ASCII screen.       ",
                         buildAsciiScreen(run.settings, run.recentCallers));
}
