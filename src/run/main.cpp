// korvalen: writes the last-callers bulletin screens of a Spitfire BBS.
// Started in the BBS directory, without arguments or with --json FILE; the
// exit code tells the calling batch file how the run went.
#include <cstdio>
#include <utility>

#include "host/clock.h"
#include "host/host_arguments.h"
#include "host/host_files.h"
#include "host/interrupts.h"
#include "host/process_drives.h"
#include "host/root_environment.h"
#include "host/standard_output.h"
#include "host/terminal.h"
#include "run/arguments.h"
#include "run/driver.h"
#include "run/held_file_notice.h"
#include "run/run_state.h"
#include "run/usage.h"

namespace {

// The display goes to standard output, descriptor 1 on every host, and
// where that fails, the end of the run to standard error, descriptor 2.
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// A run whose console is gone (standard output on a full disk, a closed
// pipe) would end without a word: the final screen, with its message, and
// the exit code go to standard error instead, once.
void tellOnStandardError(const Console& console, int exitCode) {
  makeHostDisplay(kStandardError)->finish(console);
  std::fprintf(stderr, "korvalen: standard output failed; exit code %d.\n", exitCode);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything reads the environment or what it names (the display's
  // locale and character set among them).
  dropEnvironmentRootMayNotTrust();
  keepStandardOutputBytes();
  // --help and --version are answered before anything else, touching no file;
  // 101 is the run's code for a failed write.
  HostArguments line(argc, argv);
  ProgramArguments arguments = readArguments(line.count(), line.values());
  if (arguments.request != ProgramRequest::kRun) {
    std::string text =
        arguments.request == ProgramRequest::kShowUsage ? usageText() : versionText();
    return writeText(stdout, text) ? 0 : 101;
  }
  installSignalHandling();
  std::unique_ptr<Display> display = makeHostDisplay(kStandardOutput);
  Console console(display.get());
  // As root, the files check every name the run uses (files/file_system.h);
  // a wait for a file another program holds shows on the console.
  HeldFileNotice notice(console);
  HostFileOptions options;
  options.waits = &notice;
  std::unique_ptr<FileSystem> files = makeHostFileSystem(drivesFromProcessEnvironment(), options);
  std::unique_ptr<RandomSource> random = makeClockRandom();
  RunState run(console, *files, *random);
  run.jsonPath = std::move(arguments.jsonPath);
  run.startTime = utcTimeNow();
  int exitCode = runKorvalen(run);
  if (!display->reached()) tellOnStandardError(console, exitCode);
  return exitCode;
}
