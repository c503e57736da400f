// FileSystem is the program's only way to files. Names are DOS names as the
// BBS files and the configuration give them (a real host resolves them; see
// host_files.h), except for the one operation that takes a host path as a
// person types it on the command line. Every operation returns an error number: 0 for
// success, otherwise the DOS-style number of error_number.h, which a run
// error shows and exits with. Nothing here throws.
//
// Reading opens only existing files and never writes. Writing goes to a
// replacement that takes the target's place only when committed, so a failed
// run leaves the old file whole; only a host whose directory takes no new
// file may rewrite a writable target in place instead, and say so (see
// host_files.h). Tests use MemoryFileSystem and wrap either in
// FaultyFileSystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `into.size()` bytes at the current position and advances;
  // `*count` is the number of bytes read, 0 at the end of the file.
  virtual int read(std::span<std::uint8_t> into, std::size_t* count) = 0;
  // The file's length in bytes.
  virtual int length(std::uint64_t* bytes) = 0;
  virtual int close() = 0;
};

class OutputFile {
 public:
  // A replacement dropped without a successful commit() is removed; a file
  // rewritten in place keeps what was written.
  virtual ~OutputFile() = default;
  // Writes all of `bytes` or fails (a full disk is error 101).
  virtual int write(std::span<const std::uint8_t> bytes) = 0;
  // Closes the file and puts it in the target's place.
  virtual int commit() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading, at position 0.
  virtual int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) = 0;
  // Proves that `name` can be replaced without changing any byte of it: the
  // file is opened for writing, or where the host asks for no more, for what
  // replacing it takes (created empty when absent, never truncated), and a
  // replacement can be created beside it; or, where the host rewrites it in
  // place, the existing file opens for writing.
  virtual int checkWritable(std::string_view name) = 0;
  // Starts a new file that will replace `name` on commit; until then `name`
  // keeps its bytes (rewritten in place: until the first write).
  virtual int createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) = 0;
  // The same for a host path ('callers.json', 'www/callers.json', an
  // absolute one): on POSIX '/' alone separates, names are exact, there are
  // no drives; on Windows it is a Windows path, in any form Windows takes
  // ('\' or '/', names matched without regard to case, drive letters,
  // UNC and \\?\ paths). A relative path starts in the directory the
  // program was started in. The rules for links and for what may be
  // replaced are those of a DOS name.
  virtual int createHostReplacement(std::string_view hostPath,
                                    std::unique_ptr<OutputFile>* file) = 0;
};
