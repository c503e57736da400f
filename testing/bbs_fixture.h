// A Spitfire BBS installation on disk for whole-program tests, built with the
// project's record writer in a scratch directory:
//
//   root/               the directory the program runs in: SFNODE.DAT, KORVALEN.CFG
//   root/SF/            the system directory: SFSYSTEM.DAT, SFUSERS.DAT
//   root/SCREENS/       the screen directory
//
// SFNODE.DAT names them 'SF\' and 'SCREENS\', relative to the run's
// directory (the board of testing/test_bbs.h, without its old screens);
// tests rewrite any file to make the case they need.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "testing/program_runner.h"
#include "testing/test_bbs.h"
#include "tools/record_writer.h"

using test_bbs::kPlainConfig;

class BbsFixture {
 public:
  BbsFixture();

  const std::filesystem::path& root() const { return scratch_.path(); }
  std::filesystem::path systemDirectory() const { return root() / "SF"; }
  std::filesystem::path screenDirectory() const { return root() / "SCREENS"; }

  // Each rewrites one file; `directory` defaults to where the tree keeps it.
  void writeNode(NodeFields node) const;
  void writeSystem(SystemFields system) const;
  void writeUsers(std::span<const UserFields> users, std::string_view trailing = {}) const;
  void writeUsers(std::initializer_list<UserFields> users, std::string_view trailing = {}) const;
  void writeConfig(std::string_view text) const;

  // Every regular file under the root with its bytes, keyed by relative path.
  std::map<std::string, std::string> snapshot() const;
  // The bytes of the three BBS files (missing ones left out).
  std::map<std::string, std::string> bbsFiles() const;

  ProgramResult run(const std::vector<std::string>& environment = {}) const {
    return runKorvalenIn(root(), environment);
  }

 private:
  ScratchDirectory scratch_;
};

// Row `row` (from 1) of a run's final screen as the program printed it.
std::string screenRow(const ProgramResult& result, int row);
