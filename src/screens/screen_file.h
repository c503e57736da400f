// How a screen stage puts its bytes on disk: into a replacement beside the
// old screen that takes its place only once every byte is written and the
// file is closed. Any failure is a run error of the stage; the replacement is
// then dropped, so callers keep seeing the previous screen, whole, and no
// temporary file is left in the screen directory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/stop.h"

struct RunState;

// The operation part of a screen stage's run-error location.
enum ScreenOperation : std::uint16_t {
  kCreateScreen = 1,
  kWriteScreen = 2,
  kCommitScreen = 3,
};

// A whole screen stage: starts the replacement of `path`, shows `statusText`,
// builds the screen's bytes with `build`, writes them, puts the file in the
// old screen's place and shows "DONE!".
Status writeScreenFile(RunState& run, RunStage stage, std::string_view path,
                       std::string_view statusText, const std::function<std::string()>& build);
