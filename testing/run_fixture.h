// An in-memory run for stage tests: a console without a display, a
// MemoryFileSystem seen through a FaultyFileSystem (which passes everything
// through until a test sets a fault), a seeded random source and the
// RunState over them. RunOn is the same run over files a test brings: this
// host's, or a double of its own.
//
//   TestRun t;
//   test_bbs::writeMemoryBbs(t.files, users);
//   Status status = readConfiguration(t.run, t.run.board, &t.run.config);
#pragma once

#include <memory>

#include "console/console.h"
#include "files/file_system.h"
#include "run/run_state.h"
#include "testing/expected_screens.h"
#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"
#include "util/random_source.h"

struct RunOn {
  explicit RunOn(FileSystem& files, std::unique_ptr<RandomSource> source = makeSeededRandom(1),
                 Display* display = nullptr)
      : console(display), random(std::move(source)), run(console, files, *random) {}

  Console console;
  std::unique_ptr<RandomSource> random;
  RunState run;
};

// TestRun's files, a base of their own so that they exist before the run.
struct MemoryFiles {
  MemoryFileSystem files;
  FaultyFileSystem faulty{files};
};

struct TestRun : MemoryFiles, RunOn {
  explicit TestRun(std::unique_ptr<RandomSource> source = makeSeededRandom(1),
                   Display* display = nullptr)
      : RunOn(faulty, std::move(source), display) {}
};

// Gives a run the settings, the screen paths and the recent-callers table of
// a screen layout, as the stages before the screens leave them.
inline void setScreenLayout(RunState& run, const screen_test::Layout& l) {
  run.config.settings = screen_test::settingsFor(l);
  run.config.AsciiScreenPath.assign(screen_test::kAsciiPath);
  run.config.AnsiScreenPath.assign(screen_test::kAnsiPath);
  run.scan.recentCallers = screen_test::callersFor(l);
}

// A run at the screen stages: the settings and table of a screen layout, and
// a screen directory holding an old screen of each kind.
struct ScreenRun : TestRun {
  explicit ScreenRun(const screen_test::Layout& l,
                     std::unique_ptr<RandomSource> source = makeSeededRandom(1))
      : TestRun(std::move(source)) {
    files.addDirectory("SCREENS");
    files.setFile(screen_test::kAsciiPath, "old plain screen\r\n");
    files.setFile(screen_test::kAnsiPath, "old colour screen\r\n");
    setScreenLayout(run, l);
  }
};
