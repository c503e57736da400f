#include "bbsdata/node_files.h"

#include "app/run_state.h"

Status readNodeAndSystemFiles(RunState& run) {
  (void)run;
  return Status::proceed();
}
