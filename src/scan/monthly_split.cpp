#include "scan/monthly_split.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/deferred_lines.h"
#include "common/fatal.h"
#include "common/fixed_text.h"
#include "common/output_file.h"
#include "common/paths.h"
#include "common/run_context.h"
#include "common/text.h"
#include "platform/dos_name.h"
#include "scan/log_fields.h"
#include "scan/log_lines.h"
#include "scan/log_scanner.h"

namespace tallix {
namespace {

constexpr std::string_view kSessionStart = "Start Time:";
// "Start Time:  09:00:00  03/14/1993": the month is word 4, the year word 6, with blank and '/'
// between words.
struct SessionDate {
  std::string_view month;
  std::string_view year;
};

SessionDate DateWordsOf(std::string_view session_line) {
  const auto separates = [](char c) { return c == ' ' || c == '/'; };
  SessionDate date;
  std::size_t i = 0;
  const std::size_t size = session_line.size();
  for (int word = 1; word <= 6; ++word) {
    while (i < size && separates(session_line[i])) ++i;
    const std::size_t start = i;
    while (i < size && !separates(session_line[i])) ++i;
    if (word == 4) date.month = session_line.substr(start, i - start);
    if (word == 6) date.year = session_line.substr(start, i - start);
  }
  return date;
}

constexpr std::size_t kMonthFileNameLength = 12;

// Which month file the lines of the log go to. Months are ordered by the four-digit year and
// the month, so December 1999 comes before January 2000; the names keep the two-digit year.
class MonthFiles {
 public:
  // For a session start line: true when its month is later than every month seen so far and its
  // file has not been started in this split; Current() then names the file to start. A session
  // of an earlier month (a clock set back) joins the current file.
  bool IsNewMonth(std::string_view session_line) {
    const SessionDate date = DateWordsOf(session_line);
    const std::string_view month = date.month.substr(0, 4);
    const std::string_view full_year = date.year.substr(0, 4);
    // Most sessions fall in the month of the one before.
    if (!current_.empty() && month == last_month_.view() && full_year == last_year_.view()) {
      return false;
    }
    last_month_ = month;
    last_year_ = full_year;
    const std::string_view year =
        full_year.size() > 2 ? full_year.substr(2, 2) : std::string_view{};

    std::string order = PadLeftWith(full_year, '0', 4);
    order += PadLeftWith(month, '0', 2);
    if (!current_.empty() && order <= latest_) return false;
    latest_ = std::move(order);

    current_ = "QP-";
    current_ += PadLeftWith(month, '0', 2);
    current_ += PadLeftWith(year, '0', 2);
    current_ += ".LOG";
    current_.resize(std::min(current_.size(), kMonthFileNameLength));
    // Two months a century apart share a name: the file already holds the first one's lines
    // and is not emptied again.
    std::string key = UpperCase(current_);
    if (std::find(started_.begin(), started_.end(), key) != started_.end()) return false;
    started_.push_back(std::move(key));
    return true;
  }

  [[nodiscard]] const std::string& Current() const { return current_; }
  [[nodiscard]] int Started() const { return static_cast<int>(started_.size()); }

