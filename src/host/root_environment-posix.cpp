#include "host/root_environment.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// What glibc drops from a set-user-id program's environment (its
// unsecvars.h, GLIBC_TUNABLES and x86-64's LD_PREFER_MAP_32BIT_EXEC among
// them). Each names files or directories that the C library loads or reads
// (character-set converters, locales, message catalogues, time zones, the
// resolver's settings and host aliases, a malloc trace, getconf's data,
// temporary files) or steers the dynamic loader. The loader's own have done
// their work before main, for a root run whose environment holds them on
// purpose; they go too, so nothing later finds them.
constexpr std::string_view kUnsafeVariables[] = {
    "GCONV_PATH",    "GETCONF_DIR",      "GLIBC_TUNABLES",   "HOSTALIASES",
    "LD_AUDIT",      "LD_DEBUG",         "LD_DEBUG_OUTPUT",  "LD_DYNAMIC_WEAK",
    "LD_HWCAP_MASK", "LD_LIBRARY_PATH",  "LD_ORIGIN_PATH",   "LD_PRELOAD",
    "LD_PROFILE",    "LD_SHOW_AUXV",     "LD_USE_LOAD_BIAS", "LD_PREFER_MAP_32BIT_EXEC",
    "LOCALDOMAIN",   "LOCPATH",          "MALLOC_TRACE",     "NIS_PATH",
    "NLSPATH",       "RESOLV_HOST_CONF", "RES_OPTIONS",      "TMPDIR",
    "TZDIR",
};

// A locale variable's value is a name the C library looks up among the
// system's locales; one with a '/' names a path of its own instead.
bool isLocaleVariable(std::string_view name) {
  return name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_");
}

// glibc's rule for a set-user-id program's TZ: a zone file given by an
// absolute path outside the system's zone directory, or by one that climbs
// with "../", is not read.
bool namesForeignZoneFile(std::string_view zone) {
  if (zone.starts_with(':')) zone.remove_prefix(1);
  if (zone.find("../") != std::string_view::npos) return true;
  return zone.starts_with('/') && zone != "/etc/localtime" &&
         !zone.starts_with("/usr/share/zoneinfo/");
}

}  // namespace

void dropEnvironmentRootMayNotTrust() {
  if (::geteuid() != 0) return;
  // One pass over the environment, and an unset only for what is there:
  // an unset of each listed name scans the whole environment again.
  // Gathered first: removing a variable changes the list being read.
  std::vector<std::string> unsafe;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = text.substr(0, equals);
    std::string_view value = text.substr(equals + 1);
    if (std::find(std::begin(kUnsafeVariables), std::end(kUnsafeVariables), name) !=
            std::end(kUnsafeVariables) ||
        (isLocaleVariable(name) && value.find('/') != std::string_view::npos) ||
        (name == "TZ" && namesForeignZoneFile(value))) {
      unsafe.emplace_back(name);
    }
  }
  for (const std::string& name : unsafe)
    ::unsetenv(name.c_str());
}
