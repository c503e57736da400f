/*
 * Shows the title box with the build's version and date.
 */
#include "console/title_box.h"
#include "run/build_info.h"
#include "run/run_state.h"
#include "run/stages.h"

Status drawTitle(RunState& run) {
  showTitle(run.console, kVersionText, kBuildDateText);
  return Status::proceed();
}
