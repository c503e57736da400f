// An in-memory run for stage tests: a console without a display, a
// MemoryFileSystem seen through a FaultyFileSystem (which passes everything
// through until a test sets a fault), a seeded random source and the
// RunState over them.
//
//   TestRun t;
//   test_bbs::writeMemoryBbs(t.files, users);
//   Status status = readConfiguration(t.run);
#pragma once

#include <memory>

#include "console/console.h"
#include "host/random_source.h"
#include "run/run_state.h"
#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/screen_fixture.h"

struct TestRun {
  explicit TestRun(std::unique_ptr<RandomSource> source = makeSeededRandom(1),
                   Display* display = nullptr)
      : console(display), random(std::move(source)) {}

  Console console;
  MemoryFileSystem files;
  FaultyFileSystem faulty{files};
  std::unique_ptr<RandomSource> random;
  RunState run{console, faulty, *random};
};

// A run at the screen stages: the settings and table of a screen layout, and
// a screen directory holding an old screen of each kind.
struct ScreenRun : TestRun {
  explicit ScreenRun(const screen_test::Layout& l,
                     std::unique_ptr<RandomSource> source = makeSeededRandom(1))
      : TestRun(std::move(source)) {
    files.addDirectory("SCREENS");
    files.setFile(screen_test::kAsciiPath, "old plain screen\r\n");
    files.setFile(screen_test::kAnsiPath, "old colour screen\r\n");
    run.settings = screen_test::settingsFor(l);
    run.recentCallers = screen_test::callersFor(l);
  }
};
