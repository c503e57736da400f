// The program's files on Windows (host_files.h), through the wide-character
// API, so folder names outside the ANSI code page work; Windows errors are
// turned into the program's error numbers in host_errors-win32.cpp only:
//
// - A file is opened for reading with read, write and delete sharing, so
//   the BBS may hold, write or replace it meanwhile; one the BBS holds for
//   itself alone for a moment, or a part of it the BBS has locked, is tried
//   again for HostFileOptions::heldFileWait, then fails with error 32 or
//   33. A name Windows keeps for a device (NUL, COM5) or a stream is not
//   found before anything is opened (name_resolver-win32.cpp); only disk files open: a folder or
//   anything else that is no disk file is refused with error 5, and so is an entry that turned into
//   a link or junction after the walk.
// - A replacement is a hidden temporary file ('.korvalen-*.tmp') in the
//   target's folder, registered for removal by an interrupt in the step that
//   makes it, written, flushed to disk, and moved over the target
//   (MoveFileExW, replacing and writing through); it sheds its hidden
//   attribute only for each try at the move, so the screen is a plain file
//   and a temporary left while a try waits is still a hidden one.
// - Another program that has the old screen open, whatever it shares (the
//   BBS showing it, a viewer), keeps it from being replaced. The start-up
//   check asks for what replacing needs, not for write access: the screen
//   opens with delete access and without read sharing (so any reader shows
//   as a sharing violation), and is not read-only. While another program
//   holds it, the check, and the move at commit, are tried again for
//   HostFileOptions::heldFileWait; after that they fail with error 32
//   (sharing violation), the old screen whole and no temporary left. A
//   program that has it open for its attributes alone shows in no sharing
//   check; the move is refused while it holds the screen all the same, and
//   waits for it as for any other. Only holds are waited for
//   (error_number::heldByAnotherProgram): any other refusal fails at once.
//   Every wait is told to HostFileOptions::waits, which shows it.
// - The start-up check removes temporaries older than an hour that a killed
//   run (Task Scheduler's "stop the task") left in the screen's folder; one
//   dated after now (the clock set back) stays.
// - A screen is never rewritten in place: a folder that takes no new file
//   fails the start-up check.
// - Every path from near MAX_PATH on goes to Windows in its \\?\ form
//   (apiPath, wide_text-win32.h), so a board deeper than 260 characters works on
//   every Windows version; korvalen.exe's manifest asks for long paths too.
// - The run's own files (file_system.h) are known by volume serial number
//   and file index, which every name of a file shares; Windows matches
//   names without regard to case itself, so no name can stand in for one.
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "host/drive_report.h"
#include "host/host_errors-win32.h"
#include "host/host_files.h"
#include "host/interrupts-win32.h"
#include "host/name_resolver-win32.h"
#include "host/wide_text-win32.h"

using error_number::errorNumberFromWindowsError;
using error_number::kOk;
using error_number::Operation;

namespace {

int failure(Operation operation) {
  return errorNumberFromWindowsError(GetLastError(), operation);
}

// A file by Windows' identity: the serial number of its volume and its file
// index there, which every name of the file (a hard link, a short 8.3 name,
// any case) shares.
struct FileIdentity {
  bool known = false;
  DWORD volume = 0;
  std::uint64_t index = 0;
  DWORD names = 0;  // how many names (hard links) the file had
  bool sameFileAs(const FileIdentity& other) const {
    return known && other.known && volume == other.volume && index == other.index;
  }
};

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {
      true, information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
      information.nNumberOfLinks};
}

// A file the run opened for reading or a screen it replaced (the old file
// or the new one), under the name it was given.
struct RunFile {
  std::string name;
  FileIdentity file;
};

