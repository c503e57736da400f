#include <array>

#include "bbsdata/record_file.h"
#include "bbsdata/records.h"
#include "console/cp437.h"
#include "console/status_box.h"
#include "ranking/call_values.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"

namespace {

// One progress line at column 25 of `row`: written, shown, then the rest of
// the row cleared of whatever a longer line left there.
void showProgress(Console& console, int row, int colour, std::string_view text) {
  console.moveTo(25, row);
  console.setTextColour(colour);
  console.write(text);
  console.flush();
  console.clearToEndOfLine();
}

// "Reading Record #N of COUNT", kept from one record to the next: N is
// counted up in its own digits rather than formatted anew for every record.
class ReadingLine {
 public:
  explicit ReadingLine(std::uint64_t count) : count_(count) { form(); }

  std::string_view text() const { return text_; }
  void next() {
    ++number_;
    for (std::size_t i = digitsEnd_; i-- > kPrefix.size();) {
      if (text_[i] != '9') {
        ++text_[i];
        return;
      }
      text_[i] = '0';
    }
    form();  // every digit was 9: the number grows by one digit
  }

 private:
  static constexpr std::string_view kPrefix = "Reading Record #";

  void form() {
    text_.assign(kPrefix);
    text_.appendNumber(static_cast<long long>(number_));
    digitsEnd_ = text_.size();
    text_.append(" of ");
    text_.appendNumber(static_cast<long long>(count_));
  }

  std::uint64_t count_;
  std::uint64_t number_ = 1;
  std::size_t digitsEnd_ = 0;
  BoundedText<80> text_;
};

// The sysop is matched on the whole stored name, not the 22 characters shown,
// so a sysop with a longer name is still left out.
bool isOmitted(const RunState& run, const UserRecord& user) {
  if (user.SecurityLevel == run.settings.OmitLevel) return true;
  return run.settings.OmitSysop &&
         (user.StoredName == run.SysopName || user.StoredName == run.SysopName2);
}

}  // namespace

Status scanUsers(RunState& run) {
  Console& console = run.console;
  showStatus(console, "      Opening SFUSERS.DAT file      ");
  SetShareMode(run, 0);
  RecordFile file;
  if (file.open(run.files, run.UsersPath, kUserRecordSize, run.openMode) != 0) {
    // In the status colours still current, below the box.
    console.moveTo(1, 15);
    console.write(cp437::kSquare);
    console.write(" Could not locate the ");
    console.write(run.SystemDir);
    console.write("SFUSERS.DAT file!");
    console.flush();
    return stop(run, ExitCode::kUsersMissing);
  }
  SetShareMode(run, 2);
  showStatus(console, "SFUSERS.DAT File OPENED for Processing");
  console.setBackground(kBlack);

  std::uint64_t count = 0;
  if (int error = file.size(&count)) return stop(run, RunError{error, kSizeUserFile});
  ReadingLine reading(count);
  // "Processing " and the name: only the name changes.
  constexpr std::string_view kProcessing = "Processing ";
  BoundedText<80> processing(kProcessing);
  std::span<const std::uint8_t> record;
  UserRecord user;
  BoundedText<80> line;
  for (std::uint64_t n = 1;; ++n, reading.next()) {
    bool end = false;
    if (int error = file.atEnd(&end)) return stop(run, RunError{error, kAtEndOfUserFile});
    if (end) break;
    showProgress(console, 14, kYellow, reading.text());

    if (int error = file.next(&record)) return stop(run, RunError{error, kReadUserRecord});
    decodeUserRecord(record, &user);
    processing.truncate(kProcessing.size());
    processing.append(user.Name);
    showProgress(console, 15, kLightBlue, processing);

    if (isOmitted(run, user)) {
      line.assign("Omiting Record #");
      line.appendNumber(static_cast<long long>(n));
      line.push_back(' ');
      line.append(user.Name);
      showProgress(console, 16, kLightRed, line);
      continue;
    }
    // Most users of a large file are older than every caller listed so far;
    // their date and time texts would never be shown, so they are not made.
    if (!run.recentCallers.takes(callStamp(user.LastSeenText))) continue;
    CallValues values = makeCallValues(user.LastSeenText);
    run.recentCallers.offer(CallerEntry{
        .Name = user.Name,
        .From = user.From,
        .TimeText = values.TimeText,
        .DateText = values.DateText,
        .SecurityLevel = user.SecurityLevel,
        .CallStamp = values.CallStamp,
    });
  }
  if (int error = file.close()) return stop(run, RunError{error, kCloseUserFile});
  showStatus(console, "        SFUSERS.DAT File CLOSED!      ");
  return Status::proceed();
}
