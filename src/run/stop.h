// How a stage ends the run: the console is flushed and the exit code handed
// back to the driver as a Status (util/status.h).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "run/causes.h"
#include "util/exit_code.h"
#include "util/status.h"

struct RunState;

// Flushes the console and ends the run with `exitCode`.
Status stop(RunState& run, int exitCode);
Status stop(RunState& run, ExitCode exitCode);
// Shows "Runtime error N at SSSS:OOOO." on a line of its own, then stops with
// N; but error_number::kRootRefused, wherever it comes from, refuses the run
// (refuseRootRun, at the error's site). A `note`, when given, says on the
// line below what the error left behind.
Status stop(RunState& run, RunError error, std::string_view note = {});
// Ends with `exitCode` a stage whose file `name` failed to open (or, for a
// screen, to pass the start-up check) with error number `error`: a refusal
// of a run as root ends as refuseRootRun does, at `site`, before anything of
// the stage's is shown; any other error shows the stage's message
// (`showMessage`), and the line below it, in the message's colours, names
// the cause (run/causes.h). Where the file may well be there (no descriptor
// left, a disk fault, access denied: anything but not found), that is
// "Error N: its meaning." (files/error_number.h); where it is not found,
// what the host tells of the name's drive and, failing that, `notHere`,
// where given, for a name in the start folder. A stage meets the refusal
// through this or through stop(RunError); only the configuration stage's
// own checks of what the run will use, and of the screens, call
// refuseRootRun itself.
Status stopAfterFailedOpen(RunState& run, ExitCode exitCode, int error, std::string_view name,
                           ErrorSite site, const std::function<void()>& showMessage,
                           std::optional<Cause> notHere = std::nullopt);
// The same for the stages before the start-up check, which have written
// nothing, so a refusal there needs no site.
Status stopAfterFailedOpen(RunState& run, ExitCode exitCode, int error, std::string_view name,
                           const std::function<void()>& showMessage,
                           std::optional<Cause> notHere = std::nullopt);
// Ends a run as root that met something that someone other than root can
// change (error_number::kRootRefused; the files tell why). Before the run has
// written anything (RunState::filesWritten): its message (run/root_refusal.h)
// from (1,10) of a cleared screen, in yellow on red, and exit code 7. After:
// someone changed the board during the run, which is a run error at `site`
// with error 5 (access denied) and the rows that say so, never a 7.
Status refuseRootRun(RunState& run, ErrorSite site);
