// The environment a run as root takes. Root's environment comes from
// whoever set up the run (a crontab's variable lines, a unit's
// Environment=), and the C library loads and reads files that some of its
// variables name, as the process's own user: a character-set converter is
// code. So before anything reads the locale, a character set, a time zone or
// anything else the environment may name, a run with effective user 0 drops
// what the C library itself ignores for a set-user-id program, and keeps the
// rest (see the POSIX variant for both lists). Anyone else's run keeps its
// environment as it is, and so does every run on Windows, which has no root.
// Called once, first thing in main.
#pragma once

void dropEnvironmentRootMayNotTrust();
