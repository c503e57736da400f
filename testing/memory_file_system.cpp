/*
 * Keeps files as byte vectors in one map, which readers and writers share with the file system
 * object. A reader looks straight at its map entry, while a writer fills a temporary entry that
 * commit moves over the target. Names opened or replaced are also recorded, so that a later host
 * path can be checked against them.
 */
#include "testing/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "files/error_number.h"
#include "util/ascii_case.h"

using namespace error_number;

namespace {

// Borrows the bytes from the map. Adding other entries does not move them, but this file's entry
// must stay while the reader is in use.
class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(const MemoryFileSystem::Bytes* bytes) : bytes_(bytes) {}
  int read(std::span<std::uint8_t> into, std::size_t* count) override {
    // The inner min keeps the subtraction from wrapping if the file has become shorter than
    // position_. At the end n is 0, which is reported as success with a count of 0.
    std::size_t n = std::min(into.size(), bytes_->size() - std::min(position_, bytes_->size()));
    if (n > 0) std::memcpy(into.data(), bytes_->data() + position_, n);
    position_ += n;
    *count = n;
    return kOk;
  }
  int length(std::uint64_t* bytes) override {
    *bytes = bytes_->size();
    return kOk;
  }
  int close() override { return kOk; }

 private:
  const MemoryFileSystem::Bytes* bytes_;
  std::size_t position_ = 0;
};

// Whether host path `path` names the remembered file `name`: equal without
// regard to case, '\\' and '/' taken alike.
bool namesRunFile(std::string_view path, std::string_view name) {
  if (path.size() != name.size()) return false;
  auto folded = [](char c) { return c == '\\' ? '/' : asciiUpper(c); };
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (folded(path[i]) != folded(name[i])) return false;
  }
  return true;
}

}  // namespace

class MemoryOutputFile : public OutputFile {
 public:
  // temporary_ is built from target_, so target_ must stay declared before it. Clearing the entry
  // also creates it, so the temporary file is visible before the first write.
  MemoryOutputFile(MemoryFileSystem* fs, std::string target)
      : fs_(fs), target_(std::move(target)), temporary_(target_ + ".~tmp") {
    fs_->files_[temporary_].clear();
  }
  ~MemoryOutputFile() override {
    if (!committed_) fs_->files_.erase(temporary_);
  }
  int write(std::span<const std::uint8_t> bytes) override {
    auto& file = fs_->files_[temporary_];
    file.insert(file.end(), bytes.begin(), bytes.end());
    return kOk;
  }
  int commit() override {
    fs_->files_[target_] = std::move(fs_->files_[temporary_]);
    fs_->files_.erase(temporary_);
    // Keeps the destructor from erasing a newer temporary of the same name.
    committed_ = true;
    return kOk;
  }

 private:
  MemoryFileSystem* fs_;
  std::string target_;
  std::string temporary_;
  bool committed_ = false;
};

std::vector<std::string> MemoryFileSystem::fileNames() const {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files_)
    names.push_back(name);
  return names;
}

std::string MemoryFileSystem::directoryOf(const std::string& name, const char* separators) {
  // "SCREENS\BULLET1.BBS" gives "SCREENS"; a name without a separator gives the empty directory.
  std::size_t slash = name.find_last_of(separators);
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

int MemoryFileSystem::writableError(const std::string& name, const std::string& directory) const {
  // A missing directory is reported before any read-only mark, and marks on the directory and on
  // the file are both honoured.
  if (!directory.empty() && directories_.count(directory) == 0) return kPathNotFound;
  if (readOnly_.count(directory) != 0 || readOnly_.count(name) != 0) return kAccessDenied;
  return kOk;
}

int MemoryFileSystem::openForReading(std::string_view name, std::unique_ptr<InputFile>* file) {
  auto it = files_.find(std::string(name));
  if (it == files_.end()) return kFileNotFound;
  runFiles_.push_back(it->first);
  *file = std::make_unique<MemoryInputFile>(&it->second);
  return kOk;
}

int MemoryFileSystem::prepareScreen(std::string_view name) {
  std::string key(name);
  if (int error = writableError(key, directoryOf(key))) return error;
  // Creates an empty file if there is none, but leaves the contents of an existing one alone.
  files_.try_emplace(key);
  return kOk;
}

int MemoryFileSystem::createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) {
  std::string key(name);
  if (int error = writableError(key, directoryOf(key))) return error;
  runFiles_.push_back(key);
  *file = std::make_unique<MemoryOutputFile>(this, key);
  return kOk;
}

int MemoryFileSystem::createHostReplacement(std::string_view path,
                                            std::unique_ptr<OutputFile>* file,
                                            std::string* ownFile) {
  std::string key(path);
  // As on a real host: no file has an empty name, and one ending in '/' is a directory.
  if (key.empty()) return kPathNotFound;
  if (key.back() == '/') return kAccessDenied;
  // Only '/' separates here, so a '\' in a host path is part of the file's name.
  if (int error = writableError(key, directoryOf(key, "/"))) return error;
  for (const std::string& runFile : runFiles_) {
    if (namesRunFile(key, runFile)) {
      *ownFile = runFile;
      return kRunsOwnFile;
    }
  }
  *file = std::make_unique<MemoryOutputFile>(this, key);
  return kOk;
}
