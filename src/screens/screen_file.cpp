/*
 * Runs a screen stage step by step, stopping at the first nonzero error code and recording which
 * operation failed.
 */
#include "screens/screen_file.h"

#include <span>

#include "app/run_state.h"
#include "console/status_box.h"

Status writeScreenFile(RunState& run, RunStage stage, std::string_view path,
                       std::string_view statusText, const std::function<std::string()>& build) {
  std::unique_ptr<OutputFile> file;
  // Creation comes before the status text and the build, so a failure here shows neither.
  if (int error = run.files.createReplacement(path, &file)) {
    return stop(run, RunError{error, stage, kCreateScreen});
  }
  showStatus(run.console, statusText);
  std::string bytes = build();
  // Only a view: bytes must outlive the write.
  std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size());
  if (int error = file->write(data)) return stop(run, RunError{error, stage, kWriteScreen});
  if (int error = file->commit()) return stop(run, RunError{error, stage, kCommitScreen});
  showDone(run.console);
  return Status::proceed();
}
