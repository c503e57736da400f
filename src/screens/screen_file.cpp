#include "screens/screen_file.h"

#include <span>

#include "app/run_state.h"

Status createScreenFile(RunState& run, RunStage stage, std::string_view path,
                        std::unique_ptr<OutputFile>* file) {
  if (int error = run.files.createReplacement(path, file))
    return stop(run, RunError{error, stage, kCreateScreen});
  return Status::proceed();
}

Status saveScreenFile(RunState& run, RunStage stage, OutputFile& file, std::string_view bytes) {
  std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size());
  if (int error = file.write(data)) return stop(run, RunError{error, stage, kWriteScreen});
  if (int error = file.commit()) return stop(run, RunError{error, stage, kCommitScreen});
  return Status::proceed();
}
