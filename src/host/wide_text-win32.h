// Text between the program's UTF-8 host paths and Windows' UTF-16 API. The
// program keeps every host path as UTF-8 (the drive folders of
// KORVALEN_DRIVE_X, the --json path); a path becomes UTF-16 only at the API,
// and a UTF-16 text the API gives back becomes UTF-8. (A DOS name is code
// page 437 text, which the name walk turns into UTF-16 itself.) Windows only.
#pragma once

#include <string>

// The UTF-16 form of `text`; false when it is not UTF-8 (such a name names
// no file), with `*wide` then empty.
bool widen(const std::string& text, std::wstring* wide);

// The UTF-8 form of `wide`.
std::string narrow(const std::wstring& wide);

// `path`, a full path, in a form the API takes at any length: from near
// MAX_PATH on, the \\?\ form ("\\?\C:\...", "\\?\UNC\server\share\..."),
// which every Windows version takes past that old limit (where the
// program's manifest and the system's LongPathsEnabled setting do not lift
// it); a shorter path stays as it is, so its names read as they always have.
// In the \\?\ form Windows takes each name as it is, so a long path is
// made full first, as Win32 makes a short one: the dots and spaces Win32
// drops at a name's end ('TEXT.\') are dropped at every length. A path
// given in the \\?\ or \\.\ form stays as it is.
std::wstring apiPath(const std::wstring& path);
