#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_parser.h"
#include "config/dos_base_name.h"
#include "config/settings.h"
#include "console/status_box.h"
#include "files/error_number.h"
#include "run/causes.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"
#include "util/ascii_case.h"

namespace {

constexpr std::string_view kReadingStatus = "      Reading Configuration File      ";
constexpr std::string_view kConfigMissing =
    "Could NOT locate 'KORVALEN.CFG' Please refer to the documentation.";

// What the console says when a screen file cannot be written; the two
// screens' texts differ in case and trailing spaces, and each stays as it is.
struct ScreenFailure {
  std::string_view couldNot;
  std::string_view makeSure;
  ExitCode exitCode;
};

constexpr ScreenFailure kAsciiFailure = {
    "Could NOT open the ASCII screen file. Please check the configuration file.     ",
    "Make sure the filename you have specified is a valid DOS filename.             ",
    ExitCode::kAsciiScreenFailed,
};
constexpr ScreenFailure kAnsiFailure = {
    "Could Not open the ANSI Screen file. Please check the configuration file.     ",
    "Make sure the filename you have specified is a valid DOS filename.            ",
    ExitCode::kAnsiScreenFailed,
};
// A screen that another program holds open (on Windows, a caller or a viewer
// reading it) is no configuration fault, and the message says so.
constexpr ScreenFailure kAsciiInUse = {
    "Could NOT replace the ASCII screen file: another program has it open.          ",
    "Korvalen waited; run it again once that program has closed the file.           ",
    ExitCode::kAsciiScreenFailed,
};
constexpr ScreenFailure kAnsiInUse = {
    "Could NOT replace the ANSI screen file: another program has it open.           ",
    "Korvalen waited; run it again once that program has closed the file.           ",
    ExitCode::kAnsiScreenFailed,
};

// Reads until the parser needs no more, so a long file is not read through.
Status readInto(RunState& run, InputFile& file, ConfigParser* parser) {
  std::array<std::uint8_t, 512> buffer;
  std::size_t count = 0;
  do {
    if (int error = file.read(buffer, &count)) {
      return stop(run, RunError{error, kReadConfigFile});
    }
  } while (count > 0 && parser->feed(std::span(buffer.data(), count)));
  parser->finish();
  if (int error = file.close()) return stop(run, RunError{error, kCloseConfigFile});
  return Status::proceed();
}

// The directory's text joined with the name as stored, and the whole last
// component in upper case, as DOS stores a new file's name: a directory text
// without its closing '\' lends that component its last part ('SCR\x' and
// 'bull' make 'SCR\XBULL.BBS'). An existing screen is still found whatever
// its case (names are matched case-blind) and keeps its name.
BoundedText<40> screenPath(const BoundedText<28>& directory, const BoundedText<8>& name,
                           std::string_view extension) {
  BoundedText<40> joined(directory);
  joined.append(name);
  joined.append(extension);
  std::string_view text = joined.view();
  std::size_t last = text.find_last_of("\\/");
  last = last == std::string_view::npos ? 0 : last + 1;
  BoundedText<40> path(text.substr(0, last));
  for (char c : text.substr(last))
    path.push_back(asciiUpper(c));
  return path;
}

// The message names the base name as configured, not the full path; it
// leaves its own colours current for the cause line below it.
void showScreenFailure(RunState& run, const BoundedText<8>& name, const ScreenFailure& failure) {
  Console& console = run.console;
  console.setTextColour(kYellow);
  console.setBackground(kRed);
  console.moveTo(1, 16);
  console.write(failure.couldNot);
  console.endLine();
  console.write(failure.makeSure);
  console.endLine();
  console.write("Korvalen tried to open:");
  console.setBackground(kBlack);
  console.setTextColour(kWhite);
  console.write(" ");
  console.write(name);
  console.setTextColour(kYellow);
  console.setBackground(kRed);
}

// A name of line `line` that is no DOS name: the line is empty, or holds
// something DOS refuses.
Status refuseScreenName(RunState& run, const BoundedText<8>& name, const ScreenFailure& failure,
                        int line) {
  showScreenFailure(run, name, failure);
  CauseValues values;
  values.line = line;
  showCause(run, name.empty() ? Cause::kEmptyScreenName : Cause::kNotADosName, values);
  return stop(run, failure.exitCode);
}

// The start-up check of the screen `path` failed with `error` at `site`: the
// screen's message, or the one for a screen another program holds, and its
// cause (run/stop.h).
Status refuseScreenCheck(RunState& run, const BoundedText<8>& name, std::string_view path,
                         int error, ErrorSite site, const ScreenFailure& failure,
                         const ScreenFailure& inUse) {
  const ScreenFailure& shown = error_number::heldByAnotherProgram(error) ? inUse : failure;
  return stopAfterFailedOpen(
      run, shown.exitCode, error, path, [&] { showScreenFailure(run, name, shown); },
      {.notHere = std::nullopt, .screenCheck = true}, site);
}

// As root, whatever the run will use after this stage meets the root rule
// (files/file_system.h) before the start-up check below makes an absent
// screen, so a refusal anywhere leaves nothing made: SFUSERS.DAT, both
// screens and the --json file. SFNODE.DAT, SFSYSTEM.DAT and KORVALEN.CFG met
// it when they were read, the start directory and the drives before that.
Status checkWhatTheRunWillUse(RunState& run, const BoardFiles& board, const Configuration& config) {
  if (run.files.checkRootAlone(board.UsersPath, FileUse::kRead) != 0 ||
      run.files.checkRootAlone(config.AsciiScreenPath, FileUse::kReplace) != 0 ||
      run.files.checkRootAlone(config.AnsiScreenPath, FileUse::kReplace) != 0 ||
      (run.jsonPath.has_value() && run.files.checkRootAloneHostPath(*run.jsonPath) != 0)) {
    return stop(run, RunError{error_number::kRootRefused, ErrorSite{}});
  }
  return Status::proceed();
}

}  // namespace

