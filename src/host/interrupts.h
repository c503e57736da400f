// What an interrupted run (Ctrl-C, SIGTERM from a batch or cron, SIGHUP of a
// closed session) must not leave behind: the half-written replacement of a
// screen, and a terminal with its cursor hidden and colours set. Once
// installed, those signals remove the pending replacement, reset the
// terminal when one is drawn on, and then end the process as the signal
// would have. Everything the handler touches is fixed storage, so it is safe
// to run at any point.
#pragma once

// Installs the handler for SIGINT, SIGTERM and SIGHUP (unless ignored when
// the program started), and ignores SIGXFSZ and SIGPIPE: a file size limit
// or a closed console must fail the write that meets it, which the run
// reports, rather than kill the process mid-screen.
void installSignalHandling();

// The file to remove if the run is interrupted now (one at a time; a path
// longer than the room kept for it is not remembered); nullptr forgets it.
void setPendingFile(const char* path);

// Whether an interrupted run should reset the terminal on standard output.
void setTerminalToReset(bool reset);
