#include "bbsdata/record_file.h"

#include <algorithm>
#include <cstring>

#include "bbsdata/share_mode.h"
#include "host/error_number.h"

using namespace error_number;

int RecordFile::open(FileSystem& files, std::string_view name, std::size_t recordSize,
                     std::uint8_t openMode) {
  if (file_ != nullptr) return kTooManyOpenFiles;
  std::uint8_t access = openMode & kAccessMask;
  if (access != kAccessRead && access != kAccessReadWrite) return kInvalidAccessCode;
  if (recordSize == 0 || recordSize > 65535) return kInvalidAccessCode;
  if (int error = files.openForReading(name, &file_)) {
    file_.reset();
    return error;
  }
  recordSize_ = recordSize;
  fetched_ = 0;
  extentTaken_ = false;
  start_ = end_ = 0;
  return kOk;
}

int RecordFile::takeExtent() {
  if (extentTaken_) return kOk;
  if (int error = file_->length(&extent_)) return error;
  extentTaken_ = true;
  limit_ = (extent_ + recordSize_ - 1) / recordSize_ * recordSize_;
  return kOk;
}

int RecordFile::size(std::uint64_t* records) {
  if (file_ == nullptr) return kInvalidHandle;
  if (int error = takeExtent()) return error;
  *records = extent_ / recordSize_;
  return kOk;
}

int RecordFile::fillRecord() {
  if (int error = takeExtent()) return error;
  std::size_t piece = buffered();
  std::memmove(block_.data(), block_.data() + start_, piece);
  start_ = 0;
  end_ = piece;
  while (end_ < recordSize_) {
    // Never past the extent: what was appended since is not this scan's.
    std::size_t room =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_.size() - end_, limit_ - fetched_));
    std::size_t count = 0;
    if (room > 0) {
      if (int error = file_->read(std::span(block_).subspan(end_, room), &count)) return error;
    }
    if (count == 0) {
      start_ = end_ = 0;  // the piece is taken, as a read of it would take it
      return kDiskReadError;
    }
    end_ += count;
    fetched_ += count;
  }
  return kOk;
}

int RecordFile::atEnd(bool* end) {
  if (file_ == nullptr) return kInvalidHandle;
  if (buffered() > 0) {
    *end = false;
    return kOk;
  }
  if (int error = takeExtent()) return error;
  *end = fetched_ >= extent_;
  return kOk;
}

int RecordFile::read(std::span<std::uint8_t> record) {
  if (file_ == nullptr) return kInvalidHandle;
  if (record.size() < recordSize_) return kInvalidAccessCode;
  std::span<const std::uint8_t> next;
  if (int error = this->next(&next)) return error;
  std::memcpy(record.data(), next.data(), next.size());
  return kOk;
}

int RecordFile::next(std::span<const std::uint8_t>* record) {
  if (file_ == nullptr) return kInvalidHandle;
  if (buffered() < recordSize_) {
    if (int error = fillRecord()) return error;
  }
  *record = std::span<const std::uint8_t>(block_).subspan(start_, recordSize_);
  start_ += recordSize_;
  return kOk;
}

int RecordFile::close() {
  if (file_ == nullptr) return kInvalidHandle;
  int error = file_->close();
  file_.reset();
  return error;
}
