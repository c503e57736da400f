#include "run/screen_file.h"

#include <cstdint>
#include <memory>
#include <span>

#include "console/status_box.h"
#include "files/error_number.h"
#include "run/run_state.h"
#include "run/stop.h"

Status writeScreenFile(RunState& run, const ScreenFileSites& sites, std::string_view path,
                       std::string_view statusText, std::string_view bytes) {
  std::unique_ptr<OutputFile> file;
  if (int error = run.files.createReplacement(path, &file)) {
    return stop(run, RunError{error, sites.create});
  }
  showStatus(run.console, statusText);
  std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size());
  if (int error = file->write(data)) {
    // Rewritten in place, the old screen is gone: the only case in which a
    // failed run leaves a screen that is neither the old one nor the new.
    return stop(run, RunError{error, sites.write},
                file->rewritesInPlace() ? "The screen was rewritten in place and is incomplete."
                                        : std::string_view());
  }
  if (int error = file->commit()) {
    // The run error's number says it too, but not in words.
    if (error_number::heldByAnotherProgram(error)) {
      if (run.console.column() != 1) run.console.endLine();
      run.console.write("Another program has the old screen open; it is kept as it was.");
      run.console.clearToEndOfLine();
      run.console.endLine();
    }
    return stop(run, RunError{error, sites.commit});
  }
  showDone(run.console);
  return Status::proceed();
}
