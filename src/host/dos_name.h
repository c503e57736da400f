// DOS names on this host. The BBS files and the configuration name files the
// DOS way ('C:\SF\SFUSERS.DAT'); the program keeps and shows those texts as
// they are, and a name becomes a host path only when a file is opened or
// created, here:
//
// - '\' and '/' both separate path components;
// - a drive prefix 'X:' (any letter, either case) stands for the host
//   directory a DriveLookup gives for X; an unmapped drive cannot be found
//   (error 3, path not found); the part after it is taken from that
//   directory, with or without a leading '\'; on a drive '.' is the
//   directory itself and '..' its parent, and as on DOS there is nothing
//   above the drive's root ('C:\..' is not found), so a name on a drive
//   never leaves the directory that stands for it;
// - a name without a drive is relative to the current directory, or an
//   absolute host path when it starts with a separator;
// - DOS names are case-blind, and files copied from DOS are often lower
//   case: a component that does not exist under its exact name is matched
//   without regard to ASCII case in its directory (the first such entry in
//   name order); with no match the component is kept as written, so an
//   open fails as usual and a created file gets the name as written;
// - a name holding a NUL byte cannot be found (error 3): the host would cut
//   it there and reach another file, a BBS file among them.
//
// The environment and the directory listing are passed in, so the rules can
// be checked on a made-up tree.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The host directory drive `letter` (upper case) stands for, if it is
// mapped; an empty DriveLookup maps no drive.
using DriveLookup = std::function<std::optional<std::string>(char letter)>;
// The entry names of a host directory, in name order; none when it cannot be read.
using DirectoryLister = std::function<std::vector<std::string>(const std::string& directory)>;

// Resolves DOS name `name` into `*hostPath`; returns 0, or error 3 when the
// name's drive is not mapped or the name holds a NUL.
int resolveDosName(std::string_view name, const DriveLookup& drives,
                   const DirectoryLister& listDirectory, std::string* hostPath);

// Drive X is the directory named by the variable KORVALEN_DRIVE_X of the
// environment `getVariable` reads (getenv's contract); unset or empty is unmapped.
DriveLookup drivesFromEnvironment(std::function<const char*(const char*)> getVariable);
// The same for this process's environment.
DriveLookup drivesFromProcessEnvironment();

// Lists a host directory, sorted by name.
std::vector<std::string> listHostDirectory(const std::string& directory);
