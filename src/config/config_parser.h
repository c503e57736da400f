// ConfigParser reads the bytes of KORVALEN.CFG into the Settings, by line
// position: 1 and 2 the screen base names (8 characters, trailing spaces
// dropped as DOS drops them), 3 the Omit Sysop
// flag, 4 the omitted security level (the first 3 characters as a number),
// 5 to 8 the StartCode, ClearScreen, EndCodes and FiveCallers flags, and an
// optional 9th line the BBS name for the heading (28 characters; absent or
// empty, the name stays "THIS BBS"). Only the
// first characters of a line count; the rest of it is skipped. A flag is on
// when its line starts with Y or y. Missing lines leave their defaults.
//
// Lines end with CR LF, LF or CR, as DOS and other editors leave them, and a
// Ctrl-Z (0x1A) ends the file. The parser takes the file in pieces of any
// size and keeps no more than one short line prefix, so a huge or binary file
// costs nothing; it never fails.
#pragma once

#include <cstdint>
#include <span>

#include "config/settings.h"
#include "util/bounded_text.h"

class ConfigParser {
 public:
  // Takes the next bytes of the file. Returns false once no later byte can
  // change the result (after the 9th line or a Ctrl-Z); later bytes are ignored.
  bool feed(std::span<const std::uint8_t> bytes);
  // Ends the file: a last line without a line end still counts.
  void finish();

  const Settings& settings() const { return settings_; }

 private:
  static constexpr int kLastLine = 9;

  void endLine();

  Settings settings_;
  // The first characters of the current line: as many as any line uses.
  BoundedText<28> line_;
  int lineNumber_ = 1;
  // A CR just ended a line, so an LF right after it ends nothing.
  bool afterCr_ = false;
  bool ended_ = false;
};

// Parses a whole file at once.
ConfigParser parseConfig(std::span<const std::uint8_t> bytes);
