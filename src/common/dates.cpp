/*
 * Turns dates and times of day into numbers and back, and formats or reads them by pictures such
 * as mm/dd/yy. A date travels as a count of days, with kNoDate for one that is not valid:
 * ParseDate reads the fields and passes them to DayNumberOf, while FormatDate splits the number
 * and fills the letter runs in a copy of the picture. Years from 1900 to 2078 are accepted. The
 * functions that take a Clock read the current time and bring it into these forms.
 */
#include "common/dates.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

#include "common/text.h"
#include "platform/ascii.h"
#include "platform/clock.h"

namespace tallix {
namespace {

namespace chr = std::chrono;

// This date is day number 0, so 1 January 1901 is 365, as 1900 was not a leap year.
constexpr chr::sys_days kEpoch = chr::sys_days{chr::year{1900} / chr::January / 1};
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2078;

constexpr char kDateSeparator = '/';
constexpr char kTimeSeparator = ':';
constexpr char kAmLetter = 'a';
constexpr char kPmLetter = 'p';
constexpr char kAfterAmPmLetter = 'm';

// Years 0 to 99 belong to the 1900s.
int FullYear(int year) { return year < 100 ? kFirstYear + year : year; }

// `letter` must be lower case, since each picture character is lowered before the comparison; a
// mixed run such as mM counts as one.
std::size_t RunLength(std::string_view picture, std::size_t start, char letter) {
  std::size_t end = start;
  while (end < picture.size() && AsciiLower(picture[end]) == letter) ++end;
  return end - start;
}

// Output pictures take the first lower-case run, falling back to the first upper-case one.
std::size_t FindOutputRun(std::string_view picture, char letter) {
  const std::size_t lower = picture.find(letter);
  return lower != std::string_view::npos ? lower : picture.find(AsciiUpper(letter));
}

// Input pictures take whichever case comes first.
std::size_t FindInputRun(std::string_view picture, char letter) {
  // npos is the largest value of its type, so min gives the position that was found, and npos only
  // when neither case occurs.
  return std::min(picture.find(letter), picture.find(AsciiUpper(letter)));
}

// Puts `number` right-aligned into the first run of `letter`; where the digits run out a
// lower-case picture letter gives "0" and an upper-case one a blank.
void FillRun(std::string& picture, char letter, int number) {
  const std::size_t start = FindOutputRun(picture, letter);
  if (start == std::string::npos) return;
  const std::size_t length = RunLength(picture, start, letter);
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  const std::size_t count = static_cast<std::size_t>(result.ptr - digits);
  // Works backwards from the last digit and the last cell, so a short run keeps the low digits:
  // 2026 in yy gives 26, 5 in dd gives 05, and 5 in DD gives a blank and 5.
  for (std::size_t k = 0; k < length; ++k) {
    char& cell = picture[start + length - 1 - k];
    if (k < count) {
      cell = digits[count - 1 - k];
    } else {
      cell = cell == letter ? '0' : ' ';
    }
  }
}

void BlankLetters(std::string& picture, std::string_view letters) {
  for (char& c : picture) {
    if (letters.find(AsciiLower(c)) != std::string_view::npos) c = ' ';
  }
}

bool IsValidDate(int day, int month, int year) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1) return false;
  // chrono::day holds only small values, so without the cap a day such as 257 could turn into a
  // valid one; 255 stays invalid.
  const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                 chr::day{static_cast<unsigned>(std::min(day, 255))}};
  return date.ok();
}

// Reads one field of a date text at the picture's run of `letter`; -1 when it is not a number.
int ReadDateField(std::string_view picture, std::string_view text, char letter, int fallback) {
  // The fallback also serves when text and picture differ in length, because positions in the
  // picture then say nothing about the text.
  const std::size_t start = FindInputRun(picture, letter);
  if (start == std::string_view::npos || text.size() != picture.size()) return fallback;
  const std::size_t length = RunLength(picture, start, letter);
  char collected[kMaxText];
  std::size_t count = 0;
  for (std::size_t i = start; i < start + length && count < sizeof collected; ++i) {
    if (text[i] != ' ') collected[count++] = text[i];
  }
  // A blank field gives -1 and not the fallback, which makes the date invalid; for the year,
  // FullYear turns -1 into 1899, just below kFirstYear.
  if (count == 0) return -1;
  const Parsed<int32_t> number = ParseLong(std::string_view(collected, count));
  return number.ok ? number.value : -1;
}

}  // namespace

DayNumber DayNumberOf(int day, int month, int year) {
  year = FullYear(year);
  if (!IsValidDate(day, month, year)) return kNoDate;
  const chr::sys_days date{chr::year{year} / chr::month{static_cast<unsigned>(month)} /
                           chr::day{static_cast<unsigned>(day)}};
  return static_cast<DayNumber>((date - kEpoch).count());
}

DateParts SplitDayNumber(DayNumber n) {
  DateParts parts;
  if (n == kNoDate) return parts;
  const chr::year_month_day date{kEpoch + chr::days{n}};
  parts.day = static_cast<int>(static_cast<unsigned>(date.day()));
  parts.month = static_cast<int>(static_cast<unsigned>(date.month()));
  parts.year = static_cast<int>(date.year());
  // Numbers past 12/31/2078 still split, but name no date the program accepts.
  parts.valid = parts.year <= kLastYear;
  return parts;
}

