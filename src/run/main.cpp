// korvalen: writes the last-callers bulletin screens of a Spitfire BBS.
// Started without arguments in the BBS directory; the exit code tells the
// calling batch file how the run went.
#include <unistd.h>

#include "host/interrupts.h"
#include "host/posix_file_system.h"
#include "host/random_source.h"
#include "host/terminal.h"
#include "run/driver.h"
#include "run/run_state.h"

int main() {
  installSignalHandling();
  std::unique_ptr<Display> display = makeHostDisplay(STDOUT_FILENO);
  Console console(display.get());
  PosixFileSystem files(drivesFromProcessEnvironment());
  std::unique_ptr<RandomSource> random = makeClockRandom();
  RunState run(console, files, *random);
  return runKorvalen(run);
}
