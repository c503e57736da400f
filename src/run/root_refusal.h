// What a run as root says when it meets something that someone other than
// root can change (files/file_system.h): that it will not run as root, what
// it met, and how to run korvalen as the account instead, named only where
// that account owns the board. Met once the run has begun to write, the
// same thing is someone's change during the run, said so. Every row fits the
// console with a column to spare, so none wraps: a long path is cut at its
// start ("..."), and a sentence with a long user name in it is wrapped at
// its words. Every byte of a path or a name is shown as a code page 437
// glyph, as anything the console holds is, so none reaches the terminal as
// a control.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "files/file_system.h"

// The widest row, as wide as any message may be.
inline constexpr std::size_t kRootRefusalWidth = Console::kMessageWidth;

// The message's rows for `refusal`; without one (a file system that gave no
// reason), the rows every reason shares.
std::vector<std::string> rootRefusalRows(const RootRefusal* refusal);
// The rows under the run error of a refusal met after the run began to
// write: someone changed the board during the run, and what was met.
std::vector<std::string> changedDuringRunRows(const RootRefusal* refusal);
