// DOS names on this host. The BBS files and the configuration name files the
// DOS way ('C:\SF\SFUSERS.DAT'); the program keeps and shows those texts as
// they are, and a name becomes a host file only when it is opened or
// created. This part reads a name's text; the host walks it on disk
// (host/host_files.h).
//
// - '\' and '/' both separate path components; empty components are skipped;
// - a drive prefix 'X:' (any letter, either case) stands for the host
//   directory a DriveLookup gives for X; the part after it is taken from that
//   directory, with or without a leading '\'; there is nothing above a
//   drive's root ('C:\..' is not found, as on DOS);
// - a name without a drive is relative to the current directory, or rooted
//   when it starts with a separator (the current drive's root, see
//   host/host_files.h);
// - DOS names are case-blind, and files copied from DOS are often lower
//   case: a component that does not exist under its exact name is matched
//   without regard to ASCII case in its directory (the first such entry in
//   name order); with no match the component is kept as written;
// - a name holding a NUL byte cannot be found (error 3): the host would cut
//   it there and reach another file, a BBS file among them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The host directory drive `letter` (upper case) stands for, if it is
// mapped; an empty DriveLookup maps no drive.
using DriveLookup = std::function<std::optional<std::string>(char letter)>;

// A DOS name taken apart: where it starts and its components in order
// ('.' and '..' kept, for the walk to apply).
struct DosName {
  enum class Start { kCurrentDirectory, kRoot, kDrive };
  Start start = Start::kCurrentDirectory;
  char drive = 0;  // upper case, for kDrive
  std::vector<std::string_view> components;
};

// Takes `name` apart into `*parsed` (whose components point into `name`);
// returns 0, or error 3 when the name holds a NUL.
[[nodiscard]] int parseDosName(std::string_view name, DosName* parsed);

// The entry among `entries` (in name order) that `component` names when no
// entry has exactly its name: the first equal to it without regard to ASCII case.
std::optional<std::string> caseBlindMatch(const std::vector<std::string>& entries,
                                          std::string_view component);

// Drive X is the directory named by the variable KORVALEN_DRIVE_X of the
// environment `getVariable` reads (getenv's contract); unset or empty is unmapped.
DriveLookup drivesFromEnvironment(std::function<const char*(const char*)> getVariable);
