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
  start_ = end_ = 0;
  return kOk;
}

int RecordFile::size(std::uint64_t* records) {
  if (file_ == nullptr) return kInvalidHandle;
  std::uint64_t bytes = 0;
  if (int error = file_->length(&bytes)) return error;
  *records = bytes / recordSize_;
  return kOk;
}

int RecordFile::fill() {
  start_ = end_ = 0;
  std::size_t count = 0;
  if (int error = file_->read(block_, &count)) return error;
  end_ = count;
  fetched_ += count;
  return kOk;
}

int RecordFile::atEnd(bool* end) {
  if (file_ == nullptr) return kInvalidHandle;
  if (buffered() > 0) {
    *end = false;
    return kOk;
  }
  // Asking the length rather than reading ahead leaves any read failure to
  // read(), where an unbuffered reader meets it.
  std::uint64_t length = 0;
  if (int error = file_->length(&length)) return error;
  *end = fetched_ >= length;
  return kOk;
}

int RecordFile::read(std::span<std::uint8_t> record) {
  if (file_ == nullptr) return kInvalidHandle;
  if (record.size() < recordSize_) return kInvalidAccessCode;
  record = record.first(recordSize_);
  std::size_t copied = 0;
  while (copied < record.size()) {
    if (buffered() == 0) {
      if (int error = fill()) return error;
      if (buffered() == 0) return kDiskReadError;  // the file ends inside the record
    }
    std::size_t n = std::min(buffered(), record.size() - copied);
    std::memcpy(record.data() + copied, block_.data() + start_, n);
    start_ += n;
    copied += n;
  }
  return kOk;
}

int RecordFile::close() {
  if (file_ == nullptr) return kInvalidHandle;
  int error = file_->close();
  file_.reset();
  return error;
}
