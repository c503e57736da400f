// FaultyFileSystem wraps another FileSystem and makes chosen operations fail
// with chosen error numbers, so tests can show what a run does when a file
// cannot be opened, a read breaks off, the disk fills or a rename fails.
// Rules match a name by substring; a rule with an empty pattern matches all.
#pragma once

#include <cstdint>
#include <string>

#include "files/file_system.h"
#include "testing/forwarding_file_system.h"

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}

  // Opens for reading of matching names fail.
  void failOpen(std::string pattern, int error) { openFault_ = {std::move(pattern), error, 0}; }
  // Reads of matching files fail once `afterBytes` bytes have been read.
  void failReadAfter(std::string pattern, std::uint64_t afterBytes, int error) {
    readFault_ = {std::move(pattern), error, afterBytes};
  }
  // prepareScreen of matching names fails.
  void failPrepareScreen(std::string pattern, int error) {
    prepareFault_ = {std::move(pattern), error, 0};
  }
  // createReplacement and createHostReplacement of matching names fail.
  void failCreate(std::string pattern, int error) { createFault_ = {std::move(pattern), error, 0}; }
  // Writes to matching replacements fail once `afterBytes` bytes have been
  // written in all; the bytes up to the limit are written first, as a disk
  // that fills would take them.
  void failWriteAfter(std::string pattern, std::uint64_t afterBytes, int error) {
    writeFault_ = {std::move(pattern), error, afterBytes};
  }
  // commit() of matching replacements fails.
  void failCommit(std::string pattern, int error) { commitFault_ = {std::move(pattern), error, 0}; }
  // syncReplacedFolders() fails.
  void failSyncFolders(int error) { syncFault_ = {"", error, 0}; }
  // As a host does for a run as root: checkRootAlone, checkRootAloneHostPath
  // and opens for reading of matching names are refused
  // (error_number::kRootRefused) for `refusal`.
  void refuseAsRoot(std::string pattern, RootRefusal refusal);

  [[nodiscard]] int openForReading(std::string_view name,
                                   std::unique_ptr<InputFile>* file) override;
  [[nodiscard]] int prepareScreen(std::string_view name) override;
  [[nodiscard]] int createReplacement(std::string_view name,
                                      std::unique_ptr<OutputFile>* file) override;
  [[nodiscard]] int createHostReplacement(std::string_view path, std::unique_ptr<OutputFile>* file,
                                          std::string* ownFile) override;
  [[nodiscard]] int checkRootAlone(std::string_view name, FileUse use) override;
  [[nodiscard]] int checkRootAloneHostPath(std::string_view hostPath) override;
  const RootRefusal* rootRefusal() const override;
  [[nodiscard]] int syncReplacedFolders() override;

  struct Fault {
    std::string pattern;
    int error = 0;  // 0: no fault
    std::uint64_t afterBytes = 0;
    bool matches(std::string_view name) const {
      return error != 0 && name.find(pattern) != std::string_view::npos;
    }
  };

 private:
  // The fault rules around a replacement the inner file system made for
  // `name` with error `error` (0: made, into `*inner`).
  [[nodiscard]] int replacement(std::string_view name, int error, std::unique_ptr<OutputFile> inner,
                                std::unique_ptr<OutputFile>* file);

  Fault openFault_, readFault_, prepareFault_, createFault_, writeFault_, commitFault_, rootFault_,
      syncFault_;
  RootRefusal refusal_;
};
