#include "host/dos_name.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

#include "host/error_number.h"
#include "util/ascii_case.h"

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// The entry of `directory` that `component` names: itself when it exists,
// else its first case-blind match, else itself.
std::string matchEntry(const std::string& directory, std::string_view component,
                       const DirectoryLister& listDirectory) {
  if (component == "." || component == "..") return std::string(component);
  std::vector<std::string> entries = listDirectory(directory);
  if (std::find(entries.begin(), entries.end(), component) != entries.end()) {
    return std::string(component);
  }
  for (const std::string& entry : entries) {
    if (sameIgnoringAsciiCase(entry, component)) return entry;
  }
  return std::string(component);
}

}  // namespace

int resolveDosName(std::string_view name, const DriveLookup& drives,
                   const DirectoryLister& listDirectory, std::string* hostPath) {
  // The host would end the name at a NUL and open some other file, so a name
  // holding one names no file at all.
  if (name.find('\0') != std::string_view::npos) return error_number::kPathNotFound;
  std::string path;  // the host path so far; empty for the current directory
  // On a drive, as on DOS, nothing lies above the drive's root: '..' there
  // names no directory, so a name cannot leave the directory that stands for it.
  std::size_t driveRoot = std::string::npos;
  if (name.size() >= 2 && name[1] == ':' && asciiUpper(name[0]) >= 'A' &&
      asciiUpper(name[0]) <= 'Z') {
    std::optional<std::string> directory =
        drives ? drives(asciiUpper(name[0])) : std::optional<std::string>();
    if (!directory.has_value() || directory->empty()) return error_number::kPathNotFound;
    path = std::move(*directory);
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    // The drive's directory ends here: '..' may cut the path back to this
    // length, never shorter.
    driveRoot = path.size();
    name.remove_prefix(2);
  } else if (!name.empty() && isSeparator(name[0])) {
    path.push_back('/');  // an absolute host path
  }
  while (!name.empty()) {
    std::size_t end = 0;
    while (end < name.size() && !isSeparator(name[end]))
      ++end;
    std::string_view component = name.substr(0, end);
    name.remove_prefix(end < name.size() ? end + 1 : end);
    if (component.empty()) continue;
    if (driveRoot != std::string::npos && (component == "." || component == "..")) {
      if (component == ".") continue;
      if (path.size() <= driveRoot) return error_number::kPathNotFound;
      path.erase(std::max(path.rfind('/'), driveRoot));
      continue;
    }
    std::string entry = matchEntry(path.empty() ? "." : path, component, listDirectory);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path += entry;
  }
  *hostPath = std::move(path);
  return error_number::kOk;
}

DriveLookup drivesFromEnvironment(std::function<const char*(const char*)> getVariable) {
  return [getVariable = std::move(getVariable)](char letter) -> std::optional<std::string> {
    char variable[] = "KORVALEN_DRIVE_X";
    variable[sizeof variable - 2] = letter;
    const char* value = getVariable(variable);
    if (value == nullptr || value[0] == '\0') return std::nullopt;
    return std::string(value);
  };
}

DriveLookup drivesFromProcessEnvironment() {
  return drivesFromEnvironment([](const char* variable) { return std::getenv(variable); });
}

std::vector<std::string> listHostDirectory(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (entryName != "." && entryName != "..") names.emplace_back(entryName);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}
