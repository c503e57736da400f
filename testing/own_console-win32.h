// A console of a test's own on Windows, where the tests run without one
// (under ctest standard output is a pipe, and Wine without a display gives
// a program no console to allocate). A test that needs a real console runs
// again, alone, in a child process of the test program attached to a new
// pseudo console (CreatePseudoConsole, 80 by 25), with the test's own
// standard output and error, so its results are reported with the test's;
// in the child, CONOUT$ is that console's screen buffer, whose cells
// ReadConsoleOutputW reads back. What the console sends its would-be
// terminal is read and dropped, so it never waits on a full pipe.
#pragma once

#include <string>

// True in a child that runInOwnConsole started.
bool inOwnConsole();

// Runs test `testName` ("Suite.Name") of this program in its own console;
// "" when it passed (ended with `exitCode`, 0 unless a test that ends the
// process itself expects another), otherwise what failed. A child that has
// not ended within a minute is ended and counts as failed.
std::string runInOwnConsole(const std::string& testName, unsigned long exitCode = 0);
