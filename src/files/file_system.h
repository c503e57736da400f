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
// FaultyFileSystem. Every operation is pure, so each file system, and each
// double that wraps one (testing/forwarding_file_system.h), says what it does.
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

#include "files/error_number.h"

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `into.size()` bytes at the current position and advances;
  // `*count` is the number of bytes read, 0 at the end of the file.
  [[nodiscard]] virtual int read(std::span<std::uint8_t> into, std::size_t* count) = 0;
  // The file's length in bytes.
  [[nodiscard]] virtual int length(std::uint64_t* bytes) = 0;
  [[nodiscard]] virtual int close() = 0;

  // A sparse file's holes (stretches the file never stored, which read as
  // zero bytes) for a reader that would rather skip them: the stretch of
  // stored data that starts at or after `offset`, as [*dataStart, *dataEnd),
  // with kNoData for both when nothing is stored from `offset` on. The
  // position is unchanged. A file or host that knows no holes calls all of
  // it data.
  static constexpr std::uint64_t kNoData = UINT64_MAX;
  [[nodiscard]] virtual int dataStretch(std::uint64_t offset, std::uint64_t* dataStart,
                                        std::uint64_t* dataEnd) {
    *dataStart = offset;
    *dataEnd = kNoData;
    return error_number::kOk;
  }
  // Moves the position to `offset`; only a file that reported a hole is
  // asked to, to go past it.
  [[nodiscard]] virtual int seek(std::uint64_t /*offset*/) { return error_number::kInvalidHandle; }
};

class OutputFile {
 public:
  // A replacement dropped without a successful commit() is removed; a file
  // rewritten in place keeps what was written.
  virtual ~OutputFile() = default;
  // Writes all of `bytes` or fails (a full disk is error 101).
  [[nodiscard]] virtual int write(std::span<const std::uint8_t> bytes) = 0;
  // Closes the file and puts it in the target's place.
  [[nodiscard]] virtual int commit() = 0;
  // Whether the target is rewritten in place (host_files.h), so a failure
  // leaves it as the writes left it rather than whole.
  virtual bool rewritesInPlace() const { return false; }
};

// Why a run as root was refused, for its message.
struct RootRefusal {
  enum class Reason {
    kOwner,       // `path` belongs to `owner`, not root
    kWritable,    // `path` is root's, but others than root may write it
    kOutside,     // the start directory lies outside this system's own file tree
    kShared,      // `path`, someone else's, lies in a directory others may write
    kSecondName,  // `path` is a link with a second name, which anyone may have made
    kMount,       // `path` is a file system someone else mounted, or mounted where others write
  };
  Reason reason = Reason::kOutside;
  std::string path;   // the offending entry's host path (all but kOutside)
  std::string owner;  // kOwner: the owner's user name, or "uid N" where it has none
  // The account that owns the board (the start directory), the one to run
  // korvalen as; empty where that is root or not known.
  std::string boardAccount;
};

// What a host can tell a sysop about where DOS names lead, for the line
// that says why a name was not found (run/causes.h). A host or double that
// tells nothing leaves `known` off, and no cause is drawn from it.
struct NameReport {
  // How the environment sets the variable of one drive (KORVALEN_DRIVE_X),
  // as far as a sysop can get it wrong.
  enum class Drive {
    kUnknown,    // not asked for, or the host cannot tell
    kFolder,     // it names a folder that opens
    kUnset,      // no such variable, nor one spelt otherwise (Windows: its own drive stands in)
    kOtherCase,  // unset, but `variable` differs from its name in case alone
    kTilde,      // starts with '~', which no shell expanded, and opens nothing
    kRelative,   // a relative path that opens nothing from the start folder
    kNotFolder,  // names something other than a folder
    kMissing,    // names nothing at all (or nothing that can be reached)
  };
  bool known = false;
  std::string startFolder;     // the host path of the start folder
  bool startOnADrive = false;  // it lies in the folder a drive's variable maps (host_files.h)
  Drive drive = Drive::kUnknown;
  std::string variable;  // kOtherCase: the variable as the environment spells it
  std::string value;     // the variable's value, where it is set
  std::string pathRoot;  // where a whole host path starts ("/", "D:\\")
};

// What a run does with a file whose name a run as root checks first: reads
// it, or replaces it (or makes it) in its directory, which must then be one
// that root alone may write, sticky or not.
enum class FileUse { kRead, kReplace };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading, at position 0, and remembers it.
  [[nodiscard]] virtual int openForReading(std::string_view name,
                                           std::unique_ptr<InputFile>* file) = 0;
  // The start-up check of the screen `name`, before the run reads a user:
  // proves that it can be replaced without changing any byte of it (it
  // opens for writing, or where the host asks for no more, for what
  // replacing it takes; never truncated; and a replacement can be created
  // beside it, or, where the host rewrites it in place, the existing file
  // opens for writing); creates it empty when it is absent, so from here on
  // it exists; and, on a real host, removes the hidden replacements that
  // ended runs left in its directory once they are too old to be a running
  // one's (host_files.h). The screen itself keeps every byte.
  [[nodiscard]] virtual int prepareScreen(std::string_view name) = 0;
  // Starts a new file that will replace `name` on commit; until then `name`
  // keeps its bytes (rewritten in place: until the first write). Both the
  // file it replaces and the new one are remembered.
  [[nodiscard]] virtual int createReplacement(std::string_view name,
                                              std::unique_ptr<OutputFile>* file) = 0;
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
  [[nodiscard]] virtual int createHostReplacement(std::string_view hostPath,
                                                  std::unique_ptr<OutputFile>* file,
                                                  std::string* ownFile) = 0;

  // Whether a run as root may use `name`, a DOS name, as `use` says, or
  // `hostPath`, a host path as createHostReplacement takes it (replaced): 0,
  // or error_number::kRootRefused where something on the way or the entry
  // itself fails the rule above. A name that is not found is no refusal (0):
  // the stage that uses it says so. Nothing is created, opened for writing
  // or changed, so a run can look at everything it will use before it makes
  // its first file.
  [[nodiscard]] virtual int checkRootAlone(std::string_view name, FileUse use) = 0;
  [[nodiscard]] virtual int checkRootAloneHostPath(std::string_view hostPath) = 0;
  // Makes the replacements committed so far last through a crash: on a host
  // whose rename is on disk only once its folder is, each folder that took
  // one is synced, once. A host whose move is already written through, and
  // the doubles, have nothing to do.
  [[nodiscard]] virtual int syncReplacedFolders() = 0;
  // After error_number::kRootRefused from any operation: why; else null.
  virtual const RootRefusal* rootRefusal() const = 0;
  // Where names lead from here, with drive `letter` (upper case; 0: none
  // asked for) as the environment sets it. Opens and changes nothing.
  virtual NameReport reportOn(char letter) = 0;
};
