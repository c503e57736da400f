// ForwardingFileSystem hands every FileSystem operation to another file
// system as it is. A double that wraps one (FaultyFileSystem, a test's own)
// derives from it and overrides only what it changes. Every operation of
// FileSystem is pure, so one added there fails the build here until it is
// forwarded: no double can leave a new operation at a default unnoticed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  [[nodiscard]] int openForReading(std::string_view name,
                                   std::unique_ptr<InputFile>* file) override {
    return inner_.openForReading(name, file);
  }
  [[nodiscard]] int prepareScreen(std::string_view name) override {
    return inner_.prepareScreen(name);
  }
  [[nodiscard]] int createReplacement(std::string_view name,
                                      std::unique_ptr<OutputFile>* file) override {
    return inner_.createReplacement(name, file);
  }
  [[nodiscard]] int createHostReplacement(std::string_view hostPath,
                                          std::unique_ptr<OutputFile>* file,
                                          std::string* ownFile) override {
    return inner_.createHostReplacement(hostPath, file, ownFile);
  }
  [[nodiscard]] int checkRootAlone(std::string_view name, FileUse use) override {
    return inner_.checkRootAlone(name, use);
  }
  [[nodiscard]] int checkRootAloneHostPath(std::string_view hostPath) override {
    return inner_.checkRootAloneHostPath(hostPath);
  }
  const RootRefusal* rootRefusal() const override { return inner_.rootRefusal(); }
  NameReport reportOn(char letter) override { return inner_.reportOn(letter); }
  [[nodiscard]] int syncReplacedFolders() override { return inner_.syncReplacedFolders(); }

 protected:
  FileSystem& inner() const { return inner_; }

 private:
  FileSystem& inner_;
};
