/*
 * Turns the ways a stage can end into console text, a flush and a Status. Each path finishes in
 * the int overload of stop; none exits the process, so a stage has to return the Status it gets. A
 * run error's number doubles as the exit code, and a refusal as root is picked out before anything
 * is printed.
 */
#include "run/stop.h"

#include <string>

#include "files/error_number.h"
#include "run/causes.h"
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

namespace {

// The run error's line, on a line of its own.
void showRunError(RunState& run, RunError error) {
  // "Runtime error 101 at 0007:0002." takes 31 of the 40 characters; a ten-digit number would
  // still fit, at 38.
  BoundedText<40> message("Runtime error ");
  message.appendNumber(error.number);
  message.append(" at ");
  message.append(siteText(error.site));
  message.push_back('.');
  // At column 1 the cursor already starts a line, and ending it again would leave a blank row.
  if (run.console.column() != 1) run.console.endLine();
  run.console.write(message);
  run.console.clearToEndOfLine();
  run.console.endLine();
}

// Ends a run as root that met something that someone other than root can
// change (stop.h says how, before and after the run has begun to write).
Status refuseRootRun(RunState& run, ErrorSite site) {
  Console& console = run.console;
  if (run.writingBegun) {
    // A new error is made because both the printed line and the exit code take their number from
    // it.
    RunError error{error_number::kAccessDenied, site};
    showRunError(run, error);
    for (const std::string& row : changedDuringRunRows(run.files.rootRefusal())) {
      console.write(row);
      console.clearToEndOfLine();
      console.endLine();
    }
    return stop(run, error.number);
  }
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

}  // namespace

Status stop(RunState& run, RunError error, std::string_view note) {
  // Tested first, so a refusal drops `note`. refuseRootRun ends through the int overload and
  // cannot come back here.
  if (error.number == error_number::kRootRefused) return refuseRootRun(run, error.site);
  showRunError(run, error);
  if (!note.empty()) {
    run.console.write(note);
    run.console.clearToEndOfLine();
    run.console.endLine();
  }
  return stop(run, error.number);
}

Status stopAfterFailedOpen(RunState& run, ExitCode exitCode, int error, std::string_view name,
                           const std::function<void()>& showMessage, const OpenCauses& causes,
                           ErrorSite site) {
  // A default `site` is enough before writing has begun, since refuseRootRun reads it only
  // afterwards.
  if (error == error_number::kRootRefused) return stop(run, RunError{error, site});
  showMessage();
  CauseValues values;
  // Runs after the stage's message, so the cause lands below it; `values` is passed on to
  // showCause with the cause found.
  if (std::optional<Cause> cause = causeOfFailedOpen(run.files, name, error, causes, &values)) {
    showCause(run, *cause, values);
  }
  return stop(run, exitCode);
}
