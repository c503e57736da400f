#include "run/stop.h"

#include <string>

#include "files/error_number.h"
#include "run/root_refusal.h"
#include "run/run_state.h"
#include "util/bounded_text.h"

Status stop(RunState& run, int exitCode) {
  run.console.flush();
  return Status::end(exitCode);
}

Status stop(RunState& run, ExitCode exitCode) {
  return stop(run, static_cast<int>(exitCode));
}

Status stop(RunState& run, RunError error, std::string_view note) {
  if (error.number == error_number::kRootRefused) return refuseRootRun(run);
  BoundedText<40> message("Runtime error ");
  message.appendNumber(error.number);
  message.append(" at ");
  message.append(siteText(error.site));
  message.push_back('.');
  if (run.console.column() != 1) run.console.endLine();
  run.console.write(message);
  run.console.clearToEndOfLine();
  run.console.endLine();
  if (!note.empty()) {
    run.console.write(note);
    run.console.clearToEndOfLine();
    run.console.endLine();
  }
  return stop(run, error.number);
}

Status stopAfterFailedOpen(RunState& run, ExitCode exitCode, int error) {
  if (!error_number::meansAbsent(error)) {
    BoundedText<80> cause("Error ");
    cause.appendNumber(error);
    cause.append(": ");
    cause.append(error_number::meaningOf(error));
    cause.push_back('.');
    if (run.console.column() != 1) run.console.endLine();
    run.console.write(cause);
  }
  return stop(run, exitCode);
}

Status refuseRootRun(RunState& run) {
  Console& console = run.console;
  console.setTextColour(kLightGrey);
  console.setBackground(kBlack);
  console.clearScreen();
  console.moveTo(1, 10);
  console.setTextColour(kYellow);
  console.setBackground(kRed);
  for (const std::string& row : rootRefusalRows(run.files.rootRefusal())) {
    console.write(row);
    console.endLine();
  }
  return stop(run, ExitCode::kRootRefused);
}
