// What the console shows while the run waits for a file that another
// program holds (HeldFileWaits, host/host_files.h): row 12, below the status
// box, says which file and how long the wait may still last, drawn at once,
// so a wait never looks like a hung run; it is blanked when the wait is
// over. The cursor and the colours stay as the stage left them.
#pragma once

#include <string_view>

#include "console/console.h"
#include "host/host_files.h"

inline constexpr int kHeldFileNoticeRow = 12;

class HeldFileNotice : public HeldFileWaits {
 public:
  explicit HeldFileNotice(Console& console) : console_(console) {}
  // "Waiting for another program to close BULLET1.BBS (5 seconds left)": the
  // last component of `name`, whichever separator it has.
  void waiting(std::string_view name, int secondsLeft) override;
  void waitOver() override;

 private:
  Console& console_;
};
