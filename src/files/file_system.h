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
//
// A file system remembers the files it opened for reading and the screens
// it replaced, under the names it was given, so that a host path, typed on
// a command line, can never be one of them (createHostReplacement).
//
// A run as root (effective user 0) uses nothing that anyone but root can
// change: a host that has root refuses every other entry on every name with
// error_number::kRootRefused and tells why (rootRefusal). Anyone else, a host
// without root (Windows) and the doubles never refuse so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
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
  // Whether the target is rewritten in place (host_files.h), so a failure
  // leaves it as the writes left it rather than whole.
  virtual bool rewritesInPlace() const { return false; }
};

// Why a run as root was refused, for its message.
struct RootRefusal {
  enum class Reason {
    kOwner,     // `path` belongs to `owner`, not root
    kWritable,  // `path` is root's, but others than root may write it
    kOutside,   // the start directory lies outside this system's own file tree
  };
  Reason reason = Reason::kOutside;
  std::string path;   // the offending entry's host path (kOwner, kWritable)
  std::string owner;  // kOwner: the owner's user name, or "uid N" where it has none
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading, at position 0, and remembers it.
  virtual int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) = 0;
  // The start-up check of the screen `name`, before the run reads a user:
  // proves that it can be replaced without changing any byte of it (it
  // opens for writing, or where the host asks for no more, for what
  // replacing it takes; never truncated; and a replacement can be created
  // beside it, or, where the host rewrites it in place, the existing file
  // opens for writing); creates it empty when it is absent, so from here on
  // it exists; and, on a real host, removes the hidden replacements that
  // ended runs left in its directory once they are too old to be a running
  // one's (host_files.h). The screen itself keeps every byte.
  virtual int prepareScreen(std::string_view name) = 0;
  // Starts a new file that will replace `name` on commit; until then `name`
  // keeps its bytes (rewritten in place: until the first write). Both the
  // file it replaces and the new one are remembered.
  virtual int createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) = 0;
  // The same for a host path ('callers.json', 'www/callers.json', an
  // absolute one): on POSIX '/' alone separates, names are exact, there are
  // no drives; on Windows it is a Windows path, in any form Windows takes
  // ('\' or '/', names matched without regard to case, drive letters, UNC
  // and \\?\ paths). A relative path starts in the directory the program
  // was started in. The rules for links and for what may be replaced are
  // those of a DOS name. A path that leads to a remembered file (the same file by
  // the host's identity, through any name, link or '..'), or that names in
  // its directory an entry that a DOS name's case-blind lookup would take
  // for one (it would stand in for that file on the next run), is refused
  // with error_number::kRunsOwnFile before anything is made: `*ownFile` is
  // then the name the file was opened or replaced under.
  virtual int createHostReplacement(std::string_view hostPath, std::unique_ptr<OutputFile>* file,
                                    std::string* ownFile) = 0;

  // Whether a run as root may use `name`, a DOS name, or `hostPath`, a host
  // path as createHostReplacement takes it: 0, or error_number::kRootRefused
  // where something on the way or the entry itself fails the rule above. A
  // name that is not found is no refusal (0): the stage that uses it says
  // so. Nothing is created, opened for writing or changed, so a run can
  // look at everything it will use before it makes its first file.
  virtual int checkRootAlone(std::string_view /*name*/) { return 0; }
  virtual int checkRootAloneHostPath(std::string_view /*hostPath*/) { return 0; }
  // After error_number::kRootRefused from any operation: why; else null.
  virtual const RootRefusal* rootRefusal() const { return nullptr; }
};
