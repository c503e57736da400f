// The driver runs one pass of the program: the stages in their fixed order,
// each either completing or ending the run, then the final console state.
// It returns the exit code; main only wires the host and exits with it.
#pragma once

struct RunState;

int runKorvalen(RunState& run);
