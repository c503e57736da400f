#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bbsdata/record_file.h"
#include "bbsdata/records.h"
#include "console/status_box.h"
#include "files/error_number.h"
#include "ranking/call_values.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"
#include "text/cp437.h"

namespace {

// Where the scan stands, in plain values. The console is told only when the
// display is about to draw, at the end and before a stop, so a record costs
// no console work; what it is told is exactly what writing the three lines
// for every record would have left after record `done`. The name of record
// `done` is read then from the record itself, which the file keeps (last()).
struct Progress {
  std::uint64_t count = 0;
  std::uint64_t done = 0;     // records taken so far
  std::uint64_t omitted = 0;  // the last record left out, 0 for none yet
  BoundedText<22> omittedName;
};

// One progress line at column 25 of `row`, the rest of the row cleared of
// whatever a longer line left there.
void showLine(Console& console, int row, int colour, std::string_view text) {
  console.moveTo(25, row);
  console.setTextColour(colour);
  console.write(text);
  console.clearToEndOfLine();
}

void showReading(Console& console, const Progress& progress, std::uint64_t number) {
  BoundedText<80> line("Reading Record #");
  line.appendNumber(static_cast<long long>(number));
  line.append(" of ");
  line.appendNumber(static_cast<long long>(progress.count));
  showLine(console, 14, kYellow, line);
}

// Rows 14 to 16 as they stand once record `done`, `lastRecord`, is taken:
// each row holds the last line written to it, and the line written last
// leaves the cursor and the colours.
void showProgress(Console& console, const Progress& progress,
                  std::span<const std::uint8_t> lastRecord) {
  if (progress.done == 0) return;
  auto showOmitted = [&] {
    BoundedText<80> line("Omiting Record #");
    line.appendNumber(static_cast<long long>(progress.omitted));
    line.push_back(' ');
    line.append(progress.omittedName);
    showLine(console, 16, kLightRed, line);
  };
  bool lastOmitted = progress.omitted == progress.done;
  if (progress.omitted != 0 && !lastOmitted) showOmitted();
  showReading(console, progress, progress.done);
  BoundedText<80> processing("Processing ");
  processing.append(BoundedText<22>(userStoredName(lastRecord)));
  showLine(console, 15, kLightBlue, processing);
  if (lastOmitted) showOmitted();
}

// The sysop is matched on the whole stored name, not the 22 characters shown,
// so a sysop with a longer name is still left out.
bool isOmitted(const BoardFiles& board, const Settings& settings,
               std::span<const std::uint8_t> record) {
  if (userSecurityLevel(record) == settings.OmitLevel) return true;
  std::string_view storedName = userStoredName(record);
  return settings.OmitSysop && (storedName == board.SysopName || storedName == board.SysopName2);
}

// Records that lie wholly in a hole of the file are zero bytes: empty texts
// and level 0, so their stamp is 0 and none ever enters the table.
constexpr std::array<std::uint8_t, kUserRecordSize> kZeroRecord{};

// The scan of whole records where they lie, walked by pointer. Most users of
// a large file are older than every caller listed so far: for them only the
// stamp is read and compared with the stamp to beat, held here rather than
// asked of the table (13 instructions a record fewer), and the omit rules
// are asked only of a user the table would take (19 fewer; callgrind,
// 1,000,000 users, 41 a record in all).
class RecordWalk {
 public:
  RecordWalk(const BoardFiles& board, const Settings& settings, RecentCallers* callers)
      : board_(board), settings_(settings), callers_(*callers), toBeat_(callers_.stampToBeat()) {}

  void offerAll(std::span<const std::uint8_t> records) {
    const std::uint8_t* end = records.data() + records.size();
    for (const std::uint8_t* at = records.data(); at != end; at += kUserRecordSize) {
      std::int32_t stamp =
          storedCallStamp(at + kUserLastSeenField.offset + 1, at[kUserLastSeenField.offset]);
      if (stamp > toBeat_) [[unlikely]] {
        offer(std::span<const std::uint8_t, kUserRecordSize>(at, kUserRecordSize), stamp);
      }
    }
  }

 private:
  // Most are never copied: only a user the table takes.
  void offer(std::span<const std::uint8_t, kUserRecordSize> record, std::int32_t stamp) {
    if (isOmitted(board_, settings_, record)) return;
    CallerEntry* entry = callers_.place(stamp);
    entry->Name.assign(userStoredName(record));
    entry->From.assign(userFrom(record));
    entry->SecurityLevel = userSecurityLevel(record);
    entry->LastSeenText.assign(userLastSeenText(record));
    toBeat_ = callers_.stampToBeat();
  }

