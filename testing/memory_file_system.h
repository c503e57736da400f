// MemoryFileSystem keeps files in memory under their names exactly as given,
// for tests. A name's directory is everything before its last '\' or '/';
// the empty directory always exists, others must be added. A host path
// (createHostReplacement) is kept the same way, its directory everything
// before its last '/'. Files and
// directories can be made read-only. A replacement is a visible file of its
// own (named target + ".~tmp") until it is committed or dropped, so a test
// can see that none is left behind. As a host does, it remembers the files
// opened for reading and replaced, and refuses a host path that names one of
// them: a file is known by its name alone, so that is a name equal to one of
// theirs without regard to case, '\' and '/' taken alike.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

class MemoryFileSystem : public FileSystem {
 public:
  using Bytes = std::vector<std::uint8_t>;

  void addDirectory(std::string name) { directories_.insert(std::move(name)); }
  void setFile(std::string_view name, Bytes bytes) { files_[std::string(name)] = std::move(bytes); }
  void setFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    files_[std::string(name)] = Bytes(bytes.begin(), bytes.end());
  }
  void setFile(std::string_view name, std::string_view text) {
    files_[std::string(name)] = Bytes(text.begin(), text.end());
  }
  void setReadOnly(const std::string& name) { readOnly_.insert(name); }
  void removeFile(const std::string& name) { files_.erase(name); }

  bool exists(const std::string& name) const { return files_.count(name) != 0; }
  const Bytes& file(const std::string& name) const { return files_.at(name); }
  std::string text(const std::string& name) const {
    const Bytes& b = files_.at(name);
    return std::string(b.begin(), b.end());
  }
  std::vector<std::string> fileNames() const;

  [[nodiscard]] int openForReading(std::string_view name,
                                   std::unique_ptr<InputFile>* file) override;
  [[nodiscard]] int prepareScreen(std::string_view name) override;
  [[nodiscard]] int createReplacement(std::string_view name,
                                      std::unique_ptr<OutputFile>* file) override;
  [[nodiscard]] int createHostReplacement(std::string_view path, std::unique_ptr<OutputFile>* file,
                                          std::string* ownFile) override;
  // Memory has no root: a run on it is never refused.
  [[nodiscard]] int checkRootAlone(std::string_view, FileUse) override { return 0; }
  [[nodiscard]] int checkRootAloneHostPath(std::string_view) override { return 0; }
  const RootRefusal* rootRefusal() const override { return nullptr; }
  NameReport reportOn(char /*letter*/) override { return {}; }
  [[nodiscard]] int syncReplacedFolders() override { return 0; }

 private:
  friend class MemoryOutputFile;
  static std::string directoryOf(const std::string& name, const char* separators = "\\/");
  [[nodiscard]] int writableError(const std::string& name, const std::string& directory) const;

  std::map<std::string, Bytes> files_;
  std::set<std::string> directories_;
  std::set<std::string> readOnly_;
  std::vector<std::string> runFiles_;  // opened for reading or replaced
};
