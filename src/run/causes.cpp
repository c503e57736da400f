/*
 * Turns a failed open into one line that tells the sysop what to mend. causeOfFailedOpen picks the
 * cause, asking causeOfAbsentName about the drive when the name is absent, and both leave what
 * they learn in the caller's CauseValues. causeLine puts those values into the cause's template
 * and trims them to the line width; showCause writes the result. The same CauseValues must
 * therefore travel from the choosing to the showing.
 */
#include "run/causes.h"

#include <algorithm>
#include <array>

#include "files/dos_name.h"
#include "files/error_number.h"
#include "run/run_state.h"

namespace {

constexpr std::string_view kCut = "...";

const CauseText& textOf(Cause cause) {
  for (const CauseText& text : kCauseTexts) {
    if (text.id == cause) return text;
  }
  // A cause without a row falls back to the first one, kOpenFailed, so a line can still be made.
  return kCauseTexts[0];
}

// `text` with every `token` replaced by `value`.
std::string replaced(std::string text, std::string_view token, std::string_view value) {
  // The search resumes after the inserted value, so a value that holds the token itself is not
  // expanded again without end.
  for (std::size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
  return text;
}

// `text` cut to `length` bytes by taking out its middle.
std::string shortened(const std::string& text, std::size_t length) {
  if (text.size() <= length) return text;
  if (length <= kCut.size()) return std::string(kCut.substr(0, length));
  // For a length of 10, 7 bytes are kept: 3 from the front and 4 from the end, which gets the odd
  // one.
  const std::size_t kept = length - kCut.size();
  const std::size_t head = kept / 2;
  return text.substr(0, head) + std::string(kCut) + text.substr(text.size() - (kept - head));
}

std::string filled(const CauseText& text, const CauseValues& values, const std::string& value,
                   const std::string& start, const std::string& folder) {
  std::string line = text.cause;
  if (text.fix[0] != '\0') line += std::string(": ") + text.fix;
  line += '.';
  // With no drive set (0) this is an empty string, and {X} simply vanishes.
  const char drive[] = {values.drive, '\0'};
  line = replaced(line, "{X}", drive);
  line = replaced(line, "{VARIABLE}", values.variable);
  line = replaced(line, "{ROOT}", values.root);
  line = replaced(line, "{N}", std::to_string(values.error));
  line = replaced(line, "{MEANING}", error_number::meaningOf(values.error));
  line = replaced(line, "{LINE}", std::to_string(values.line));
  line = replaced(line, "{VALUE}", value);
  line = replaced(line, "{START}", start);
  return replaced(line, "{FOLDER}", folder);
}

}  // namespace

std::string folderOfName(std::string_view name) {
  std::size_t last = name.find_last_of("\\/");
  return std::string(last == std::string_view::npos ? name.substr(0, 0) : name.substr(0, last + 1));
}

std::string causeLine(Cause cause, const CauseValues& values) {
  const CauseText& text = textOf(cause);
  std::array<std::string, 3> parts = {values.value, values.start, values.folder};
  std::string line = filled(text, values, parts[0], parts[1], parts[2]);
  // Each pass cuts the longest part by what the line is over, so the line
  // ends within its width once no part is longer than the cut mark.
  while (line.size() > kCauseLineWidth) {
    auto longest = std::max_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
      return a.size() < b.size();
    });
    if (longest->size() <= kCut.size()) return line.substr(0, kCauseLineWidth);
    const std::size_t over = line.size() - kCauseLineWidth;
    *longest = shortened(
        *longest, longest->size() > over + kCut.size() ? longest->size() - over : kCut.size());
    line = filled(text, values, parts[0], parts[1], parts[2]);
  }
  return line;
}

std::optional<Cause> causeOfAbsentName(FileSystem& files, std::string_view name, int error,
                                       CauseValues* values) {
  DosName parsed;
  if (parseDosName(name, &parsed) != error_number::kOk) return std::nullopt;
  values->folder = folderOfName(name);
  // A name that is not found through a folder that is there (error 2)
  // tells nothing of the drives: the message names it.
  const bool folderMissing = error == error_number::kPathNotFound;
  // A name from the root carries no drive letter, so the one thing to blame is a start folder that
  // lies on no drive.
  if (parsed.start == DosName::Start::kRoot) {
    NameReport report = files.reportOn(0);
    if (!report.known || report.startOnADrive || !folderMissing) return std::nullopt;
    return Cause::kNoCurrentDrive;
  }
  if (parsed.start != DosName::Start::kDrive) return std::nullopt;
  NameReport report = files.reportOn(parsed.drive);
  values->drive = parsed.drive;
  values->variable = report.variable;
  values->value = report.value;
  values->root = report.pathRoot;
  using Drive = NameReport::Drive;
  switch (report.drive) {
    case Drive::kUnknown:
      return std::nullopt;
    // An unset drive explains only a missing path; the faulty mappings below are reported
    // whichever error came in.
    case Drive::kUnset:
      return folderMissing ? std::optional(Cause::kDriveUnset) : std::nullopt;
    case Drive::kOtherCase:
      return Cause::kDriveOtherCase;
    case Drive::kTilde:
      return Cause::kDriveTilde;
    case Drive::kRelative:
      return Cause::kDriveRelative;
    case Drive::kNotFolder:
      return Cause::kDriveNotFolder;
    case Drive::kMissing:
      return Cause::kDriveMissing;
    case Drive::kFolder:
      break;
  }
  // The drive opens, but a folder on the way is not in it: the start
  // folder, or the drive's variable, is not where the BBS is.
  if (!folderMissing) return std::nullopt;
  return report.startOnADrive ? Cause::kFolderNotOnDrive : Cause::kStartOffTheDrive;
}

std::optional<Cause> causeOfFailedOpen(FileSystem& files, std::string_view name, int error,
                                       const OpenCauses& causes, CauseValues* values) {
  values->error = error;
  const bool absent = error_number::meansAbsent(error);
  std::optional<Cause> cause;
  if (absent) {
    cause = causeOfAbsentName(files, name, error, values);
    // Dropping these two lets the check end in kScreenFolderMissing, whose text needs only the
    // error and the folder.
    if (causes.screenCheck &&
        (cause == Cause::kStartOffTheDrive || cause == Cause::kFolderNotOnDrive)) {
      cause.reset();
    }
    if (!cause && causes.notHere) {
      NameReport report = files.reportOn(0);
      values->start = report.startFolder;
      if (report.known) cause = causes.notHere;
    }
  }
  // Outside a screen check this settles it: an absent name gives its cause, or none, and any other
  // error gives kOpenFailed.
  if (cause || !causes.screenCheck) return absent ? cause : Cause::kOpenFailed;
  // Set here again because causeOfAbsentName is not asked when access is denied, and leaves the
  // folder alone for a name that does not parse.
  values->folder = folderOfName(name);
  if (values->folder.empty()) values->folder = "the start folder";
  return absent                                 ? Cause::kScreenFolderMissing
         : error == error_number::kAccessDenied ? Cause::kScreenRefused
                                                : Cause::kOpenFailed;
}

void showCause(RunState& run, Cause cause, const CauseValues& values) {
  Console& console = run.console;
  if (console.column() != 1) console.endLine();
  console.write(causeLine(cause, values));
}
