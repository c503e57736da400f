/*
 * Builds the ANSI screen from the settings and recent callers, its row colours fed by the run's
 * random source, and passes it to writeScreenFile.
 */
#include "run/run_state.h"
#include "run/screen_file.h"
#include "run/stages.h"
#include "screens/ansi_screen.h"

Status writeAnsiScreen(RunState& run, const Configuration& config, const ScanResult& scan) {
  RowColours colours(run.random);
  return writeScreenFile(run, {kCreateAnsiScreen, kWriteAnsiScreen, kCommitAnsiScreen},
                         config.AnsiScreenPath, "   Creating ANSI screen.           ",
                         buildAnsiScreen(config.settings, scan.recentCallers, colours));
}
