// How Windows programs take their command line apart, as CommandLineToArgvW
// documents it, without SHELL32: that library loads user32 and gdi32, and
// Windows calls no console control handler of a process that has loaded
// them at logoff or shutdown. Only Windows code includes this.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of `line`, the program's name first:
// - the name runs to the first space or tab, or, when it starts with '"',
//   to the next '"' (a backslash is part of it there);
// - later words are split at spaces and tabs outside quotes; a '"' turns
//   quoting on or off and is dropped;
// - 2n backslashes before a '"' give n backslashes, and the '"' quotes;
//   2n+1 give n and a '"' that is kept; backslashes before anything else
//   stay as they are.
// An empty line gives no words.
std::vector<std::wstring> splitCommandLine(std::wstring_view line);
