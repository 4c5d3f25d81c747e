/*
 * Checks the date, time and picture functions against worked cases. Dates go in as day, month and
 * year and come out as day numbers, which are split back into parts or laid out by a picture; text
 * takes the opposite way, through a picture into parts or a day number. The tables are walked by
 * loops whose failure message names the input, so a broken row can be told from its neighbours.
 * The functions that read the clock get one stopped at a known moment, so their results can be
 * compared exactly.
 */
#include "common/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"

namespace tallix {
namespace {

// The moment is set once at construction, so several reads in one test cannot straddle a second or
// midnight.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime now) : now_(now) {}
  LocalTime Now() override { return now_; }

 private:
  LocalTime now_;
};

struct DateCase {
  int day;
  int month;
  int year;
  DayNumber expected;
};

// The numbers can be worked out by hand: 1 January 1992 is 92 * 365 = 33580 plus the 22 leap days
// of 1904 to 1988, so 33602. 1 March 1900 is 31 + 28 = 59; taking 1900 for a leap year would move
// every later date by one.
TEST(DayNumberOfTest, CountsDaysSince1900) {
  const std::vector<DateCase> cases = {
      {1, 1, 1900, 0},      {31, 1, 1900, 30},
      {28, 2, 1900, 58},    {1, 3, 1900, 59},  // 1900 has no 29 February
      {1, 1, 1901, 365},    {1, 1, 1992, 33602},
      {1, 1, 92, 33602},  // two-digit years are in the 1900s
      {29, 2, 1992, 33661}, {29, 2, 2000, 36583},
      {1, 1, 2000, 36524},  {31, 12, 2078, 65378},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumberOf(c.day, c.month, c.year), c.expected)
        << c.month << "/" << c.day << "/" << c.year;
  }
}

