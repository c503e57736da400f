// How a stage ends the run: the console is flushed and the exit code handed
// back to the driver as a Status (util/status.h).
#pragma once

#include <string_view>

#include "util/exit_code.h"
#include "util/status.h"

struct RunState;

// Flushes the console and ends the run with `exitCode`.
Status stop(RunState& run, int exitCode);
Status stop(RunState& run, ExitCode exitCode);
// Shows "Runtime error N at SSSS:OOOO." on a line of its own, then stops with
// N; but error_number::kRootRefused, wherever it comes from, refuses the run.
// A `note`, when given, says on the line below what the error left behind.
Status stop(RunState& run, RunError error, std::string_view note = {});
// Ends with `exitCode` a stage whose file failed to open with error number
// `error`, once the stage has shown its own message. Where the file may well
// be there (no descriptor left, a disk fault, access denied: anything but
// not found), the line below the message names the cause, "Error N: its
// meaning." (files/error_number.h), in the message's colours.
Status stopAfterFailedOpen(RunState& run, ExitCode exitCode, int error);
// Ends a run as root that met something that someone other than root can
// change (error_number::kRootRefused; the files tell why): its message
// (run/root_refusal.h) from (1,10) of a cleared screen, in yellow on red, and
// exit code 7. Every stage ends so on that error, whatever it shows for the
// others.
Status refuseRootRun(RunState& run);
