// korvalen: writes the last-callers bulletin screens of a Spitfire BBS.
// Started in the BBS directory, without arguments or with --json FILE; the
// exit code tells the calling batch file how the run went.
#include <cstdio>
#include <utility>

#include "host/clock.h"
#include "host/host_arguments.h"
#include "host/host_files.h"
#include "host/identity.h"
#include "host/interrupts.h"
#include "host/random_source.h"
#include "host/standard_output.h"
#include "host/terminal.h"
#include "run/arguments.h"
#include "run/driver.h"
#include "run/run_state.h"
#include "run/usage.h"
#include "util/exit_code.h"

namespace {

// The display goes to standard output, descriptor 1 on every host.
constexpr int kStandardOutput = 1;

// Root that may not or cannot become the owner of the BBS files does not go
// on as root: it says why and stops.
int refuseToRunAsRoot(Console& console, IdentityChange change) {
  const char* lines[2] = {
      "Could NOT take on the identity of the owner of the BBS files.",
      "Korvalen never goes on as root on files that others can change.",
  };
  if (change == IdentityChange::kOpenToOthers) {
    lines[0] = "Will NOT run as root: others can change the BBS files here.";
    lines[1] = "Make SFNODE.DAT, KORVALEN.CFG and their directory writable by root alone.";
  } else if (change == IdentityChange::kRootGroup) {
    lines[0] = "Will NOT run as root: the BBS files' owner is no known user, in group 0.";
    lines[1] = "Give the files a known user, or a group other than root's.";
  }
  console.clearScreen();
  console.moveTo(1, 10);
  console.setTextColour(kYellow);
  console.setBackground(kRed);
  for (const char* line : lines) {
    console.write(line);
    console.endLine();
  }
  console.finish();
  return static_cast<int>(ExitCode::kIdentityFailed);
}

}  // namespace

int main(int argc, char** argv) {
  keepStandardOutputBytes();
  // --help and --version are answered before anything else, touching no file;
  // 101 is the run's code for a failed write.
  HostArguments line(argc, argv);
  ProgramArguments arguments = readArguments(line.count(), line.values());
  if (arguments.request != ProgramRequest::kRun) {
    std::string text =
        arguments.request == ProgramRequest::kShowUsage ? usageText() : versionText();
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 101;
  }
  installSignalHandling();
  std::unique_ptr<Display> display = makeHostDisplay(kStandardOutput);
  Console console(display.get());
  // Before any file is opened: as root, the run acts as the BBS's own account.
  if (IdentityChange change = settleRunIdentity();
      change != IdentityChange::kUnchanged && change != IdentityChange::kTaken) {
    return refuseToRunAsRoot(console, change);
  }
  std::unique_ptr<FileSystem> files = makeHostFileSystem(drivesFromProcessEnvironment());
  std::unique_ptr<RandomSource> random = makeClockRandom();
  RunState run(console, *files, *random);
  run.jsonPath = std::move(arguments.jsonPath);
  run.startTime = utcTimeNow();
  return runKorvalen(run);
}
