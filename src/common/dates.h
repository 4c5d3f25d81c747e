#pragma once
// Day numbers (days since 01/01/1900), date and time pictures, and stamp differences.

#include <cstdint>
#include <string>
#include <string_view>

namespace tallix {

class Clock;

using DayNumber = uint16_t;
constexpr DayNumber kNoDate = 65535;

// The month and year current at program start: the defaults of ParseDateParts.
struct CalendarDefaults {
  int month = 1;
  int year = 1980;
};

struct DateParts {
  bool valid = false;
  int day = 0;
  int month = 0;
  int year = 0;
};

// A moment: a day number and seconds since midnight (-1 for no time).
struct Stamp {
  DayNumber day = kNoDate;
  int32_t seconds = -1;
};

struct StampDifference {
  int32_t days = 0;
  int32_t seconds = 0;
};

DayNumber DayNumberOf(int day, int month, int year);
DateParts SplitDayNumber(DayNumber n);        // `valid` is false for kNoDate (all parts 0)
int WeekdayOf(int day, int month, int year);  // 0 = Sunday .. 6, 7 for an invalid date
// "January" .. "December" for 1..12, "Sunday" .. "Saturday" for 0..6; empty outside.
std::string_view MonthName(int month);
std::string_view WeekdayName(int weekday);

std::string FormatDate(std::string_view picture, DayNumber n);
std::string FormatTime(std::string_view picture, int32_t seconds);
DateParts ParseDateParts(std::string_view picture, std::string_view text,
                         const CalendarDefaults& defaults);
DayNumber ParseDate(std::string_view picture, std::string_view text,
                    const CalendarDefaults& defaults);
StampDifference DateTimeDifference(Stamp first, Stamp second);

DayNumber TodayDayNumber(Clock& clock);
int32_t NowSeconds(Clock& clock);
std::string FormatToday(Clock& clock, std::string_view picture);
std::string FormatNow(Clock& clock, std::string_view picture);
CalendarDefaults CalendarDefaultsNow(Clock& clock);

}  // namespace tallix
