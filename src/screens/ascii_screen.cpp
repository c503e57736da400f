#include "screens/ascii_screen.h"

#include "app/run_state.h"

Status writeAsciiScreen(RunState& run) {
  (void)run;
  return Status::proceed();
}
