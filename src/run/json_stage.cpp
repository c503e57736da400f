#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/error_number.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"
#include "screens/callers_json.h"
#include "util/bounded_text.h"

namespace {

// The screens are in place by now, and the file is an extra the sysop asked
// for: its failure is told apart from a run error, with its own exit code,
// but still names the error number and the site, as a run error does. The
// path is shown as given, cut to the row.
Status failed(RunState& run, int error, ErrorSite site) {
  if (error == error_number::kRootRefused) return refuseRootRun(run);
  BoundedText<80> what("Could NOT write the JSON file: error ");
  what.appendNumber(error);
  what.append(" at ");
  what.append(siteText(site));
  what.push_back('.');
  Console& console = run.console;
  console.setTextColour(kYellow);
  console.setBackground(kRed);
  console.moveTo(1, 18);
  console.write(what);
  console.endLine();
  console.write("The screens are written. Korvalen tried to write:");
  console.endLine();
  console.setBackground(kBlack);
  console.setTextColour(kWhite);
  console.write(std::string_view(*run.jsonPath).substr(0, Console::kColumns));
  return stop(run, ExitCode::kJsonFailed);
}

}  // namespace

Status writeCallersJson(RunState& run) {
  if (!run.jsonPath.has_value()) return Status::proceed();
  std::string json =
      buildCallersJson(run.settings, run.recentCallers, run.usersScanned, run.startTime);
  std::unique_ptr<OutputFile> file;
  if (int error = run.files.createHostReplacement(*run.jsonPath, &file)) {
    return failed(run, error, kCreateJsonFile);
  }
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(json.data()),
                                      json.size());
  if (int error = file->write(bytes)) return failed(run, error, kWriteJsonFile);
  if (int error = file->commit()) return failed(run, error, kCommitJsonFile);
  return Status::proceed();
}
