// Text for standard output on Windows as cmd's type and more show a file,
// for the plain final screen and every other text the programs print. Only
// Windows code includes this.
#pragma once

#include <string>
#include <string_view>

// The code page output is written in: the console's, which a
// "korvalen > log" typed at its prompt is read back in, else the OEM code
// page, which a console starts with. (A UINT.)
unsigned outputCodePage();

// UTF-8 text as `codePage` bytes with CR LF line ends. A character the code
// page lacks, or has only as a control byte, shows as '?', as a code set
// without it shows it on POSIX.
std::string inCodePage(std::string_view utf8, unsigned codePage);
