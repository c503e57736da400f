/*
 * Builds the ASCII screen from the settings and recent callers, with no colours involved, and
 * passes it to writeScreenFile for writing.
 */
#include "run/run_state.h"
#include "run/screen_file.h"
#include "run/stages.h"
#include "screens/ascii_screen.h"

Status writeAsciiScreen(RunState& run, const Configuration& config, const ScanResult& scan) {
  return writeScreenFile(run, {kCreateAsciiScreen, kWriteAsciiScreen, kCommitAsciiScreen},
                         config.AsciiScreenPath, "   Creating ASCII screen.       ",
                         buildAsciiScreen(config.settings, scan.recentCallers));
}
