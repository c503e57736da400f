// How a screen stage puts its bytes on disk: into a replacement beside the
// old screen that takes its place only once every byte is written and the
// file is closed. Any failure is a run error of the stage (one because another
// program holds the old screen open says so in words first); the replacement is
// then dropped, so callers keep seeing the previous screen, whole, and no
// temporary file is left in the screen directory. (Where the host rewrites
// the screen in place, host_files.h, a failed write leaves what it
// wrote.)
#pragma once

#include <string_view>

#include "util/status.h"

struct RunState;

// Where each step of one screen's writing reports a failure.
struct ScreenFileSites {
  ErrorSite create;
  ErrorSite write;
  ErrorSite commit;
};

// Starts the replacement of `path`, shows `statusText`, writes `bytes`, puts
// the file in the old screen's place and shows "DONE!".
Status writeScreenFile(RunState& run, const ScreenFileSites& sites, std::string_view path,
                       std::string_view statusText, std::string_view bytes);
