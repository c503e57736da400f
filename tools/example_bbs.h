// The example BBS: a complete small installation made with the project's own
// record writer, for the demo and for trying the program without a BBS. It
// is laid out the way a DOS board is, under a directory that stands for
// drive C:
//
//   C:\SF\             the BBS directory: SFNODE.DAT, KORVALEN.CFG
//   C:\SF\DATA\        the system directory: SFSYSTEM.DAT, SFUSERS.DAT
//   C:\SF\TEXT\        the screen directory (on disk in lower case, "text",
//                      as files copied from DOS often are)
//
// SFNODE.DAT names the directories as 'C:\SF\DATA\' and 'C:\SF\TEXT\', so
// the run needs KORVALEN_DRIVE_C set to the directory that stands for C:.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ExampleFile {
  std::string path;  // relative to the drive directory, '/' separated
  std::vector<std::uint8_t> bytes;
};

// The BBS directory and the screen directory, relative to the drive directory.
inline constexpr char kExampleBbsDirectory[] = "SF";
inline constexpr char kExampleScreenDirectory[] = "SF/text";

// Every file of the example installation, directories first implied by paths.
std::vector<ExampleFile> exampleBbsFiles();
