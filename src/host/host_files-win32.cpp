// The program's files on Windows (host_files.h), through the wide-character
// API, so folder names outside the ANSI code page work; Windows errors are
// turned into the program's error numbers in host_errors-win32.cpp only:
//
// - A file is opened for reading with read, write and delete sharing, so
//   the BBS may hold, write or replace it meanwhile. Only disk files open:
//   a folder, NUL, CON or another device is refused with error 5, and so is
//   an entry that turned into a link or junction after the walk.
// - A replacement is a hidden temporary file ('.korvalen-*.tmp') in the
//   target's folder, registered for removal by an interrupt in the step that
//   makes it, written, flushed to disk, given plain attributes (the hidden
//   one is not carried to the screen) and moved over the target (MoveFileExW,
//   replacing and writing through). While another program holds the old
//   screen without delete sharing, the move is retried for
//   HostFileOptions::heldScreenWait; after that the commit fails with error
//   5, the old screen stays whole and the temporary is removed.
// - The start-up check removes temporaries older than an hour that a killed
//   run (Task Scheduler's "stop the task") left in the screen's folder.
// - A screen is never rewritten in place: a folder that takes no new file
//   fails the start-up check.
// - The run's own files (file_system.h) are known by volume serial number
//   and file index, which every name of a file shares; Windows matches
//   names without regard to case itself, so no name can stand in for one.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "host/host_errors-win32.h"
#include "host/host_files.h"
#include "host/interrupts-win32.h"
#include "host/name_resolver-win32.h"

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
// `*identity`, when asked for, is the file's.
int openDiskFile(const std::wstring& path, DWORD access, DWORD disposition, Operation operation,
                 HANDLE* handle, FileIdentity* identity = nullptr) {
  *handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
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
  if (identity != nullptr) *identity = identityOf(information);
  return kOk;
}

class WindowsInputFile : public InputFile {
 public:
  explicit WindowsInputFile(HANDLE handle) : handle_(handle) {}
  ~WindowsInputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  int read(std::span<std::uint8_t> into, std::size_t* count) override {
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1u << 30));
    DWORD got = 0;
    *count = 0;
    if (!ReadFile(handle_, into.data(), wanted, &got, nullptr)) return failure(Operation::kRead);
    *count = got;
    return kOk;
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
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    if (ticks(now) - ticks(found.ftLastWriteTime) < kStaleAge) continue;
    DeleteFileW(inFolder(folder, found.cFileName).c_str());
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
    std::wstring name = inFolder(folder, kTemporaryPrefix + unique + kTemporarySuffix);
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

// Another program holding the target open without delete sharing (the BBS
// showing the old screen) keeps it from being replaced; that ends soon.
bool heldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

class WindowsOutputFile : public OutputFile {
 public:
  WindowsOutputFile(HANDLE handle, std::wstring temporary, std::wstring target,
                    HostFileOptions options)
      : handle_(handle),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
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
    // The screen is a plain file; hiding was for the temporary only.
    if (!SetFileAttributesW(temporary_.c_str(), FILE_ATTRIBUTE_NORMAL)) {
      return failure(Operation::kClose);
    }
    auto deadline = std::chrono::steady_clock::now() + options_.heldScreenWait;
    while (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DWORD error = GetLastError();
      if (!heldByAnother(error) || std::chrono::steady_clock::now() >= deadline) {
        return errorNumberFromWindowsError(error, Operation::kClose);
      }
      std::this_thread::sleep_for(options_.heldScreenPause);
    }
    committed_ = true;
    forgetPendingFile();
    return kOk;
  }

 private:
  HANDLE handle_;
  std::wstring temporary_;
  std::wstring target_;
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
    HANDLE handle;
    FileIdentity identity;
    if (int error = openDiskFile(resolved.path, GENERIC_READ, OPEN_EXISTING, Operation::kOpen,
                                 &handle, &identity)) {
      return error;
    }
    runFiles_.push_back({std::string(name), identity});
    *file = std::make_unique<WindowsInputFile>(handle);
    return kOk;
  }

  int prepareScreen(std::string_view name) override {
    ResolvedName resolved;
    if (int error = names_.resolve(name, &resolved)) return error;
    // An existing screen opens for writing untouched; a missing one is made
    // here and only here, empty.
    HANDLE handle;
    if (int error =
            openDiskFile(resolved.path, GENERIC_WRITE, resolved.exists ? OPEN_EXISTING : CREATE_NEW,
                         Operation::kCreate, &handle)) {
      return error;
    }
    CloseHandle(handle);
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
    if (int error = replace(std::move(resolved), file, &made)) return error;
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
    return replace(std::move(resolved), file, &made);
  }

 private:
  // Only a disk file is replaced: not a folder or a device under its name.
  // `*identity` is the existing file's, unknown when there is none.
  static int existingTarget(const ResolvedName& resolved, FileIdentity* identity) {
    if (!resolved.exists) return kOk;
    HANDLE probe;
    if (int error =
            openDiskFile(resolved.path, 0, OPEN_EXISTING, Operation::kCreate, &probe, identity)) {
      return error;
    }
    CloseHandle(probe);
    return kOk;
  }

  // Starts the replacement of `resolved`; `*made` is the new file's identity,
  // which it keeps when moved over the target.
  int replace(ResolvedName resolved, std::unique_ptr<OutputFile>* file, FileIdentity* made) {
    HANDLE handle;
    std::wstring temporary;
    if (int error = createTemporary(resolved.folder, &handle, &temporary)) return error;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information)) *made = identityOf(information);
    *file = std::make_unique<WindowsOutputFile>(handle, std::move(temporary),
                                                std::move(resolved.path), options_);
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