// Year 100 marks where the two-digit rule ends: 92 is read as 1992, but 100 is taken as it stands
// and lies before 1900. 1 January 2079 is the day after the last date accepted.
TEST(DayNumberOfTest, InvalidDatesGiveNoDate) {
  const std::vector<DateCase> cases = {
      {29, 2, 1900, kNoDate},  {29, 2, 1993, kNoDate},  {30, 2, 1992, kNoDate},
      {31, 4, 1993, kNoDate},  {32, 1, 1993, kNoDate},  {0, 1, 1993, kNoDate},
      {1, 0, 1993, kNoDate},   {1, 13, 1993, kNoDate},  {1, 1, 2079, kNoDate},
      {31, 12, 1899, kNoDate}, {-1, 1, 1993, kNoDate},  {1, 1, -1, kNoDate},
      {1, 1, 100, kNoDate},    {300, 1, 1993, kNoDate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumberOf(c.day, c.month, c.year), kNoDate)
        << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(SplitDayNumberTest, InvertsDayNumberOf) {
  // 674 * 97 = 65378, so the steps start on the first valid day and land exactly on the last one.
  for (int n = 0; n <= 65378; n += 97) {
    const DateParts parts = SplitDayNumber(static_cast<DayNumber>(n));
    // An assertion ends the test at the first bad day instead of reporting up to 675 of them.
    ASSERT_TRUE(parts.valid) << n;
    ASSERT_EQ(DayNumberOf(parts.day, parts.month, parts.year), n) << n;
  }
  const DateParts last = SplitDayNumber(65378);
  EXPECT_EQ(last.day, 31);
  EXPECT_EQ(last.month, 12);
  EXPECT_EQ(last.year, 2078);

  const DateParts none = SplitDayNumber(kNoDate);
  EXPECT_FALSE(none.valid);
  EXPECT_EQ(none.day, 0);
  EXPECT_EQ(none.month, 0);
  EXPECT_EQ(none.year, 0);

  // This number is below kNoDate, so the upper limit has to be checked apart from the kNoDate
  // value.
  EXPECT_FALSE(SplitDayNumber(65379).valid);  // 01/01/2079
}

TEST(WeekdayOfTest, SundayIsZero) {
  EXPECT_EQ(WeekdayOf(1, 1, 1900), 1);   // a Monday
  EXPECT_EQ(WeekdayOf(15, 3, 1993), 1);  // a Monday
  EXPECT_EQ(WeekdayOf(5, 1, 1993), 2);   // a Tuesday
  EXPECT_EQ(WeekdayOf(1, 1, 2000), 6);   // a Saturday
  EXPECT_EQ(WeekdayOf(15, 3, 2026), 0);  // a Sunday
  // An impossible date gives 7, one past Saturday, so it cannot be mistaken for a weekday.
  EXPECT_EQ(WeekdayOf(30, 2, 1993), 7);
}

// Each letter's run is replaced in place by its number, right-aligned to the width of the run;
// other characters stay. For "mMM" and month 1 the positions are padded one by one: zero under the
// lower-case letter, blank under the upper-case one, then the digit, giving "0 1".
TEST(FormatDateTest, Pictures) {
  const DayNumber jan5 = DayNumberOf(5, 1, 1993);
  const DayNumber dec25 = DayNumberOf(25, 12, 1994);
  struct Case {
    const char* picture;
    DayNumber n;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"mm/dd/yy", jan5, "01/05/93"},
      {"mm/dd/yyyy", jan5, "01/05/1993"},
      {"mm/dd/yyyy", dec25, "12/25/1994"},
      {"MM/DD/YY", jan5, " 1/ 5/93"},  // upper case pads with blanks
      {"mMM/dd", jan5, "0 1/05"},      // the case of each position decides
      {"Mm/dd/yy", jan5, "M1/05/93"},  // the run starts at the first lower-case letter
      {"dd.mm.yyyy", jan5, "05.01.1993"},
      {"m/d/y", dec25, "2/5/4"},  // a short run keeps the rightmost digits
      {"mmm", jan5, "001"},
      {"yyyyyy", jan5, "001993"},
      {"mm mm", jan5, "01 mm"},  // only the first run is filled
      {"MM mm", jan5, "MM 01"},  // lower case is looked for first
      {"Date: mm/dd", jan5, "Date: 01/05"},
      {"mm/dd/yy", kNoDate, "  /  /  "},
      {"MM-dd-YYYY x", kNoDate, "  -  -     x"},
      {"mm/dd/yyyy", DayNumberOf(31, 12, 2078), "12/31/2078"},
      {"mm/dd/yyyy", 0, "01/01/1900"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDate(c.picture, c.n), c.expected) << c.picture << " " << c.n;
  }
}

// The letters "te" switch the hours to the twelve-hour clock: 13 becomes 01 with pm, and both
// midnight and noon show 12. With no time (-1) the numbers are blank, yet the letters still become
// "am".
TEST(FormatTimeTest, Pictures) {
  struct Case {
    const char* picture;
    int32_t seconds;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"hh:mm:ss", 13 * 3600 + 5 * 60 + 7, "13:05:07"},
      {"hh:mm:ss", 0, "00:00:00"},
      {"hh:mm:ss", 86399, "23:59:59"},
      {"hh:mm:sste", 13 * 3600 + 5 * 60 + 7, "01:05:07pm"},
      {"hh:mm:sste", 30 * 60, "12:30:00am"},
      {"hh:mm:sste", 12 * 3600, "12:00:00pm"},
      {"hh:mm:sste", 11 * 3600 + 59 * 60 + 59, "11:59:59am"},
      {"hh:mm:sste", 9 * 3600 + 5 * 60 + 7, "09:05:07am"},
      {"hh:mm:sste", 23 * 3600, "11:00:00pm"},
      {"HH:MM", 9 * 3600 + 5 * 60, " 9: 5"},
      {"hh:mm:ss", -1, "  :  :  "},
      {"hh:mm:sste", -1, "  :  :  am"},
      {"hh:mm e", 13 * 3600, "13:00 e"},  // no am/pm letter: "e" stays
      {"h:mm", 10 * 3600, "0:00"},        // a short run keeps the rightmost digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTime(c.picture, c.seconds), c.expected) << c.picture << " " << c.seconds;
  }
}