  const BoardFiles& board_;
  const Settings& settings_;
  RecentCallers& callers_;
  std::int32_t toBeat_;
};

// The last record left out among `records`, numbered `first` on, into
// `progress`; none there leaves it as it is. Asked from the end, so a file
// with users left out here and there costs a few tests a block.
void findLastOmitted(const BoardFiles& board, const Settings& settings,
                     std::span<const std::uint8_t> records, std::uint64_t first,
                     Progress* progress) {
  for (std::size_t at = records.size(); at > 0; at -= kUserRecordSize) {
    std::span<const std::uint8_t> record = records.subspan(at - kUserRecordSize, kUserRecordSize);
    if (isOmitted(board, settings, record)) {
      progress->omitted = first + at / kUserRecordSize - 1;
      progress->omittedName.assign(userStoredName(record));
      return;
    }
  }
}

// The date and time texts of the callers listed; blank slots stay blank.
void makeCallTexts(RecentCallers& callers) {
  for (CallerEntry& entry : callers.shown()) {
    if (entry.LastSeenText.empty()) continue;  // an entry that entered has a stamp above 0
    CallValues values = makeCallValues(entry.LastSeenText);
    entry.DateText = values.DateText;
    entry.TimeText = values.TimeText;
  }
}

}  // namespace

Status scanUsers(RunState& run, const BoardFiles& board, const Configuration& config,
                 ScanResult* scan) {
  Console& console = run.console;
  showStatus(console, "      Opening SFUSERS.DAT file      ");
  RecordFile file;
  if (int error = file.open(run.files, board.UsersPath, kUserRecordSize)) {
    return stopAfterFailedOpen(
        run, ExitCode::kUsersMissing, error, board.UsersPath,
        [&] {
          // In the status colours still current, below the box.
          console.moveTo(1, 15);
          console.write(cp437::kSquare);
          console.write(" Could not locate the ");
          console.write(board.SystemDir);
          console.write("SFUSERS.DAT file!");
        },
        {}, kOpenUserFile);
  }
  showStatus(console, "SFUSERS.DAT File OPENED for Processing");
  console.setBackground(kBlack);

  Progress progress;
  if (int error = file.size(&progress.count)) return stop(run, RunError{error, kSizeUserFile});
  RecordWalk walk(board, config.settings, &scan->recentCallers);
  // A display that draws progress is asked whether it is due every 64
  // records, one that draws none once a block (28 instructions a record
  // fewer than asking after each record, callgrind, 1,000,000 users, piped).
  const std::size_t piece =
      (console.drawsProgress() ? 64 : RecordFile::kBlockSize / kUserRecordSize) * kUserRecordSize;
  for (;;) {
    bool end = false;
    if (int error = file.atEnd(&end)) {
      showProgress(console, progress, file.last());
      return stop(run, RunError{error, kAtEndOfUserFile});
    }
    if (end) break;
    std::span<const std::uint8_t> records;
    std::uint64_t zeroRecords = 0;
    if (int error = file.nextRecords(&records, &zeroRecords)) {
      // The record's number shows before its read.
      showProgress(console, progress, file.last());
      showReading(console, progress, progress.done + 1);
      return stop(run, RunError{error, kReadUserRecord});
    }
    if (zeroRecords > 0) {
      progress.done += zeroRecords;
      findLastOmitted(board, config.settings, kZeroRecord, progress.done, &progress);
      continue;
    }
    std::uint64_t first = progress.done + 1;
    for (std::size_t at = 0; at < records.size(); at += piece) {
      std::size_t walked = std::min(records.size(), at + piece);
      walk.offerAll(records.subspan(at, walked - at));
      if (console.due()) {
        Progress shown = progress;
        shown.done = first - 1 + walked / kUserRecordSize;
        findLastOmitted(board, config.settings, records.first(walked), first, &shown);
        showProgress(console, shown, records.subspan(walked - kUserRecordSize, kUserRecordSize));
        console.flush();
      }
    }
    progress.done += records.size() / kUserRecordSize;
    findLastOmitted(board, config.settings, records, first, &progress);
  }
  showProgress(console, progress, file.last());
  scan->usersScanned = progress.done;
  makeCallTexts(scan->recentCallers);
  if (int error = file.close()) return stop(run, RunError{error, kCloseUserFile});
  showStatus(console, "        SFUSERS.DAT File CLOSED!      ");
  return Status::proceed();
}
