#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

#include "host/error_number.h"
#include "host/interrupts.h"
#include "host/windows_file_system.h"

using error_number::errorNumberFromWindowsError;
using error_number::kOk;
using error_number::Operation;

namespace {

int failure(Operation operation) {
  return errorNumberFromWindowsError(GetLastError(), operation);
}

// The UTF-16 form of a UTF-8 host path, with Windows' separators; false when
// the text is not UTF-8 (such a name names no file).
bool widen(const std::string& path, std::wstring* wide) {
  wide->clear();
  if (path.empty()) return true;
  if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  int size = static_cast<int>(path.size());
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide->data(), length);
  std::replace(wide->begin(), wide->end(), L'/', L'\\');
  return true;
}

std::wstring folderOf(const std::wstring& path) {
  std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return L".";
  return path.substr(0, separator + 1 == path.size() || separator == 0 ? separator + 1 : separator);
}

// Everyone else may go on reading, writing, renaming or deleting the file
// while it is open here: the BBS must never meet a sharing violation of ours.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens `path` and keeps it only when it is a file on a disk: a directory
// fails to open, and a device (NUL, CON, COM1, a pipe) is refused, as DOS
// refuses to take one for a data file.
int openDiskFile(const std::wstring& path, DWORD access, DWORD disposition, Operation operation,
                 HANDLE* handle) {
  *handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (*handle == INVALID_HANDLE_VALUE) return failure(operation);
  if (GetFileType(*handle) != FILE_TYPE_DISK) {
    CloseHandle(*handle);
    *handle = INVALID_HANDLE_VALUE;
    return error_number::kAccessDenied;
  }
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
constexpr wchar_t kTemporaryPrefix[] = L".korvalen-";
constexpr wchar_t kTemporarySuffix[] = L".tmp";
// 100 ns ticks: a temporary this old belongs to no run still going.
constexpr std::uint64_t kStaleAge = 3600ull * 10'000'000ull;

std::uint64_t ticks(FILETIME time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void removeStaleTemporaries(const std::wstring& folder) {
  std::wstring pattern = folder + L"\\" + kTemporaryPrefix + L"*" + kTemporarySuffix;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (ticks(now) - ticks(found.ftLastWriteTime) < kStaleAge) continue;
    DeleteFileW((folder + L"\\" + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::string narrow(const std::wstring& wide) {
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

// Creates a new hidden temporary file in the folder of `target`.
int createTemporary(const std::wstring& target, HANDLE* handle, std::wstring* temporary) {
  std::wstring folder = folderOf(target);
  removeStaleTemporaries(folder);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t unique[32];
    swprintf(unique, 32, L"%lx-%x", GetCurrentProcessId(), ++counter);
    std::wstring name = folder + L"\\" + kTemporaryPrefix + unique + kTemporarySuffix;
    *handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (*handle != INVALID_HANDLE_VALUE) {
      *temporary = std::move(name);
      setPendingFile(narrow(*temporary).c_str());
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
                    WindowsFileSystemOptions options)
      : handle_(handle),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        options_(options) {}
  ~WindowsOutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!committed_) {
      DeleteFileW(temporary_.c_str());
      setPendingFile(nullptr);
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
    auto deadline = std::chrono::steady_clock::now() + options_.replaceRetryTime;
    while (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DWORD error = GetLastError();
      if (!heldByAnother(error) || std::chrono::steady_clock::now() >= deadline) {
        return errorNumberFromWindowsError(error, Operation::kClose);
      }
      std::this_thread::sleep_for(options_.replaceRetryPause);
    }
    committed_ = true;
    setPendingFile(nullptr);
    return kOk;
  }

 private:
  HANDLE handle_;
  std::wstring temporary_;
  std::wstring target_;
  WindowsFileSystemOptions options_;
  bool committed_ = false;
};

}  // namespace

int WindowsFileSystem::resolveHostPath(std::string_view name, std::string* path) const {
  // Windows finds a name whatever its case, so no listing is needed.
  static const DirectoryLister kNoListing = [](const std::string&) {
    return std::vector<std::string>();
  };
  return resolveDosName(name, drives_, kNoListing, path);
}

int WindowsFileSystem::openForReading(std::string_view name, std::unique_ptr<InputFile>* file) {
  std::string path;
  if (int error = resolveHostPath(name, &path)) return error;
  std::wstring wide;
  if (!widen(path, &wide)) return error_number::kPathNotFound;
  HANDLE handle;
  if (int error = openDiskFile(wide, GENERIC_READ, OPEN_EXISTING, Operation::kOpen, &handle)) {
    return error;
  }
  *file = std::make_unique<WindowsInputFile>(handle);
  return kOk;
}

int WindowsFileSystem::checkWritable(std::string_view name) {
  std::string path;
  if (int error = resolveHostPath(name, &path)) return error;
  std::wstring wide;
  if (!widen(path, &wide)) return error_number::kPathNotFound;
  HANDLE handle;
  if (int error = openDiskFile(wide, GENERIC_WRITE, OPEN_ALWAYS, Operation::kCreate, &handle)) {
    return error;
  }
  CloseHandle(handle);
  std::wstring temporary;
  if (int error = createTemporary(wide, &handle, &temporary)) return error;
  CloseHandle(handle);
  DeleteFileW(temporary.c_str());
  setPendingFile(nullptr);
  return kOk;
}

int WindowsFileSystem::createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) {
  std::string path;
  if (int error = resolveHostPath(name, &path)) return error;
  std::wstring wide;
  if (!widen(path, &wide)) return error_number::kPathNotFound;
  HANDLE handle;
  std::wstring temporary;
  if (int error = createTemporary(wide, &handle, &temporary)) return error;
  *file =
      std::make_unique<WindowsOutputFile>(handle, std::move(temporary), std::move(wide), options_);
  return kOk;
}

DriveLookup windowsDrives(DriveLookup mapped) {
  return [mapped = std::move(mapped)](char letter) -> std::optional<std::string> {
    std::optional<std::string> folder = mapped ? mapped(letter) : std::nullopt;
    if (!folder.has_value() || folder->empty()) return std::string{letter, ':', '/'};
    std::replace(folder->begin(), folder->end(), '\\', '/');
    return folder;
  };
}