// A field that is blank or not a number comes back as -1 and makes the date invalid, while the
// other fields keep what was read. Defaults stand in only when the picture lacks the field or the
// text differs from it in length; the day then is 1.
TEST(ParseDatePartsTest, ReadsTheFieldsAtThePicturePositions) {
  const CalendarDefaults march1995{3, 1995};
  struct Case {
    const char* picture;
    const char* text;
    bool valid;
    int day;
    int month;
    int year;
  };
  const std::vector<Case> cases = {
      {"mm/dd/yyyy", "03/15/1993", true, 15, 3, 1993},
      {"mm/dd/yyyy", "02/29/1992", true, 29, 2, 1992},
      {"mm/dd/yyyy", "02/30/1993", false, 30, 2, 1993},
      {"mm/dd/yyyy", " 3/ 5/1995", true, 5, 3, 1995},  // blanks are left out
      {"mm/dd/yyyy", "03/  /1995", false, -1, 3, 1995},
      {"mm/dd/yyyy", "03/05/    ", false, 5, 3, -1},
      {"mm/dd/yyyy", "03/x5/1995", false, -1, 3, 1995},
      {"mm/dd/yyyy", "03/05/  95", true, 5, 3, 95},  // a year below 100 is in the 1900s
      {"mm/dd/yyyy", "03/05/19", true, 1, 3, 1995},  // another length: all defaults
      {"mm/dd/yyyy", "", true, 1, 3, 1995},
      {"mm/dd/yyyy", "03/05/1995 ", true, 1, 3, 1995},
      {"dd.mm", "25.12", true, 25, 12, 1995},            // no year in the picture
      {"MM/dd/YYYY", "12/25/1994", true, 25, 12, 1994},  // either case marks a field
      {"yyyy-Mm-dd", "1994-12-25", true, 25, 12, 1994},
  };
  for (const auto& c : cases) {
    // The parts are compared for invalid dates too, because 02/30/1993 still reports the 30, 2 and
    // 1993 it read.
    const DateParts parts = ParseDateParts(c.picture, c.text, march1995);
    EXPECT_EQ(parts.valid, c.valid) << c.picture << " \"" << c.text << '"';
    EXPECT_EQ(parts.day, c.day) << c.picture << " \"" << c.text << '"';
    EXPECT_EQ(parts.month, c.month) << c.picture << " \"" << c.text << '"';
    EXPECT_EQ(parts.year, c.year) << c.picture << " \"" << c.text << '"';
  }
}

TEST(ParseDateTest, GivesTheDayNumberOrNoDate) {
  const CalendarDefaults march1995{3, 1995};
  EXPECT_EQ(ParseDate("mm/dd/yyyy", "01/01/1992", march1995), 33602);
  EXPECT_EQ(ParseDate("mm/dd/yyyy", "02/29/1992", march1995), 33661);
  EXPECT_EQ(ParseDate("mm/dd/yyyy", "02/30/1993", march1995), kNoDate);
  EXPECT_EQ(ParseDate("mm/dd/yyyy", "01/01/2079", march1995), kNoDate);
  EXPECT_EQ(ParseDate("mm/dd/yyyy", "12/31/2078", march1995), 65378);
  // The text has 9 characters and the picture 10, so nothing is read from it and the result is 1
  // March 1995, a valid date and not kNoDate.
  EXPECT_EQ(ParseDate("mm/dd/yyyy", "3/15/1993", march1995), DayNumberOf(1, 3, 1995));
}

// When the later time of day is the smaller one, a day is turned into 86400 seconds. From 100 at
// 10:00 to 103 at 09:00 is 3 days less 3600 seconds, so 2 days and 82800 seconds.
TEST(DateTimeDifferenceTest, BorrowsADayAcrossMidnight) {
  struct Case {
    Stamp first;
    Stamp second;
    int32_t days;
    int32_t seconds;
  };
  const std::vector<Case> cases = {
      {{100, 23 * 3600 + 59 * 60}, {101, 60}, 0, 120},
      {{101, 60}, {100, 23 * 3600 + 59 * 60}, 0, 120},  // the order does not matter
      {{100, 3600}, {100, 3600}, 0, 0},
      {{100, 9 * 3600}, {103, 10 * 3600}, 3, 3600},
      {{100, 10 * 3600}, {103, 9 * 3600}, 2, 86400 - 3600},
      {{100, 86399}, {100, 0}, 0, 86399},
  };
  for (const auto& c : cases) {
    const StampDifference d = DateTimeDifference(c.first, c.second);
    EXPECT_EQ(d.days, c.days) << c.first.day << "," << c.first.seconds;
    EXPECT_EQ(d.seconds, c.seconds) << c.first.day << "," << c.first.seconds;
  }
}

TEST(ClockReadsTest, UseTheClock) {
  // The fields run from year down to second: 15 March 2026, 09:05:07.
  FixedClock clock({2026, 3, 15, 9, 5, 7});
  EXPECT_EQ(TodayDayNumber(clock), DayNumberOf(15, 3, 2026));
  EXPECT_EQ(NowSeconds(clock), 9 * 3600 + 5 * 60 + 7);
  EXPECT_EQ(FormatToday(clock, "mm/dd/yy"), "03/15/26");
  EXPECT_EQ(FormatToday(clock, "mm/dd/yyyy"), "03/15/2026");
  EXPECT_EQ(FormatNow(clock, "hh:mm:sste"), "09:05:07am");
  const CalendarDefaults defaults = CalendarDefaultsNow(clock);
  EXPECT_EQ(defaults.month, 3);
  EXPECT_EQ(defaults.year, 2026);
}

}  // namespace
}  // namespace tallix
