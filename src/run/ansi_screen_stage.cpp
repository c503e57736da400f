/*
 * Builds the colour screen from the settings and the recent callers, with row colours fed by
 * run.random, and passes it to writeScreenFile().
 */
#include "run/run_state.h"
#include "run/screen_file.h"
#include "run/stages.h"
#include "screens/ansi_screen.h"

Status writeAnsiScreen(RunState& run) {
  RowColours colours(run.random);
  return writeScreenFile(run, {kCreateAnsiScreen, kWriteAnsiScreen, kCommitAnsiScreen},
                         run.AnsiScreenPath, "   Creating ANSI screen.           ",
                         buildAnsiScreen(run.settings, run.recentCallers, colours));
}
