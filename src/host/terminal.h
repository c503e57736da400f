// The console's stand-in on this host. A smart terminal (stdout is a tty and
// TERM is not "dumb") gets AnsiDisplay: on each update it draws only the
// cells that changed, with ANSI cursor moves and the PC colours mapped to
// ANSI ones, at most about 25 times a second, and always the final state.
// Anything else (a pipe, a file, cron) gets PlainDisplay: nothing while the
// run goes on, then the final screen once as plain text, so a batch log
// shows it. Glyphs are UTF-8 when the locale's codeset is, else the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"

struct TerminalOptions {
  bool utf8 = true;
  bool colour = true;  // false when NO_COLOR is set
  std::int64_t minMicrosBetweenDraws = 40000;
};

// Sends bytes to the terminal; false when not all of them went out.
using TerminalSink = std::function<bool(std::string_view)>;
using MicrosClock = std::function<std::int64_t()>;

class AnsiDisplay : public Display {
 public:
  AnsiDisplay(TerminalOptions options, TerminalSink sink, MicrosClock clock);
  void update(const Console& console) override;
  // True when the gap since the last draw has passed; the clock is asked
  // only every kQuestionsPerClock-th time.
  bool due() override;
  // Draws the final state, resets the attributes and leaves the terminal's
  // cursor where the console's is; the screen content stays.
  void finish(const Console& console) override;

 private:
  void draw(const Console& console);
  // Sends what a draw built; when the terminal did not take it all, what it
  // shows is unknown, and the next draw starts from nothing.
  void send();
  void moveCursor(int column, int row);
  void setAttribute(std::uint8_t attr);

  // A question comes with every user record, millions a second; one in 64
  // is still thousands of times within a draw gap. Asking the clock every
  // time made a run on a pty 1.35 times slower (1,000,000 users, make bench).
  static constexpr int kQuestionsPerClock = 64;

  TerminalOptions options_;
  TerminalSink sink_;
  MicrosClock clock_;
  std::string out_;
  std::array<Cell, Console::kColumns * Console::kRows> shown_{};
  bool shownKnown_ = false;
  int cursorColumn_ = 0;  // the terminal's cursor; 0 when unknown
  int cursorRow_ = 0;
  int attr_ = -1;  // the terminal's current attribute; -1 when unknown
  std::int64_t lastDraw_ = 0;
  bool drawnOnce_ = false;
  int questionsLeft_ = kQuestionsPerClock;
};

class PlainDisplay : public Display {
 public:
  PlainDisplay(bool utf8, TerminalSink sink) : utf8_(utf8), sink_(std::move(sink)) {}
  void update(const Console&) override {}
  void finish(const Console& console) override;

 private:
  bool utf8_;
  TerminalSink sink_;
};

// The display for file descriptor `fd` as the environment and locale say.
std::unique_ptr<Display> makeHostDisplay(int fd);