Status readConfiguration(RunState& run, const BoardFiles& board, Configuration* config) {
  drawStatusBox(run.console);
  showStatus(run.console, kReadingStatus);
  config->settings = Settings{};

  std::unique_ptr<InputFile> file;
  if (int error = run.files.openForReading(kConfigFileName, &file)) {
    return stopAfterFailedOpen(run, ExitCode::kConfigMissing, error, kConfigFileName,
                               [&] {
                                 run.console.moveTo(7, 13);
                                 run.console.setTextColour(kYellow);
                                 run.console.setBackground(kRed);
                                 run.console.write(kConfigMissing);
                                 run.console.endLine();
                               },
                               {.notHere = Cause::kNoConfigHere});
  }
  ConfigParser parser;
  if (Status status = readInto(run, *file, &parser); status.ended()) return status;

  Settings& settings = config->settings;
  settings = parser.settings();
  config->AsciiScreenPath = screenPath(board.ScreenDir, settings.AsciiScreenName, ".BBS");
  config->AnsiScreenPath = screenPath(board.ScreenDir, settings.AnsiScreenName, ".CLR");

  // A name DOS would refuse names no screen: both are looked at before
  // either screen is made, so a refused name leaves nothing created.
  if (!isDosBaseName(settings.AsciiScreenName)) {
    return refuseScreenName(run, settings.AsciiScreenName, kAsciiFailure, 1);
  }
  if (!isDosBaseName(settings.AnsiScreenName)) {
    return refuseScreenName(run, settings.AnsiScreenName, kAnsiFailure, 2);
  }
  if (Status status = checkWhatTheRunWillUse(run, board, *config); status.ended()) return status;
  // The first check may make the .BBS screen: from then on the run has begun
  // to write, and a refusal is someone's change during the run.
  if (int error = run.files.prepareScreen(config->AsciiScreenPath)) {
    return refuseScreenCheck(run, settings.AsciiScreenName, config->AsciiScreenPath, error,
                             ErrorSite{}, kAsciiFailure, kAsciiInUse);
  }
  run.writingBegun = true;
  if (int error = run.files.prepareScreen(config->AnsiScreenPath)) {
    return refuseScreenCheck(run, settings.AnsiScreenName, config->AnsiScreenPath, error,
                             kPrepareAnsiScreen, kAnsiFailure, kAnsiInUse);
  }
  return Status::proceed();
}