// Everyone else may go on reading, writing, renaming or deleting the file
// while it is open here: the BBS must never meet a sharing violation of ours.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the entry a resolved name found and keeps it only when it is a file
// on a disk: a folder fails to open, a device (NUL, CON, COM1, a pipe) is
// refused, as DOS refuses one for a data file, and so is a link or junction
// that took the entry's place since the walk (it is opened, not followed).
// `*attributes` and `*identity`, when asked for, are the file's.
int openDiskFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                 Operation operation, HANDLE* handle, DWORD* attributes = nullptr,
                 FileIdentity* identity = nullptr) {
  *handle = CreateFileW(apiPath(path).c_str(), access, share, nullptr, disposition,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (*handle == INVALID_HANDLE_VALUE) return failure(operation);
  BY_HANDLE_FILE_INFORMATION information;
  bool diskFile =
      GetFileType(*handle) == FILE_TYPE_DISK && GetFileInformationByHandle(*handle, &information) &&
      !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  if (!diskFile) {
    CloseHandle(*handle);
    *handle = INVALID_HANDLE_VALUE;
    return error_number::kAccessDenied;
  }
  if (attributes != nullptr) *attributes = information.dwFileAttributes;
  if (identity != nullptr) *identity = identityOf(information);
  return kOk;
}

// Tries `attempt` on the file `name` until it answers anything but another
// program's hold on it, or `options.heldFileWait` has passed; its last
// answer. options.waits hears of every pause, and of the wait's end.
template <typename Attempt>
int waitingOutHolds(const HostFileOptions& options, std::string_view name, Attempt attempt) {
  using std::chrono::steady_clock;
  steady_clock::time_point deadline = steady_clock::now() + options.heldFileWait;
  bool waited = false;
  while (true) {
    int error = attempt();
    steady_clock::time_point now = steady_clock::now();
    if (!error_number::heldByAnotherProgram(error) || now >= deadline) {
      if (waited && options.waits != nullptr) options.waits->waitOver();
      return error;
    }
    if (options.waits != nullptr) {
      auto left = std::chrono::ceil<std::chrono::seconds>(deadline - now);
      options.waits->waiting(name, std::max(1, static_cast<int>(left.count())));
    }
    waited = true;
    std::this_thread::sleep_for(options.heldFilePause);
  }
}

// Whether the existing screen at `path` can be replaced now, asked without
// write access to it: a disk file, not read-only, that opens with delete
// access (the right to replace it) and without read sharing. Windows renames
// nothing over a file another program has open, whatever that program
// shares (Wine, and NTFS without POSIX-style renames, refuse), so every
// such program shows here as a sharing violation; the handle goes at once.
int checkReplaceable(const std::wstring& path) {
  HANDLE handle;
  DWORD attributes = 0;
  if (int error =
          openDiskFile(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       OPEN_EXISTING, Operation::kCreate, &handle, &attributes)) {
    return error;
  }
  CloseHandle(handle);
  return attributes & FILE_ATTRIBUTE_READONLY ? error_number::kAccessDenied : kOk;
}

class WindowsInputFile : public InputFile {
 public:
  WindowsInputFile(HANDLE handle, std::string name, HostFileOptions options)
      : handle_(handle), name_(std::move(name)), options_(options) {}
  ~WindowsInputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  int read(std::span<std::uint8_t> into, std::size_t* count) override {
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1u << 30));
    *count = 0;
    // A part the BBS has locked while it writes a record is read once the
    // BBS lets go of it.
    return waitingOutHolds(options_, name_, [&] {
      DWORD got = 0;
      if (!ReadFile(handle_, into.data(), wanted, &got, nullptr)) return failure(Operation::kRead);
      *count = got;
      return kOk;
    });
  }
  int length(std::uint64_t* bytes) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return failure(Operation::kRead);
    *bytes = static_cast<std::uint64_t>(size.QuadPart);
    return kOk;
  }
  int close() override {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? kOk : failure(Operation::kClose);
  }

 private:
  HANDLE handle_;
  std::string name_;
  HostFileOptions options_;
};

