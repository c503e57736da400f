#include "testing/faulty_file_system.h"

#include <algorithm>
#include <utility>

#include "files/error_number.h"

namespace {

class FaultyInputFile : public InputFile {
 public:
  FaultyInputFile(std::unique_ptr<InputFile> inner, FaultyFileSystem::Fault fault)
      : inner_(std::move(inner)), fault_(fault) {}
  int read(std::span<std::uint8_t> into, std::size_t* count) override {
    if (fault_.error != 0) {
      if (read_ >= fault_.afterBytes) {
        *count = 0;
        return fault_.error;
      }
      into = into.first(std::min<std::uint64_t>(into.size(), fault_.afterBytes - read_));
    }
    int error = inner_->read(into, count);
    read_ += *count;
    return error;
  }
  int length(std::uint64_t* bytes) override { return inner_->length(bytes); }
  int close() override { return inner_->close(); }

 private:
  std::unique_ptr<InputFile> inner_;
  FaultyFileSystem::Fault fault_;
  std::uint64_t read_ = 0;
};

class FaultyOutputFile : public OutputFile {
 public:
  FaultyOutputFile(std::unique_ptr<OutputFile> inner, FaultyFileSystem::Fault write,
                   FaultyFileSystem::Fault commit)
      : inner_(std::move(inner)), write_(write), commit_(commit) {}
  int write(std::span<const std::uint8_t> bytes) override {
    if (write_.error != 0 && written_ + bytes.size() > write_.afterBytes) {
      auto room =
          static_cast<std::size_t>(write_.afterBytes - std::min(written_, write_.afterBytes));
      if (room > 0) (void)inner_->write(bytes.first(room));
      written_ += room;
      return write_.error;
    }
    written_ += bytes.size();
    return inner_->write(bytes);
  }
  int commit() override { return commit_.error != 0 ? commit_.error : inner_->commit(); }
  bool rewritesInPlace() const override { return inner_->rewritesInPlace(); }

 private:
  std::unique_ptr<OutputFile> inner_;
  FaultyFileSystem::Fault write_, commit_;
  std::uint64_t written_ = 0;
};

}  // namespace

void FaultyFileSystem::refuseAsRoot(std::string pattern, RootRefusal refusal) {
  rootFault_ = {std::move(pattern), error_number::kRootRefused, 0};
  refusal_ = std::move(refusal);
}

int FaultyFileSystem::checkRootAlone(std::string_view name) {
  if (rootFault_.matches(name)) return rootFault_.error;
  return inner_.checkRootAlone(name);
}

int FaultyFileSystem::checkRootAloneHostPath(std::string_view hostPath) {
  if (rootFault_.matches(hostPath)) return rootFault_.error;
  return inner_.checkRootAloneHostPath(hostPath);
}

const RootRefusal* FaultyFileSystem::rootRefusal() const {
  return rootFault_.error != 0 ? &refusal_ : inner_.rootRefusal();
}

int FaultyFileSystem::openForReading(std::string_view name, std::unique_ptr<InputFile>* file) {
  if (rootFault_.matches(name)) return rootFault_.error;
  if (openFault_.matches(name)) return openFault_.error;
  std::unique_ptr<InputFile> inner;
  if (int error = inner_.openForReading(name, &inner)) return error;
  FaultyFileSystem::Fault fault = readFault_.matches(name) ? readFault_ : Fault{};
  *file = std::make_unique<FaultyInputFile>(std::move(inner), fault);
  return 0;
}

int FaultyFileSystem::prepareScreen(std::string_view name) {
  if (prepareFault_.matches(name)) return prepareFault_.error;
  return inner_.prepareScreen(name);
}

int FaultyFileSystem::createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) {
  if (createFault_.matches(name)) return createFault_.error;
  std::unique_ptr<OutputFile> inner;
  int error = inner_.createReplacement(name, &inner);
  return replacement(name, error, std::move(inner), file);
}

int FaultyFileSystem::createHostReplacement(std::string_view path,
                                            std::unique_ptr<OutputFile>* file,
                                            std::string* ownFile) {
  if (createFault_.matches(path)) return createFault_.error;
  std::unique_ptr<OutputFile> inner;
  int error = inner_.createHostReplacement(path, &inner, ownFile);
  return replacement(path, error, std::move(inner), file);
}

int FaultyFileSystem::replacement(std::string_view name, int error,
                                  std::unique_ptr<OutputFile> inner,
                                  std::unique_ptr<OutputFile>* file) {
  if (error != 0) return error;
  *file = std::make_unique<FaultyOutputFile>(std::move(inner),
                                             writeFault_.matches(name) ? writeFault_ : Fault{},
                                             commitFault_.matches(name) ? commitFault_ : Fault{});
  return 0;
}
