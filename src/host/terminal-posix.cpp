// The POSIX terminal (terminal.h): a smart terminal (the descriptor is a tty
// and TERM is not "dumb") gets AnsiDisplay, anything else PlainDisplay. The
// locale gives the code set, glyphs go out through iconv, and a terminal's
// size is read from the descriptor at the first draw and again after each
// SIGWINCH, whose handler only notes that one came.
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/interrupts.h"
#include "host/terminal-posix.h"

namespace {

volatile std::sig_atomic_t terminalResized = 0;

void onTerminalResize(int) {
  terminalResized = 1;
}

// SA_RESTART: a resize must not fail a read or write that is under way.
void watchTerminalResizes() {
  struct sigaction action {};
  action.sa_handler = onTerminalResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &action, nullptr);
}

// A terminal that does not tell its size (a new pty says 0 by 0) counts as 80 by 25.
TerminalSize terminalSizeOf(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

TerminalSizeSource terminalSizeSource(int fd) {
  return [fd, asked = false]() mutable -> std::optional<TerminalSize> {
    if (asked && terminalResized == 0) return std::nullopt;
    asked = true;
    // Cleared before the look, so a resize during it is seen at the next draw.
    terminalResized = 0;
    return terminalSizeOf(fd);
  };
}

TerminalSink fileSink(int fd) {
  return [fd](std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        // A terminal left in non-blocking mode: wait a little for room.
        pollfd ready{fd, POLLOUT, 0};
        int polled;
        while ((polled = ::poll(&ready, 1, 1000)) < 0 && errno == EINTR) {
        }
        if (polled > 0) continue;
      }
      if (n <= 0) return false;  // the console is gone; the run goes on without it
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  };
}

// The code set of the locale the environment names for characters: the
// first of LC_ALL, LC_CTYPE and LANG that is set, as setlocale takes them.
// A name that states its code set ("C.UTF-8", "de_DE.ISO-8859-1") is read as
// it stands, which spares loading the locale and the alias table a run has
// no other use for (about 44,000 instructions of a small run); any other (an
// alias, "C", a path) is left to the C library.
std::string localeCodeSet() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    std::string_view name(value);
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || name.find('/') != std::string_view::npos) break;
    std::string_view codeSet = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    if (codeSet.empty()) break;
    return std::string(codeSet);
  }
  std::setlocale(LC_CTYPE, "");
  return nl_langinfo(CODESET);
}

}  // namespace

GlyphTable glyphTableFor(const char* codeSet) {
  if (strcasecmp(codeSet, "UTF-8") == 0 || strcasecmp(codeSet, "UTF8") == 0) {
    return GlyphTable::utf8();
  }
  iconv_t converter = ::iconv_open(codeSet, "UTF-8");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure value is (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) return GlyphTable::ascii();
  // No //TRANSLIT: a stand-in such as "1/2" for ½ would not fit one cell.
  GlyphTable table = GlyphTable::encodedBy([converter](std::string_view glyph) {
    char out[16];
    char* in = const_cast<char*>(glyph.data());
    std::size_t inLeft = glyph.size();
    char* at = out;
    std::size_t outLeft = sizeof out;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1) ||
        // A code set with shift states returns to the first one: those bytes are sent too.
        ::iconv(converter, nullptr, nullptr, &at, &outLeft) == static_cast<std::size_t>(-1)) {
      return std::string();
    }
    return std::string(out, at);
  });
  ::iconv_close(converter);
  return table;
}

std::unique_ptr<Display> makeHostDisplay(int fd) {
  return makeHostDisplay(fd, localeCodeSet().c_str());
}

std::unique_ptr<Display> makeHostDisplay(int fd, const char* codeSet) {
  GlyphTable glyphs = glyphTableFor(codeSet);
  const char* term = std::getenv("TERM");
  bool smart = ::isatty(fd) && !(term != nullptr && std::strcmp(term, "dumb") == 0);
  if (!smart) return std::make_unique<PlainDisplay>(glyphs, fileSink(fd));
  setTerminalToReset(true);
  watchTerminalResizes();
  TerminalOptions options;
  options.glyphs = glyphs;
  const char* noColour = std::getenv("NO_COLOR");
  options.colour = noColour == nullptr || noColour[0] == '\0';
  MicrosClock clock = [] {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  };
  return std::make_unique<AnsiDisplay>(options, fileSink(fd), std::move(clock),
                                       terminalSizeSource(fd));
}
