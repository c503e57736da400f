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
// N. A `note`, when given, says on the line below what the error left
// behind. But error_number::kRootRefused, wherever it comes from, refuses
// the run as root instead: this is the one place every stage reaches that
// refusal, directly or through stopAfterFailedOpen. Before the run has
// begun to write (RunState::writingBegun): the refusal's message
// (run/root_refusal.h) from (1,10) of a cleared screen, in yellow on red,
// and exit code 7. After: someone changed the board during the run, which
// is a run error at the error's site with error 5 (access denied) and the
// rows that say so, never a 7.
Status stop(RunState& run, RunError error, std::string_view note = {});
// Ends with `exitCode` a stage whose file `name` failed to open (or, for a
// screen, to pass the start-up check) with error number `error`: a refusal
// of a run as root ends as stop(RunError) does, at `site`, before anything
// of the stage's is shown; any other error shows the stage's message
// (`showMessage`), and the line below it, in the message's colours, names
// the cause where one is known (causeOfFailedOpen, run/causes.h, with what
// the stage adds in `causes`). The stages before the start-up check have
// not begun to write, so a refusal there needs no site.
Status stopAfterFailedOpen(RunState& run, ExitCode exitCode, int error, std::string_view name,
                           const std::function<void()>& showMessage, const OpenCauses& causes = {},
                           ErrorSite site = {});
