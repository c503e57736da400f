#include "screens/ansi_screen.h"

#include "app/run_state.h"

Status writeAnsiScreen(RunState& run) {
  (void)run;
  return Status::proceed();
}
