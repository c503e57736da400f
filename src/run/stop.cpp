#include "run/stop.h"

#include "run/run_state.h"
#include "util/bounded_text.h"

namespace {

void appendHex4(BoundedText<40>& text, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4)
    text.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

Status stop(RunState& run, int exitCode) {
  run.console.flush();
  return Status::end(exitCode);
}

Status stop(RunState& run, ExitCode exitCode) {
  return stop(run, static_cast<int>(exitCode));
}

Status stop(RunState& run, RunError error) {
  BoundedText<40> message("Runtime error ");
  message.appendNumber(error.number);
  message.append(" at ");
  appendHex4(message, error.site.stage);
  message.push_back(':');
  appendHex4(message, error.site.operation);
  message.push_back('.');
  if (run.console.column() != 1) run.console.endLine();
  run.console.write(message);
  run.console.clearToEndOfLine();
  run.console.endLine();
  return stop(run, error.number);
}
