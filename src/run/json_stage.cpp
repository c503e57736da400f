#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "files/error_number.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"
#include "screens/callers_json.h"
#include "util/bounded_text.h"

namespace {

// The screens are in place by now, and the file is an extra the sysop asked
// for: its failure is told apart from a run error, with its own exit code,
// under `what` (one row). The path is shown as given, cut to the row.
Status failed(RunState& run, std::string_view what) {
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

// A failed step still names the error number and the site, as a run error does.
Status failed(RunState& run, int error, ErrorSite site) {
  // A refusal here comes after the screens: someone changed the board.
  if (error == error_number::kRootRefused) return stop(run, RunError{error, site});
  BoundedText<80> what("Could NOT write the JSON file: error ");
  what.appendNumber(error);
  what.append(" at ");
  what.append(siteText(site));
  what.push_back('.');
  return failed(run, what);
}

// What the file the run opened or replaced under `name` is to the sysop.
std::string_view ownFileTitle(const BoardFiles& board, const Configuration& config,
                              std::string_view name) {
  const struct {
    std::string_view name;
    std::string_view title;
  } titles[] = {
      {kNodeFileName, kNodeFileName},
      {kConfigFileName, kConfigFileName},
      {board.SystemPath, kSystemFileName},
      {board.UsersPath, kUsersFileName},
      {config.AsciiScreenPath, "the .BBS screen"},
      {config.AnsiScreenPath, "the .CLR screen"},
  };
  for (const auto& title : titles) {
    if (title.name == name) return title.title;
  }
  return name;
}

// FILE is a file the run read or a screen it wrote: writing it would lose the
// board's data or show callers JSON, so nothing is written.
Status refused(RunState& run, const BoardFiles& board, const Configuration& config,
               std::string_view ownFile) {
  BoundedText<80> what("Will NOT write the JSON file over ");
  what.append(ownFileTitle(board, config, ownFile));
  what.push_back('.');
  return failed(run, what);
}

}  // namespace

Status writeCallersJson(RunState& run, const BoardFiles& board, const Configuration& config,
                        const ScanResult& scan) {
  if (!run.jsonPath.has_value()) return Status::proceed();
  std::string json =
      buildCallersJson(config.settings, scan.recentCallers, scan.usersScanned, run.startTime);
  std::unique_ptr<OutputFile> file;
  std::string ownFile;
  if (int error = run.files.createHostReplacement(*run.jsonPath, &file, &ownFile)) {
    if (error == error_number::kRunsOwnFile) return refused(run, board, config, ownFile);
    return failed(run, error, kCreateJsonFile);
  }
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(json.data()),
                                      json.size());
  if (int error = file->write(bytes)) return failed(run, error, kWriteJsonFile);
  if (int error = file->commit()) return failed(run, error, kCommitJsonFile);
  return Status::proceed();
}