std::string_view MonthName(int month) {
  constexpr std::array<std::string_view, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : "";
}

std::string_view WeekdayName(int weekday) {
  constexpr std::array<std::string_view, 7> kWeekdays = {
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return weekday >= 0 && weekday <= 6 ? kWeekdays[static_cast<std::size_t>(weekday)] : "";
}

int WeekdayOf(int day, int month, int year) {
  const DayNumber n = DayNumberOf(day, month, year);
  // 7 is outside the 0 to 6 that WeekdayName knows, so it gets an empty name there.
  if (n == kNoDate) return 7;
  return static_cast<int>(chr::weekday{kEpoch + chr::days{n}}.c_encoding());
}

std::string FormatDate(std::string_view picture, DayNumber n) {
  std::string out(picture);
  if (n == kNoDate) {
    BlankLetters(out, "mdy");
  } else {
    const DateParts parts = SplitDayNumber(n);
    FillRun(out, 'm', parts.month);
    FillRun(out, 'd', parts.day);
    FillRun(out, 'y', parts.year);
  }
  std::replace(out.begin(), out.end(), '/', kDateSeparator);
  return CutToMaxText(std::move(out));
}

std::string FormatTime(std::string_view picture, int32_t seconds) {
  std::string out(picture);
  const int32_t total = seconds < 0 ? 0 : seconds;
  int hours = static_cast<int>(total / 3600);
  const int minutes = static_cast<int>(total % 3600 / 60);
  const int secs = static_cast<int>(total % 60);

  std::size_t after_letter = std::string::npos;
  const std::size_t am_pm = out.find('t');
  if (am_pm != std::string::npos) {
    // Hour 0 is shown as 12 with "a", and hours from 13 lose 12 and get "p": 47100 seconds is
    // 13:05, which hh:mmte shows as 01:05pm.
    out[am_pm] = hours < 12 ? kAmLetter : kPmLetter;
    if (hours == 0) {
      hours = 12;
    } else if (hours > 12) {
      hours -= 12;
    }
    // Filled last, so its "m" is not taken for the minutes.
    after_letter = out.find('e');
  }

  // Only -1 blanks the fields; other negative values are shown as 0 seconds.
  if (seconds == -1) {
    BlankLetters(out, "hms");
  } else {
    FillRun(out, 'h', hours);
    FillRun(out, 'm', minutes);
    FillRun(out, 's', secs);
  }
  std::replace(out.begin(), out.end(), ':', kTimeSeparator);
  if (after_letter != std::string::npos) out[after_letter] = kAfterAmPmLetter;
  return CutToMaxText(std::move(out));
}

DateParts ParseDateParts(std::string_view picture, std::string_view text,
                         const CalendarDefaults& defaults) {
  DateParts parts;
  parts.month = ReadDateField(picture, text, 'm', defaults.month);
  parts.day = ReadDateField(picture, text, 'd', 1);
  parts.year = ReadDateField(picture, text, 'y', defaults.year);
  // parts.year stays as read, such as 26, while the check uses 1926; DayNumberOf completes the
  // year again for itself.
  parts.valid = IsValidDate(parts.day, parts.month, FullYear(parts.year));
  return parts;
}

DayNumber ParseDate(std::string_view picture, std::string_view text,
                    const CalendarDefaults& defaults) {
  const DateParts parts = ParseDateParts(picture, text, defaults);
  return parts.valid ? DayNumberOf(parts.day, parts.month, parts.year) : kNoDate;
}

StampDifference DateTimeDifference(Stamp first, Stamp second) {
  // The stamps are copies, so the swap leaves the caller's alone, and either order of arguments
  // gives the same difference.
  if (first.day > second.day || (first.day == second.day && first.seconds > second.seconds)) {
    std::swap(first, second);
  }
  StampDifference difference;
  difference.days = static_cast<int32_t>(second.day) - static_cast<int32_t>(first.day);
  if (second.seconds < first.seconds) {
    // Borrows a day when the later stamp has the smaller time: from day 10 at 82800 to day 11 at
    // 3600 the result is 0 days and 3600 + 86400 - 82800 = 7200 seconds.
    difference.days -= 1;
    second.seconds += 86400;
  }
  difference.seconds = second.seconds - first.seconds;
  return difference;
}

DayNumber TodayDayNumber(Clock& clock) {
  const LocalTime now = clock.Now();
  return DayNumberOf(now.day, now.month, now.year);
}

int32_t NowSeconds(Clock& clock) {
  const LocalTime now = clock.Now();
  return static_cast<int32_t>(now.hour * 3600 + now.minute * 60 + now.second);
}

std::string FormatToday(Clock& clock, std::string_view picture) {
  return FormatDate(picture, TodayDayNumber(clock));
}

std::string FormatNow(Clock& clock, std::string_view picture) {
  return FormatTime(picture, NowSeconds(clock));
}

// There is no default for the day here, because ParseDateParts takes 1 when the picture has no day
// field.
CalendarDefaults CalendarDefaultsNow(Clock& clock) {
  const LocalTime now = clock.Now();
  CalendarDefaults defaults;
  defaults.month = now.month;
  defaults.year = now.year;
  return defaults;
}

}  // namespace tallix
