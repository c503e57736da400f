// RecordFile reads a BBS data file as fixed-size records, in file order.
// Every operation returns an error number (0 for success) and never ends the
// run: the stage decides, a failed open with its own message, anything after
// it as a run error. A read that finds less than a whole record is error 100.
//
// The file is read through one fixed block buffer, so a large user file
// costs one host read per block rather than per record. A record always lies
// whole in the buffer (a piece left at its end moves to the front before the
// next host read), so next() can hand it out where it lies. The record taken
// last moves to the front with that piece, so last() still shows it while the
// next one is read, even when that read fails. The record view
// is unchanged: size() counts whole records, atEnd() is true once the
// position is at or past the file's length (a trailing piece shorter than a
// record keeps it false), and read() or next() takes exactly one record. A
// host read failure shows in read() or next(), never in atEnd().
//
// The file is read as far as it reached when it was first looked at after
// the open (its length is taken once, by the first size(), atEnd(), read()
// or next()): records the BBS appends while it is read are not read, so a
// record it is still writing cannot fail the scan. A partial record already
// there is still read, as far as the whole record reaches; if it is still
// partial then, the read is error 100.
//
// A sparse file's holes are skipped, not read, by nextRecords(): a record
// that lies wholly in a hole is zero bytes, so a run of them is reported by
// its count (and last() shows a zero record), and a file that is mostly hole
// costs what its data costs. The records counted and their numbers stay as
// they would be if every byte were read.
//
// A RecordFile only reads: the file is opened read-only, so nothing here can
// change a BBS file, and no host here has a sharing mode that would keep the
// BBS from its own files while they are read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "files/error_number.h"
#include "files/file_system.h"

class RecordFile {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  // The record taken last and the whole next record fit, at the largest size.
  static_assert(kBlockSize >= 2 * 65535);

  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the existing file `name` at its start; `recordSize` is 1 to 65535
  // (anything else is error 12).
  [[nodiscard]] int open(FileSystem& files, std::string_view name, std::size_t recordSize);
  // The number of whole records in the file.
  [[nodiscard]] int size(std::uint64_t* records);
  // Whether the position is at or past the file's end.
  [[nodiscard]] int atEnd(bool* end);
  // Reads the next record into the start of `record`, which has room for one.
  [[nodiscard]] int read(std::span<std::uint8_t> record);
  // Reads the next record where it lies in the block buffer, without a copy:
  // `*record` stays valid until the next read, next or close.
  [[nodiscard]] int next(std::span<const std::uint8_t>* record);
  // Takes every whole record buffered, at least one, in file order: either
  // where they lie (`*records`, a whole number of records, valid until the
  // next read, next, nextRecords or close; `*zeroRecords` 0), or, where they
  // lie wholly in a hole of the file, only their count (`*zeroRecords`,
  // `*records` empty).
  [[nodiscard]] int nextRecords(std::span<const std::uint8_t>* records, std::uint64_t* zeroRecords);
  // The record the last successful read, next or nextRecords took, where it lies now:
  // valid until the next read, next or close, whether that succeeds or not.
  // Empty before the first record is taken.
  std::span<const std::uint8_t> last() const;
  [[nodiscard]] int close();

 private:
  // Moves the record taken last and the unread piece to the front of the
  // block and reads behind them until a whole record is buffered; error 100
  // when the file ends first. Given `zeroRecords`, it skips the whole records
  // of a hole that starts at the next record instead, counts them there and
  // leaves a zero record as the one taken last.
  [[nodiscard]] int fillRecord(std::uint64_t* zeroRecords = nullptr);
  // How much of a read at fetched_ is worth its bytes: up to the end of the
  // stored data there, or within a hole up to the end of the record it is
  // in, so that the next fill starts at a record where the hole is skipped.
  [[nodiscard]] int readableRoom(std::size_t room, std::size_t* worth);
  // Whether a record has been taken since the open: it lies just before start_.
  bool holdsLast() const { return file_ != nullptr && start_ >= recordSize_; }
  std::size_t buffered() const { return end_ - start_; }
  // Takes the file's length, the first time only.
  [[nodiscard]] int takeExtent();
  // atEnd() once the buffer is empty: whether the whole extent is read.
  [[nodiscard]] int atEndOfExtent(bool* end);

  std::unique_ptr<InputFile> file_;
  std::size_t recordSize_ = 0;
  std::uint64_t fetched_ = 0;  // bytes read from the file so far
  bool extentTaken_ = false;
  std::uint64_t extent_ = 0;  // the file's length when first looked at
  std::uint64_t limit_ = 0;   // the extent, up to a whole record
  // The stretch of stored data at or after fetched_, as last asked of the
  // file (first asked by the first fill that may skip a hole).
  std::uint64_t dataStart_ = 0;
  std::uint64_t dataEnd_ = 0;
  std::size_t start_ = 0;  // the unread bytes are block_[start_, end_)
  std::size_t end_ = 0;
  std::array<std::uint8_t, kBlockSize> block_;
};

// atEnd() and next() are asked once per record of a large file; defined here,
// a record already buffered costs no call (37 instructions a record fewer,
// callgrind, 100,000 users).
inline int RecordFile::atEnd(bool* end) {
  if (file_ == nullptr) return error_number::kInvalidHandle;
  if (buffered() > 0) {
    *end = false;
    return error_number::kOk;
  }
  return atEndOfExtent(end);
}

inline int RecordFile::next(std::span<const std::uint8_t>* record) {
  if (file_ == nullptr) return error_number::kInvalidHandle;
  if (buffered() < recordSize_) {
    if (int error = fillRecord()) return error;
  }
  *record = std::span<const std::uint8_t>(block_).subspan(start_, recordSize_);
  start_ += recordSize_;
  return error_number::kOk;
}