 private:
  FixedText<4> last_month_;  // the month and year words of the last session line
  FixedText<4> last_year_;
  std::string latest_;   // four-digit year and month of the latest month seen
  std::string current_;  // the file the lines go to
  std::vector<std::string> started_;
};

// The old .BAK is erased and every month file is created empty, so a .BAK or a month file that
// is the log under another name or through a link would lose the sysop's log. Such a split is
// refused before any file is touched, with the box naming the file that would have overwritten
// the log.
void RefuseToOverwriteTheLog(const RunContext& ctx, std::string_view log_name,
                             std::string_view bak_name) {
  if (ctx.fs.IsProtected(bak_name)) StopWithErrorBox(ctx, DosError::kAccessDenied, bak_name);

  // Month files are QP-mmyy.LOG in the current directory (cut to twelve characters when a
  // month word is odd); only when one of those is the log does it cost a first pass over the
  // log's session lines to see whether its month comes up.
  const std::vector<std::string> month_names = ctx.fs.List("QP-*.*");
  if (std::none_of(month_names.begin(), month_names.end(),
                   [&](const std::string& name) { return ctx.fs.IsProtected(name); })) {
    return;
  }
  InputFile log = OpenLog(ctx, log_name);
  LogLines lines(log);
  MonthFiles months;
  std::string_view line;
  while (lines.Next(line)) {
    if (line.starts_with(kSessionStart) && months.IsNewMonth(line) &&
        ctx.fs.IsProtected(months.Current())) {
      StopWithErrorBox(ctx, DosError::kAccessDenied, months.Current());
    }
  }
}

}  // namespace

void StartMonthFile(const RunContext& ctx, DeferredLines& deferred,
                    std::string_view month_file_name) {
  // A month file that cannot be made or closed is reported as one that cannot be opened.
  CreateEmptyFile(ctx, month_file_name, /*clear_first=*/false, FileStep::kOpen, FileStep::kOpen);
  deferred.DeferLine(month_file_name, std::string(78, '-'));
}

void SplitLogByMonth(const RunContext& ctx, DeferredLines& deferred, std::string_view log_name) {
  Console& out = ctx.console;
  out.WriteLine();
  out.WriteLine("Splitting up the " + std::string(log_name) +
                " log file (on a monthly basis) --  Please wait!");
  out.WriteLine();

  // A pipe or a device has no lines to keep in a .BAK file.
  if (ctx.fs.FileExists(log_name) && !ctx.fs.IsRegularFile(log_name)) {
    StopWithErrorBox(ctx, DosError::kAccessDenied, log_name);
  }
  InputFile log = OpenLog(ctx, log_name);
  log.FollowGrowth();  // the tosser may be writing a line as the split reaches the end
  LogLines lines(log);
  const FixedText<12> bak_name{FileStem(log_name) + ".BAK"};
  RefuseToOverwriteTheLog(ctx, log_name, bak_name);

  // The lines before the first session go into no file.
  std::string_view line;
  bool session_seen = false;
  while (!session_seen && lines.Next(line)) {
    session_seen = line.starts_with(kSessionStart);
  }
  if (!session_seen) {
    out.WriteLine(std::string(log_name) +
                  " holds no session start, so the file split has NOT been performed.");
    return;
  }

  // From the first session to the last line of the log, every line goes into its month file.
  // Sessions the tosser appends meanwhile are split with the rest: the log is read on until it
  // has stopped growing.
  MonthFiles months;
  do {
    do {
      if (line.starts_with(kSessionStart) && months.IsNewMonth(line)) {
        StartMonthFile(ctx, deferred, months.Current());
      }
      deferred.DeferLine(months.Current(), line);
    } while (lines.Next(line));
    deferred.FlushDeferredLines();
  } while (log.ReadOn() && lines.Next(line));

  // The log's name is never empty: the .BAK becomes a second name of the log (or a copy on
  // the disk), then the last month takes the log's place in one step.
  if (ctx.fs.FileExists(bak_name)) {
    if (const DosError error = ctx.fs.Erase(bak_name); error != DosError::kOk) {
      StopWithErrorBox(ctx, error, bak_name);
    }
  }
  if (const DosError error = ctx.fs.LinkOrCopy(log_name, bak_name); error != DosError::kOk) {
    StopWithErrorBox(ctx, error, bak_name, false, FileStep::kCreate);
  }
  if (const DosError error = ctx.fs.ReplaceFile(months.Current(), log_name);
      error != DosError::kOk) {
    StopWithErrorBox(ctx, error, months.Current());
  }
  // Lines the tosser wrote to the old log after it was last read belong to the new one. A
  // session it began there just before the rename may still be coming: the old log is read on
  // until it has been quiet for a moment (a bounded number of times, so no writer holds the
  // split for ever).
  // The tosser appends to the new log meanwhile: each round goes in with one write, so that
  // neither lands inside the other's lines.
  constexpr int kQuietMilliseconds = 50;
  constexpr int kMostRounds = 100;
  for (int round = 0; round < kMostRounds && log.AwaitGrowth(kQuietMilliseconds); ++round) {
    std::string late;
    while (lines.Next(line)) {
      late += line;
      late += "\r\n";
    }
    if (const DosError error = ctx.fs.AppendBytes(log_name, late); error != DosError::kOk) {
      StopWithRuntimeError(ctx, error, log_name);
    }
  }
  log.Close();

  const int created = months.Started() - 1;
  if (created > 0) {
    out.WriteLine(LongToText(created) +
                  " monthly log file(s) created!  Check directory for file names.");
    out.WriteLine();
  } else {
    out.WriteLine(std::string(log_name) +
                  " is for the current month so the file split has NOT been performed.");
    out.WriteLine("However a backup file called " + bak_name.str() +
                  " was created in the current directory!");
  }
}

}  // namespace tallix
