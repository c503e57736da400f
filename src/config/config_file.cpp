/*
 * Returns the proceed status at once, without reading the run state.
 */
#include "config/config_file.h"

#include "app/run_state.h"

Status readConfiguration(RunState& run) {
  (void)run;
  return Status::proceed();
}
