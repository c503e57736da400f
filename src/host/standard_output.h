// Standard output carries the program's bytes as they are on every host:
// the plain final screen, --help and --version end their lines with "\n".
// POSIX does so already; the Windows C runtime opens standard output in
// text mode and would make each "\n" a "\r\n", so there it is switched to
// binary mode. Called once, first thing in main.
#pragma once

void keepStandardOutputBytes();
