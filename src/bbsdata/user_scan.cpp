/*
 * Leaves the run state untouched and reports that the run proceeds.
 */
#include "bbsdata/user_scan.h"

#include "app/run_state.h"

Status scanUsers(RunState& run) {
  (void)run;
  return Status::proceed();
}
