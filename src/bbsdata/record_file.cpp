#include "bbsdata/record_file.h"

#include <algorithm>
#include <cstring>

#include "files/error_number.h"

using namespace error_number;

int RecordFile::open(FileSystem& files, std::string_view name, std::size_t recordSize) {
  if (file_ != nullptr) return kTooManyOpenFiles;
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
  std::size_t kept = holdsLast() ? recordSize_ : 0;
  std::size_t moved = kept + buffered();
  std::memmove(block_.data(), block_.data() + start_ - kept, moved);
  start_ = kept;
  end_ = moved;
  while (buffered() < recordSize_) {
    // Never past the extent: what was appended since is not this scan's.
    std::size_t room =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_.size() - end_, limit_ - fetched_));
    std::size_t count = 0;
    if (room > 0) {
      if (int error = file_->read(std::span(block_).subspan(end_, room), &count)) return error;
    }
    if (count == 0) {
      end_ = start_;  // the piece is taken, as a read of it would take it
      return kDiskReadError;
    }
    end_ += count;
    fetched_ += count;
  }
  return kOk;
}

int RecordFile::atEndOfExtent(bool* end) {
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

std::span<const std::uint8_t> RecordFile::last() const {
  if (!holdsLast()) return {};
  return std::span<const std::uint8_t>(block_).subspan(start_ - recordSize_, recordSize_);
}

int RecordFile::close() {
  if (file_ == nullptr) return kInvalidHandle;
  int error = file_->close();
  file_.reset();
  return error;
}
