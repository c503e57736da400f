// The program runner on Windows: CreateProcessW with standard output and
// error on one pipe and standard input on NUL, started in the directory
// with an environment of its own, as a batch file under Task Scheduler
// would start it.
#include <windows.h>

#include <functional>
#include <stdexcept>

#include "host/wide_text-win32.h"
#include "testing/program_runner.h"

namespace {

std::wstring wide(const std::string& text) {
  std::wstring out;
  widen(text, &out);
  return out;
}

// One argument as the C runtime's parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
  line.push_back(L'"');
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes * 2, L'\\');
  line.push_back(L'"');
}

// Whether variable `entry` ("NAME=value") is one the run reads, which the
// test's own environment must not hand on.
bool readByTheRun(const std::wstring& entry) {
  std::wstring name = entry.substr(0, entry.find(L'='));
  for (wchar_t& c : name)
    c = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  return name.starts_with(L"KORVALEN_") || name == L"NO_COLOR" || name == L"TERM";
}

// This process's environment (Windows needs SystemRoot and its like to start
// a program at all) without what the run reads, and then `extra`.
std::wstring programEnvironment(const std::vector<std::string>& extra) {
  std::wstring block;
  wchar_t* current = GetEnvironmentStringsW();
  for (const wchar_t* at = current; *at != L'\0'; at += std::wcslen(at) + 1) {
    std::wstring entry(at);
    if (entry.empty() || entry[0] == L'=' || readByTheRun(entry)) continue;
    block += entry;
    block.push_back(L'\0');
  }
  FreeEnvironmentStringsW(current);
  for (const std::string& entry : extra) {
    block += wide(entry);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

// A run without a console (CREATE_NO_WINDOW) prints its plain final screen
// in the OEM code page with CR LF line ends, as cmd's type shows a file; the
// tests that every build shares read it as the Linux build prints it, in
// UTF-8 with LF line ends. A test of the bytes themselves reads a file the
// program wrote its output to.
std::string asTheLinuxBuildPrintsIt(const std::string& bytes) {
  std::wstring wide(bytes.size(), L'\0');
  int length = bytes.empty()
                   ? 0
                   : MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  std::string text = narrow(wide);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

// Starts `line` (its program `application`, or its first word when null)
// as startProgram says.
HANDLE startLine(const wchar_t* application, std::wstring line,
                 const std::filesystem::path& directory,
                 const std::vector<std::string>& environment, HANDLE output, bool withWindow) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                            OPEN_EXISTING, 0, nullptr);
  std::wstring block = programEnvironment(environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | (withWindow ? 0 : CREATE_NO_WINDOW);
  BOOL started = CreateProcessW(application, line.data(), nullptr, nullptr, TRUE, flags,
                                block.data(), directory.c_str(), &startup, &process);
  CloseHandle(null);
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Runs what `start` starts with its output on a pipe, read to the end.
ProgramResult runReadingOutput(const std::function<HANDLE(HANDLE output)>& start) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) throw std::runtime_error("CreatePipe");
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE process = start(writeEnd);
  CloseHandle(writeEnd);
  ProgramResult result;
  if (process == nullptr) {
    CloseHandle(readEnd);
    result.exitCode = 127;
    return result;
  }
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
    result.output.append(buffer, got);
  CloseHandle(readEnd);
  result.output = asTheLinuxBuildPrintsIt(result.output);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  result.exitCode = static_cast<int>(code);
  return result;
}

}  // namespace

void* startProgram(const std::string& binary, const std::vector<std::string>& arguments,
                   const std::filesystem::path& directory,
                   const std::vector<std::string>& environment, void* output, bool withWindow) {
  std::wstring line;
  appendQuoted(line, wide(binary));
  for (const std::string& argument : arguments) {
    line.push_back(L' ');
    appendQuoted(line, wide(argument));
  }
  return startLine(wide(binary).c_str(), std::move(line), directory, environment, output,
                   withWindow);
}

ProgramResult runProgramWithArguments(const std::string& binary,
                                      const std::vector<std::string>& arguments,
                                      const std::filesystem::path& directory,
                                      const std::vector<std::string>& environment) {
  return runReadingOutput([&](HANDLE output) {
    return static_cast<HANDLE>(
        startProgram(binary, arguments, directory, environment, output, false));
  });
}

ProgramResult runCommandLine(const std::wstring& line, const std::filesystem::path& directory,
                             const std::vector<std::string>& environment) {
  return runReadingOutput([&](HANDLE output) {
    return startLine(nullptr, line, directory, environment, output, false);
  });
}

std::wstring thisProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    // Cut to the room given: there is more.
    path.resize(path.size() * 2);
  }
}

ScratchDirectory::ScratchDirectory() {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[64];
    std::swprintf(name, 64, L"korvalen-test-%lx-%x-%llx", GetCurrentProcessId(), ++counter,
                  static_cast<unsigned long long>(GetTickCount64()));
    std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    if (CreateDirectoryW(path.c_str(), nullptr)) {
      path_ = path;
      return;
    }
  }
  throw std::runtime_error("CreateDirectoryW");
}

// The program built beside the test binary: the build's own path names a
// host folder that the Windows side (Wine, or a copy on Windows) may not.
const char* korvalenBinary() {
  static const std::string path = [] {
    std::filesystem::path binary =
        std::filesystem::path(thisProgramPath()).parent_path() / L"korvalen.exe";
    std::u8string text = binary.u8string();
    return std::string(text.begin(), text.end());
  }();
  return path.c_str();
}
