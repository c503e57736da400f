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
  dataStart_ = dataEnd_ = 0;
  extentTaken_ = false;
  start_ = end_ = 0;
  return kOk;
}

int RecordFile::takeExtent() {
  if (extentTaken_) return kOk;
  if (int error = file_->length(&extent_)) return error;
  extentTaken_ = true;
  // Rounds the length up to a whole record: with 315-byte records, 700 bytes give a limit of 945,
  // while 630 stays 630.
  limit_ = (extent_ + recordSize_ - 1) / recordSize_ * recordSize_;
  return kOk;
}

int RecordFile::size(std::uint64_t* records) {
  if (file_ == nullptr) return kInvalidHandle;
  if (int error = takeExtent()) return error;
  *records = extent_ / recordSize_;
  return kOk;
}

int RecordFile::readableRoom(std::size_t room, std::size_t* worth) {
  *worth = room;
  if (fetched_ >= dataEnd_ && dataEnd_ != InputFile::kNoData) {
    if (int error = file_->dataStretch(fetched_, &dataStart_, &dataEnd_)) return error;
  }
  if (fetched_ < dataStart_) {
    // In a hole: the zeros up to the end of the record they are in.
    std::size_t inRecord = recordSize_ - buffered();
    *worth = std::min(room, inRecord);
  } else if (dataEnd_ - fetched_ < room) {
    *worth = static_cast<std::size_t>(dataEnd_ - fetched_);
  }
  return kOk;
}

int RecordFile::fillRecord(std::uint64_t* zeroRecords) {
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
    if (zeroRecords != nullptr && room > 0) {
      if (int error = readableRoom(room, &room)) return error;
      std::uint64_t holeEnd = std::min(dataStart_, extent_);
      if (buffered() == 0 && fetched_ < holeEnd && holeEnd - fetched_ >= recordSize_) {
        std::uint64_t skipped = (holeEnd - fetched_) / recordSize_;
        if (int error = file_->seek(fetched_ + skipped * recordSize_)) return error;
        fetched_ += skipped * recordSize_;
        *zeroRecords = skipped;
        std::memset(block_.data(), 0, recordSize_);
        start_ = end_ = recordSize_;
        return kOk;
      }
    }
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

int RecordFile::nextRecords(std::span<const std::uint8_t>* records, std::uint64_t* zeroRecords) {
  if (file_ == nullptr) return kInvalidHandle;
  *zeroRecords = 0;
  *records = {};
  if (buffered() < recordSize_) {
    if (int error = fillRecord(zeroRecords)) return error;
    if (*zeroRecords > 0) return kOk;
  }
  std::size_t whole = buffered() / recordSize_ * recordSize_;
  *records = std::span<const std::uint8_t>(block_).subspan(start_, whole);
  start_ += whole;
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
  // Dropped even when the close fails, so the object can be opened again.
  file_.reset();
  return error;
}