// The names of replacements start so; a run killed without clean-up (Task
// Scheduler's "stop the task") leaves one behind.
const std::wstring kTemporaryPrefix(kReplacementPrefix.begin(), kReplacementPrefix.end());
constexpr wchar_t kTemporarySuffix[] = L".tmp";
// 100 ns ticks: a temporary this old belongs to no run still going.
constexpr std::uint64_t kStaleAge = kStaleReplacementSeconds * 10'000'000ull;

std::uint64_t ticks(FILETIME time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::wstring inFolder(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

void removeStaleTemporaries(const std::wstring& folder) {
  std::wstring pattern = inFolder(folder, kTemporaryPrefix + L"*" + kTemporarySuffix);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(apiPath(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    // One dated after now (a clock set back since) may be a run's going on.
    std::uint64_t written = ticks(found.ftLastWriteTime);
    if (written > ticks(now) || ticks(now) - written < kStaleAge) continue;
    DeleteFileW(apiPath(inFolder(folder, found.cFileName)).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Creates a new hidden temporary file in `folder`, registered for removal
// by an interrupt in the same step.
int createTemporary(const std::wstring& folder, HANDLE* handle, std::wstring* temporary) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t unique[32];
    std::swprintf(unique, 32, L"%lx-%x", GetCurrentProcessId(), ++counter);
    // In the API's form from here on: every later use, the interrupt's removal among them.
    std::wstring name = apiPath(inFolder(folder, kTemporaryPrefix + unique + kTemporarySuffix));
    InterruptsHeld held;
    *handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (*handle != INVALID_HANDLE_VALUE) {
      *temporary = std::move(name);
      setPendingFile(temporary->c_str());
      return kOk;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return failure(Operation::kCreate);
  }
  return error_number::kAccessDenied;
}

// A file's owner, group and access list, with whether the list is
// protected from its folder's inheritance.
class SecurityDescriptor {
 public:
  SecurityDescriptor() = default;
  SecurityDescriptor(const SecurityDescriptor&) = delete;
  SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;
  ~SecurityDescriptor() {
    if (descriptor_ != nullptr) LocalFree(descriptor_);
  }
  bool read(const std::wstring& path) {
    if (GetNamedSecurityInfoW(
            path.c_str(), SE_FILE_OBJECT,
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
            &owner_, &group_, &access_, nullptr, &descriptor_) != ERROR_SUCCESS) {
      return false;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    protected_ = GetSecurityDescriptorControl(descriptor_, &control, &revision) &&
                 (control & SE_DACL_PROTECTED);
    return true;
  }
  // Best effort: the owner only where this account may give it (its own,
  // or any with the restore privilege).
  void applyTo(const std::wstring& path) const {
    std::wstring name = path;
    SECURITY_INFORMATION inheritance =
        protected_ ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION;
    SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | inheritance,
                          nullptr, group_, access_, nullptr);
    SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner_, nullptr,
                          nullptr, nullptr);
  }

 private:
  PSID owner_ = nullptr;
  PSID group_ = nullptr;
  PACL access_ = nullptr;
  bool protected_ = false;
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

class WindowsOutputFile : public OutputFile {
 public:
  WindowsOutputFile(HANDLE handle, std::wstring temporary, std::wstring target, std::string name,
                    HostFileOptions options)
      : handle_(handle),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        name_(std::move(name)),
        options_(options) {}
  ~WindowsOutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!committed_) {
      DeleteFileW(temporary_.c_str());
      forgetPendingFile();
    }
  }
  int write(std::span<const std::uint8_t> bytes) override {
    while (!bytes.empty()) {
      DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data(), wanted, &written, nullptr)) {
        return failure(Operation::kWrite);
      }
      // A disk that takes nothing and reports no error is full.
      if (written == 0) return error_number::kDiskWriteError;
      bytes = bytes.subspan(written);
    }
    return kOk;
  }
  int commit() override {
    // On disk before it takes the old screen's place, so a crash cannot
    // leave an empty screen where a good one stood.
    if (!FlushFileBuffers(handle_)) return failure(Operation::kWrite);
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) return failure(Operation::kClose);
    keepTargetsSecurity();
    if (int error = waitingOutHolds(options_, name_, [this] { return moveIntoPlace(); })) {
      return error;
    }
    committed_ = true;
    forgetPendingFile();
    return kOk;
  }

 private:
  // The new file takes the old one's security descriptor: its access list,
  // protected from the folder's inheritance or not as the old one's was, its
  // group, and its owner where Windows lets this account give it (as on
  // POSIX the new screen keeps the old one's mode, and its owner where the
  // run may). Without a target, or where its descriptor cannot be read, the
  // new file keeps what its folder gives it, as before; so it does where the
  // old list would keep this run from the move itself (the right to delete
  // the temporary's name and to change its attributes).
  void keepTargetsSecurity() {
    SecurityDescriptor old;
    SecurityDescriptor own;
    if (!old.read(target_) || !own.read(temporary_)) return;
    old.applyTo(temporary_);
    HANDLE probe = CreateFileW(temporary_.c_str(), DELETE | FILE_WRITE_ATTRIBUTES, kShareAll,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      CloseHandle(probe);
      return;
    }
    own.applyTo(temporary_);
  }

  // One try at putting the temporary in the target's place. The screen is a
  // plain file, so the temporary sheds its hidden attribute just before, and
  // takes it back when the move fails: a run killed while it waits leaves a
  // hidden temporary, as the next run expects. Windows answers a move over a
  // file that another program has open, with any access (one that reads
  // only its attributes, as Explorer, indexers and backup agents do,
  // included), with "access denied", the same as a refusal that stays. The
  // target then tells which it is: one that still opens with everything the
  // move needs (delete access, not read-only) refused it for another
  // program's handle alone, which is a hold, waited out like any other.
  int moveIntoPlace() {
    if (!SetFileAttributesW(temporary_.c_str(), FILE_ATTRIBUTE_NORMAL)) {
      return failure(Operation::kClose);
    }
    // Written through: the move is on disk when it returns, so the folder
    // needs no sync of its own (FileSystem::syncReplacedFolders).
    if (MoveFileExW(temporary_.c_str(), target_.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return kOk;
    }
    int error = failure(Operation::kClose);
    SetFileAttributesW(temporary_.c_str(), FILE_ATTRIBUTE_HIDDEN);
    if (error != error_number::kAccessDenied) return error;
    int check = checkReplaceable(target_);
    return check == kOk || error_number::heldByAnotherProgram(check)
               ? error_number::kSharingViolation
               : error;
  }

  HANDLE handle_;
  std::wstring temporary_;
  std::wstring target_;
  std::string name_;
  HostFileOptions options_;
  bool committed_ = false;
};

class WindowsFileSystem : public FileSystem {
 public:
  WindowsFileSystem(DriveLookup drives, HostFileOptions options)
      : names_(std::move(drives)), options_(options) {}

  int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) override {
    ResolvedName resolved;
    if (int error = names_.resolve(name, &resolved)) return error;
    if (!resolved.exists) return error_number::kFileNotFound;
    // The BBS holds a file for itself alone for a moment (the user file as
    // a caller logs off): it is opened once the BBS lets go of it.
    HANDLE handle;
    FileIdentity identity;
    if (int error = waitingOutHolds(options_, name, [&] {
          return openDiskFile(resolved.path, GENERIC_READ, kShareAll, OPEN_EXISTING,
                              Operation::kOpen, &handle, nullptr, &identity);
        })) {
      return error;
    }
    runFiles_.push_back({std::string(name), identity});
    *file = std::make_unique<WindowsInputFile>(handle, std::string(name), options_);
    return kOk;
  }

  int prepareScreen(std::string_view name) override {
    ResolvedName resolved;
    if (int error = names_.resolve(name, &resolved)) return error;
    HANDLE handle;
    if (resolved.exists) {
      // Replacing a screen takes no write access to it, so one that a
      // caller or a viewer is reading passes once they let go of it.
      if (int error =
              waitingOutHolds(options_, name, [&] { return checkReplaceable(resolved.path); })) {
        return error;
      }
    } else {
      // A missing screen is made here and only here, empty.
      if (int error = openDiskFile(resolved.path, GENERIC_WRITE, kShareAll, CREATE_NEW,
                                   Operation::kCreate, &handle)) {
        return error;
      }
      CloseHandle(handle);
    }
    removeStaleTemporaries(resolved.folder);
    std::wstring temporary;
    if (int error = createTemporary(resolved.folder, &handle, &temporary)) return error;
    CloseHandle(handle);
    DeleteFileW(temporary.c_str());
    forgetPendingFile();
    return kOk;
  }

  int createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) override {
    ResolvedName resolved;
    if (int error = names_.resolve(name, &resolved)) return error;
    FileIdentity old;
    if (int error = existingTarget(resolved, &old)) return error;
    FileIdentity made;
    if (int error = replace(name, std::move(resolved), file, &made)) return error;
    // The new screen, and the old one where other names (hard links) keep
    // its bytes; with none, it goes, and its file index may be reused.
    if (old.known && old.names > 1) runFiles_.push_back({std::string(name), old});
    runFiles_.push_back({std::string(name), made});
    return kOk;
  }

  // Nothing checked a host path at start-up, so stale temporaries go here.
  // Windows matches every name without regard to case itself, so a file of
  // the run's is refused by its identity alone.
  int createHostReplacement(std::string_view hostPath, std::unique_ptr<OutputFile>* file,
                            std::string* ownFile) override {
    ResolvedName resolved;
    if (int error = names_.resolveHostPath(hostPath, &resolved)) return error;
    FileIdentity old;
    if (int error = existingTarget(resolved, &old)) return error;
    for (const RunFile& runFile : runFiles_) {
      if (runFile.file.sameFileAs(old)) {
        *ownFile = runFile.name;
        return error_number::kRunsOwnFile;
      }
    }
    removeStaleTemporaries(resolved.folder);
    FileIdentity made;
    return replace(hostPath, std::move(resolved), file, &made);
  }

  // Windows has no root to refuse (file_system.h).
  int checkRootAlone(std::string_view, FileUse) override { return kOk; }
  int checkRootAloneHostPath(std::string_view) override { return kOk; }
  const RootRefusal* rootRefusal() const override { return nullptr; }
  NameReport reportOn(char letter) override {
    return nameReport(narrow(names_.startFolder()), names_.startsOnAMappedDrive(), letter);
  }
  // Each move is written through (moveIntoPlace), so no folder waits.
  int syncReplacedFolders() override { return kOk; }

 private:
  // Only a disk file is replaced: not a folder or a device under its name.
  // `*identity` is the existing file's, unknown when there is none.
  static int existingTarget(const ResolvedName& resolved, FileIdentity* identity) {
    if (!resolved.exists) return kOk;
    HANDLE probe;
    if (int error = openDiskFile(resolved.path, 0, kShareAll, OPEN_EXISTING, Operation::kCreate,
                                 &probe, nullptr, identity)) {
      return error;
    }
    CloseHandle(probe);
    return kOk;
  }

  // Starts the replacement of `resolved`; `*made` is the new file's identity,
  // which it keeps when moved over the target.
  int replace(std::string_view name, ResolvedName resolved, std::unique_ptr<OutputFile>* file,
              FileIdentity* made) {
    HANDLE handle;
    std::wstring temporary;
    if (int error = createTemporary(resolved.folder, &handle, &temporary)) return error;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information)) *made = identityOf(information);
    *file = std::make_unique<WindowsOutputFile>(
        handle, std::move(temporary), apiPath(resolved.path), std::string(name), options_);
    return kOk;
  }

  NameResolver names_;
  HostFileOptions options_;
  std::vector<RunFile> runFiles_;
};

}  // namespace

std::unique_ptr<FileSystem> makeHostFileSystem(DriveLookup drives, HostFileOptions options) {
  return std::make_unique<WindowsFileSystem>(std::move(drives), options);
}
