/*
 * Wraps a real file system and makes chosen operations fail, passing the rest on to the inner one.
 * Faults tied to a name are checked before the inner call, so a refused operation never reaches
 * the disk. Files that do open are wrapped as well, and each wrapper takes its own copy of the
 * read, write or commit faults that match its name at that moment; a fault set later does not
 * reach a file already open. An error of 0 in a fault means no failure.
 */
#include "testing/faulty_file_system.h"

#include <algorithm>
#include <utility>

#include "files/error_number.h"

namespace {

// Lets the first afterBytes bytes through from the real file, then fails each read. A file that
// ends sooner never meets the fault.
class FaultyInputFile : public InputFile {
 public:
  FaultyInputFile(std::unique_ptr<InputFile> inner, FaultyFileSystem::Fault fault)
      : inner_(std::move(inner)), fault_(std::move(fault)) {}
  int read(std::span<std::uint8_t> into, std::size_t* count) override {
    if (fault_.error != 0) {
      // With afterBytes 10 and reads of 8, the first gives 8 bytes, the second is cut to 2, and
      // the third gives none and the error.
      if (read_ >= fault_.afterBytes) {
        *count = 0;
        return fault_.error;
      }
      into = into.first(std::min<std::uint64_t>(into.size(), fault_.afterBytes - read_));
    }
    int error = inner_->read(into, count);
    // Added whether or not the inner read failed, so the inner file must set the count in both
    // cases.
    read_ += *count;
    return error;
  }
  int length(std::uint64_t* bytes) override { return inner_->length(bytes); }
  int close() override { return inner_->close(); }
  int dataStretch(std::uint64_t offset, std::uint64_t* dataStart, std::uint64_t* dataEnd) override {
    return inner_->dataStretch(offset, dataStart, dataEnd);
  }
  int seek(std::uint64_t offset) override { return inner_->seek(offset); }

 private:
  std::unique_ptr<InputFile> inner_;
  FaultyFileSystem::Fault fault_;
  // Counts bytes delivered, not the position: seek leaves it alone, so bytes read twice count
  // twice towards the fault.
  std::uint64_t read_ = 0;
};

// Fails as a filling disk does: the bytes that still fit are written, then the error comes back.
// The commit fault is separate and can strike after every write went well.
class FaultyOutputFile : public OutputFile {
 public:
  FaultyOutputFile(std::unique_ptr<OutputFile> inner, FaultyFileSystem::Fault write,
                   FaultyFileSystem::Fault commit)
      : inner_(std::move(inner)), write_(std::move(write)), commit_(std::move(commit)) {}
  int write(std::span<const std::uint8_t> bytes) override {
    // With afterBytes 10 and 8 written, a write of 5 passes on 2 bytes and fails; from then on
    // there is no room and any write of a byte or more fails. A write that ends exactly at 10
    // succeeds.
    if (write_.error != 0 && written_ + bytes.size() > write_.afterBytes) {
      auto room =
          static_cast<std::size_t>(write_.afterBytes - std::min(written_, write_.afterBytes));
      // The inner result is dropped because the caller gets the planned error either way.
      if (room > 0) (void)inner_->write(bytes.first(room));
      written_ += room;
      return write_.error;
    }
    written_ += bytes.size();
    return inner_->write(bytes);
  }
  // On a fault the inner commit is not called at all, so the inner file is left uncommitted when
  // its wrapper goes.
  int commit() override { return commit_.error != 0 ? commit_.error : inner_->commit(); }
  bool rewritesInPlace() const override { return inner_->rewritesInPlace(); }

 private:
  std::unique_ptr<OutputFile> inner_;
  FaultyFileSystem::Fault write_, commit_;
  std::uint64_t written_ = 0;
};

}  // namespace

// One pattern serves the two root checks and openForReading, and the refusal is kept for
// rootRefusal to hand out.
void FaultyFileSystem::refuseAsRoot(std::string pattern, RootRefusal refusal) {
  rootFault_ = {std::move(pattern), error_number::kRootRefused, 0};
  refusal_ = std::move(refusal);
}

int FaultyFileSystem::checkRootAlone(std::string_view name, FileUse use) {
  if (rootFault_.matches(name)) return rootFault_.error;
  return inner().checkRootAlone(name, use);
}

int FaultyFileSystem::checkRootAloneHostPath(std::string_view hostPath) {
  if (rootFault_.matches(hostPath)) return rootFault_.error;
  return inner().checkRootAloneHostPath(hostPath);
}

// Has no name to match, so the fault strikes whenever its error is set.
int FaultyFileSystem::syncReplacedFolders() {
  if (syncFault_.error != 0) return syncFault_.error;
  return inner().syncReplacedFolders();
}

const RootRefusal* FaultyFileSystem::rootRefusal() const {
  // Depends on the fault being set, not on a name having matched: the planned refusal shows even
  // before any check has failed.
  return rootFault_.error != 0 ? &refusal_ : inner().rootRefusal();
}

int FaultyFileSystem::openForReading(std::string_view name, std::unique_ptr<InputFile>* file) {
  // The root fault goes before the open fault, so a name matching both reports the refusal.
  if (rootFault_.matches(name)) return rootFault_.error;
  if (openFault_.matches(name)) return openFault_.error;
  std::unique_ptr<InputFile> opened;
  if (int error = inner().openForReading(name, &opened)) return error;
  // Without a match the file gets an empty fault and is wrapped all the same.
  FaultyFileSystem::Fault fault = readFault_.matches(name) ? readFault_ : Fault{};
  *file = std::make_unique<FaultyInputFile>(std::move(opened), fault);
  return 0;
}

int FaultyFileSystem::prepareScreen(std::string_view name) {
  if (prepareFault_.matches(name)) return prepareFault_.error;
  return inner().prepareScreen(name);
}

int FaultyFileSystem::createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) {
  // Checked before the inner call, so no replacement is begun for a refused name.
  if (createFault_.matches(name)) return createFault_.error;
  std::unique_ptr<OutputFile> made;
  int error = inner().createReplacement(name, &made);
  return replacement(name, error, std::move(made), file);
}

int FaultyFileSystem::createHostReplacement(std::string_view path,
                                            std::unique_ptr<OutputFile>* file,
                                            std::string* ownFile) {
  // On this fault neither `file` nor `ownFile` is touched.
  if (createFault_.matches(path)) return createFault_.error;
  std::unique_ptr<OutputFile> made;
  int error = inner().createHostReplacement(path, &made, ownFile);
  return replacement(path, error, std::move(made), file);
}

// The shared end of both create methods. The inner error is looked at first, so `file` is set only
// when there is a file to wrap; write and commit faults are matched separately, and one file may
// carry both.
int FaultyFileSystem::replacement(std::string_view name, int error,
                                  std::unique_ptr<OutputFile> inner,
                                  std::unique_ptr<OutputFile>* file) {
  if (error != 0) return error;
  *file = std::make_unique<FaultyOutputFile>(std::move(inner),
                                             writeFault_.matches(name) ? writeFault_ : Fault{},
                                             commitFault_.matches(name) ? commitFault_ : Fault{});
  return 0;
}
