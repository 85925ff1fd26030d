// The period rule, the month choices, the loader over the month files and
// the after-midnight carry-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "report/month_loader.h"
#include "report/month_view.h"
#include "report/period.h"
#include "session/session.h"
#include "store/settings_writer.h"
#include "support/fixture_builder.h"

namespace dz {
namespace {

// ---- period rule ----

TEST(PeriodForMonth, Table) {
  // A month, its two-digit year, the day periods start on, and whether a period is named by the
  // month it ends in.
  struct Case {
    int month, year2, startDay;
    bool byEnd;
    const char *start, *end;
  };
  // With start day 21, March 13 runs 21/03-20/04, or 21/02-20/03 when named by its end. January of
  // year 0, named by its end, reaches back into 99. A start day the month does not have rolls on,
  // so February 13 from day 31 starts 01/03/13. Start days 1 and 0 give calendar months.
  const Case cases[] = {
      {2, 13, 1, false, "01/02/13", "28/02/13"},
      {2, 12, 1, false, "01/02/12", "29/02/12"},
      {3, 13, 1, true, "01/03/13", "31/03/13"},   // calendar months ignore the naming flag
      {3, 13, 21, false, "21/03/13", "20/04/13"},
      {3, 13, 21, true, "21/02/13", "20/03/13"},
      {1, 14, 21, true, "21/12/13", "20/01/14"},
      {12, 13, 21, false, "21/12/13", "20/01/14"},
      {1, 0, 21, true, "21/12/99", "20/01/00"},
      {2, 13, 31, false, "01/03/13", "30/03/13"},
      {1, 13, 31, false, "31/01/13", "30/02/13"},  // cut when shown
      {4, 13, 0, false, "01/04/13", "30/04/13"},   // no start day: calendar months
  };
  for (const Case& c : cases) {
    Period p = PeriodForMonth(c.month, c.year2, c.startDay, c.byEnd);
    EXPECT_EQ(p.start, c.start) << c.month << "/" << c.year2 << " day " << c.startDay << " byEnd " << c.byEnd;
    EXPECT_EQ(p.end, c.end) << c.month << "/" << c.year2 << " day " << c.startDay << " byEnd " << c.byEnd;
  }
}

TEST(PeriodForMonth, EndPastTheMonthIsCut) {
  // The end's day is cut to the month's length, which is 29 in the leap years 12 and 00. A text
  // whose month is not 1-12, and an empty text, come back unchanged.
  EXPECT_EQ(NormalizePeriodEnd("31/04/13"), "30/04/13");
  EXPECT_EQ(NormalizePeriodEnd("30/02/13"), "28/02/13");
  EXPECT_EQ(NormalizePeriodEnd("31/02/12"), "29/02/12");
  EXPECT_EQ(NormalizePeriodEnd("31/02/00"), "29/02/00");
  EXPECT_EQ(NormalizePeriodEnd("30/04/13"), "30/04/13");
  EXPECT_EQ(NormalizePeriodEnd("15/13/13"), "15/13/13");
  EXPECT_EQ(NormalizePeriodEnd(""), "");
}

// ChooseMonth keeps the chosen month and a two-digit year and takes the
// period from the settings' start day and naming.
TEST(ChooseMonth, SetsTheChosenMonthAndItsPeriod) {
  struct Case {
    int startDay;
    bool byEnd;
    int month, year;
    int chosenYear;
    const char *start, *end;
  };
  // A four-digit year is kept as its last two digits: 2012 as 12, 2000 as 0 and 1999 as 99. A
  // two-digit year stays as given.
  const Case cases[] = {
      {1, false, 2, 2012, 12, "01/02/12", "29/02/12"},
      {1, false, 2, 12, 12, "01/02/12", "29/02/12"},      // a two-digit year
      {15, true, 1, 2000, 0, "15/12/99", "14/01/00"},     // named by its end, over the year turn
      {15, false, 12, 1999, 99, "15/12/99", "14/01/00"},
      {31, false, 1, 2013, 13, "31/01/13", "30/02/13"},  // the end is cut when shown
  };
  for (const Case& c : cases) {
    Session s;
    s.settings.FillDefaults();
    SettingsWriter(s.settings).MonthStartDay(c.startDay).NameByEnd(c.byEnd);
    ChooseMonth(s, c.month, c.year);
    EXPECT_EQ(s.ChosenMonth, c.month) << c.month << "/" << c.year;
    EXPECT_EQ(s.ChosenYear, c.chosenYear) << c.month << "/" << c.year;
    EXPECT_EQ(s.period.start, c.start) << c.month << "/" << c.year;
    EXPECT_EQ(s.period.end, c.end) << c.month << "/" << c.year;
  }
}

TEST(MonthChoices, RelativeToToday) {
  CivilDate today{2014, 1, 15};
  // Four choices run from two months before today's month to one month after it: from 15/01/14
  // they run from 11/2013 to 02/2014.
  auto choices = RelativeMonthChoices(today);
  EXPECT_EQ(choices[0].text, "11/2013 נובמבר");
  EXPECT_EQ(choices[1].text, "12/2013 דצמבר");
  EXPECT_EQ(choices[2].text, "01/2014 ינואר");
  EXPECT_EQ(choices[3].text, "02/2014 פברואר");
  EXPECT_EQ(choices[0].month, 11);
  EXPECT_EQ(choices[0].year, 2013);
  EXPECT_EQ(choices[3].month, 2);
  EXPECT_EQ(choices[3].year, 2014);
  EXPECT_EQ(RelativeMonthChoice(7, today).text, "01/2014 ינואר");
  EXPECT_EQ(RelativeMonthChoice(-1, CivilDate{2013, 12, 31}).text, "12/2013 דצמבר");
  EXPECT_EQ(RelativeMonthChoice(3, CivilDate{2013, 12, 31}).text, "01/2014 ינואר");
  EXPECT_EQ(MonthName(5), "מאי");
  // A month number with no name gives an empty text.
  EXPECT_EQ(MonthName(13), "");
}

// ---- month files ----

using test::FixtureBuilder;
using test::PunchFields;

PunchFields Clock(const char* date, const char* time, char kind, const char* card = "0042", int slot = 0) {
  // Punches come from clock 2. Slot 0 leaves the pair to the loader, while a slot of 1 or more
  // pins the punch to that pair. Card "0042" is worker 1's card 42 written in four digits.
  return PunchFields{.kind = kind, .card = card, .date = date, .time = time, .slot = slot, .clock = 2, .value24 = 0};
}

// A record of kind G for worker 42 (positions 6-9 card, 15-22 date, 26-29 time).
std::string Extra(const char* dashDate, const char* hhmm) {
  // These records count toward the worker's record limit that OnlyTheFirst300RecordsOfAWorkerCount
  // checks.
  return std::string("00000") + "0042" + "00000" + dashDate + "000" + hhmm + "G";
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two workers, with cards 42 and 43 and agreements 1 and 2, so worker 2's records sit in the
    // same month files and must be passed over.
    fx.Worker(1).Active().Name("דנה").Card1("42").Agreement(1);
    fx.Worker(2).Active().Name("יוסי").Card1("43").Agreement(2);
    s = std::make_unique<Session>();
    s->CurrentWorker = 1;
  }

  // Turns on agreement 1's after-midnight option with its hour at 06:00. Worker 1 has agreement 1.
  void AfterMidnight() { fx.Agreement(1).Byte('M', ag::kAfterMidnight, 1).Time('M', ag::kAfterMidnightHour, 6, 0); }

  PreparedMonth Prepare(const std::string& start, const std::string& end, bool keep = false) {
    // Settings are loaded from what the fixture has written so far and the index is cleared, so
    // each Prepare reads the month files afresh.
    LoadResult r = fx.Load(s->settings);
    EXPECT_TRUE(r.ok) << r.message;
    s->index.ClearIndex();
    s->period = Period{start, end};
    return PrepareWorkerMonth(*s, {.keepCorrections = keep});
  }

  const TPunchSlot& Slot(int day, int slot) const { return s->month.days.at(day).hatamot.at(slot); }

  FixtureBuilder fx;
  std::unique_ptr<Session> s;
};

TEST_F(LoaderTest, APeriodOverTwoMonthFiles) {
  fx.Punch(Clock("15/03/13", "08:00", 'B'));  // before the period
  fx.Punch(Clock("25/03/13", "08:00", 'B'));
  fx.Punch(Clock("25/03/13", "07:00", 'B', "0043"));  // another worker
  fx.Punch(Clock("25/03/13", "17:00", 'E'));
  fx.Fix("25/03/13", {.card = "0042", .enabled = true, .month = 3, .fix100 = 480});
  fx.Punch(Clock("02/04/13", "16:00", 'E'));
  fx.Punch(Clock("02/04/13", "08:00", 'B'));
  fx.Status({.card = "0042", .date = "02/04/13", .remark = "hello there"});
  fx.Punch(Clock("21/04/13", "08:00", 'B'));  // after the period
  fx.Fix("21/04/13", {.card = "0042", .enabled = true, .month = 4, .fix100 = 256});  // not the period's month

  // The period spans m1303 and m1304, 31 days in all: day 1 is 21/03, day 5 is 25/03 and day 13 is
  // 02/04.
  PreparedMonth p = Prepare("21/03/13", "20/04/13");
  ASSERT_TRUE(p.done);
  EXPECT_EQ(p.days, 31);
  EXPECT_EQ(s->month.dayDate.at(5), "25/03/13");
  EXPECT_EQ(Slot(5, 1).time, "08:00");
  EXPECT_EQ(Slot(5, 2).time, "17:00");
  EXPECT_EQ(Slot(5, 1).clock, "02");
  EXPECT_TRUE(Slot(5, 3).IsEmpty());
  EXPECT_EQ(Slot(13, 1).time, "08:00");
  EXPECT_EQ(Slot(13, 2).time, "16:00");
  // Positions are byte offsets of 32-byte records in their file. In the April file the 16:00 exit
  // was written first, at 0, then the entry at 32 and the status at 64. The fix is the fifth
  // record of the March file, at 128.
  EXPECT_EQ(Slot(13, 2).position, 0);
  EXPECT_EQ(Slot(13, 1).position, 32);
  // Remarks come back padded to 12 characters.
  EXPECT_EQ(s->month.remark.at(13), "hello there ");
  EXPECT_EQ(s->month.statusPosition.at(13), 64);
  EXPECT_TRUE(s->month.fixEnabled);
  EXPECT_EQ(s->month.fix100, 480);
  EXPECT_EQ(s->month.fixPosition, 128);
  // The punches before and after the period, and worker 2's punches, leave every other day empty.
  for (int d = 1; d <= kMaxDays; ++d) {
    if (d != 5 && d != 13) {
      EXPECT_TRUE(Slot(d, 1).IsEmpty()) << d;
    }
  }
  EXPECT_TRUE(p.load.errors.empty());
}

// An index filing only the worker shown (the command line's month and
// edit) places for each worker, over a period of two month files, exactly
// what an index of every worker places, whichever worker it was filing.
TEST_F(LoaderTest, AnIndexOfTheWorkerShownPlacesWhatAnIndexOfEveryWorkerDoes) {
  fx.Punch(Clock("25/03/13", "08:00", 'B'));
  fx.Punch(Clock("25/03/13", "07:00", 'B', "0043"));
  fx.Punch(Clock("25/03/13", "17:00", 'E'));
  fx.Fix("25/03/13", {.card = "0042", .enabled = true, .month = 3, .fix100 = 480});
  fx.Punch(Clock("26/03/13", "15:00", 'E', "0043"));
  fx.Punch(Clock("02/04/13", "16:00", 'E'));
  fx.Status({.card = "0043", .date = "02/04/13", .remark = "hello there"});
  fx.Punch(Clock("02/04/13", "08:00", 'B'));
  fx.Punch(Clock("03/04/13", "09:00", 'B', "0043"));
  ASSERT_TRUE(fx.Load(s->settings).ok);
  s->period = Period{"21/03/13", "20/04/13"};
  // What is placed, as text.
  auto placed = [&](int worker) {
    s->CurrentWorker = worker;
    PreparedMonth p = PrepareWorkerMonth(*s, {});
    std::string out = std::to_string(p.done) + " " + std::to_string(p.load.recordsRead) + " " +
                      std::to_string(s->month.fixPosition) + "\n";
    for (int d = 1; d <= kMaxDays; ++d) {
      out += s->month.dayDate.at(size_t(d)) + " " + s->month.remark.at(size_t(d)) + " " +
             std::to_string(s->month.statusPosition.at(size_t(d)));
      for (const TPunchSlot& slot : s->month.days.at(size_t(d)).hatamot)
        out += " " + std::string(1, slot.kind) + slot.time + "@" + std::to_string(slot.position);
      out += "\n";
    }
    return out;
  };
  // Indexed by worker number, so element 0 is not used.
  std::string every[3];
  s->index.ClearIndex();
  for (int w = 1; w <= 2; ++w) every[w] = placed(w);
  // The two workers' months differ, so the comparison below would catch an index that served one
  // worker's records to the other.
  EXPECT_NE(every[1], every[2]);
  s->index.ClearIndex();
  s->index.FileOnlyWorkerOf(&s->CurrentWorker);
  // The order switches worker in both directions and repeats worker 2 once. Each time, the result
  // must match what the index of every worker placed.
  for (int w : {1, 2, 2, 1, 2}) {
    SCOPED_TRACE("worker " + std::to_string(w));
    EXPECT_EQ(placed(w), every[w]);
    // The slots of both month files are filed for the worker just shown.
    EXPECT_EQ(s->index.Slot(1).FiledWorker, w);
    EXPECT_EQ(s->index.Slot(2).FiledWorker, w);
  }
}

// A period over the turn of the century: the December file of 99 and the
// January file of 00 are both indexed and read.
TEST_F(LoaderTest, APeriodOverTheYearTurnReadsBothMonthFiles) {
  fx.Punch(Clock("20/12/99", "08:00", 'B'));
  fx.Punch(Clock("20/12/99", "16:00", 'E'));
  fx.Punch(Clock("05/01/00", "07:30", 'B'));
  fx.Punch(Clock("05/01/00", "15:30", 'E'));
  // From 15/12/99, day 6 is 20/12/99 and day 22 is 05/01/00, which is 17 December days plus 5.
  PreparedMonth p = Prepare("15/12/99", "14/01/00");
  ASSERT_TRUE(p.done);
  EXPECT_EQ(p.load.recordsRead, 4);
  EXPECT_EQ(s->month.dayDate.at(6), "20/12/99");
  EXPECT_EQ(Slot(6, 1).time, "08:00");
  EXPECT_EQ(Slot(6, 2).time, "16:00");
  EXPECT_EQ(s->month.dayDate.at(22), "05/01/00");
  EXPECT_EQ(Slot(22, 1).time, "07:30");
  EXPECT_EQ(Slot(22, 2).time, "15:30");
}

TEST_F(LoaderTest, PinnedPunchesAreOnlyPlacedInTheirOwnPass) {
  fx.Punch(Clock("03/04/13", "09:00", 'B'));
  fx.Punch(Clock("03/04/13", "07:00", 'B', "0042", 1));  // pair 1, whatever came first
  Prepare("01/04/13", "30/04/13");
  // The pinned 07:00 entry takes pair 1 although it was written after the 09:00 entry, which moves
  // to pair 2. The slot's digit records the pin.
  EXPECT_EQ(Slot(3, 1).time, "07:00");
  EXPECT_EQ(Slot(3, 1).digit, '1');
  EXPECT_EQ(Slot(3, 3).time, "09:00");
}

// Each load reads the end of work as it is then: one set or cleared between
// two loads of the same session (its index kept) holds for the second.
TEST_F(LoaderTest, AnEndOfWorkChangedBetweenTwoLoadsHolds) {
  fx.Punch(Clock("10/04/13", "08:00", 'B'));
  fx.Punch(Clock("11/04/13", "08:00", 'B'));
  Prepare("01/04/13", "30/04/13");
  EXPECT_EQ(Slot(11, 1).time, "08:00");
  // The end of work 100413 stops at 10/04/13, so the punch of the 11th is no longer placed.
  // PrepareWorkerMonth is called without Prepare, so the session's index stays and only the
  // settings change.
  SettingsWriter(s->settings).Worker(1).End("100413");
  PrepareWorkerMonth(*s, {});
  EXPECT_EQ(Slot(10, 1).time, "08:00");
  EXPECT_TRUE(Slot(11, 1).IsEmpty());
  // An end of blanks clears the end of work, and the 11th is placed again.
  SettingsWriter(s->settings).Worker(1).End("      ");
  PrepareWorkerMonth(*s, {});
  EXPECT_EQ(Slot(11, 1).time, "08:00");
}

TEST_F(LoaderTest, OnlyTheFirst300RecordsOfAWorkerCount) {
  // 298 G records and three status records give worker 42 301 records. Only the first 300 count,
  // so the third status, for the 5th, is not placed.
  for (int i = 0; i < 298; ++i) fx.AppendLine("01/04/13", Extra("01-04-13", "0800"));
  fx.Status({.card = "0042", .date = "03/04/13", .remark = "number 299"});
  fx.Status({.card = "0042", .date = "04/04/13", .remark = "number 300"});
  fx.Status({.card = "0042", .date = "05/04/13", .remark = "number 301"});
  fx.Punch(Clock("05/04/13", "08:00", 'B', "0043"));
  PreparedMonth p = Prepare("01/04/13", "30/04/13");
  EXPECT_EQ(s->month.remark.at(3), "number 299  ");
  EXPECT_EQ(s->month.remark.at(4), "number 300  ");
  EXPECT_EQ(s->month.remark.at(5), "");
  EXPECT_EQ(p.load.recordsRead, 2 + 298);  // each record is read from the file once, for all passes
}

TEST_F(LoaderTest, APeriodEndPastTheMonthIsShownAsTheMonthsLastDay) {
  // 31/04/13 is cut to 30/04/13 in the period, in the month and in the shown end. Day 31 gets no
  // date because the period has 30 days.
  PreparedMonth p = Prepare("01/04/13", "31/04/13");
  EXPECT_EQ(p.displayEnd, "30/04/13");
  EXPECT_EQ(s->period.end, "30/04/13");
  EXPECT_EQ(s->period.start, "01/04/13");
  EXPECT_EQ(s->month.periodEnd, "30/04/13");
  EXPECT_EQ(p.days, 30);
  EXPECT_EQ(s->month.dayDate.at(31), "");
}

// The fix and the remark set here stand for corrections from an earlier load.
TEST_F(LoaderTest, CorrectionsAreClearedUnlessKept) {
  s->month.fixEnabled = true;
  s->month.fix100 = 100;
  s->month.monthlyRemark = "old";
  // Kept corrections are left as they were. Otherwise they are cleared and fixPosition goes to -1.
  Prepare("01/04/13", "30/04/13", true);
  EXPECT_TRUE(s->month.fixEnabled);
  EXPECT_EQ(s->month.fix100, 100);
  Prepare("01/04/13", "30/04/13", false);
  EXPECT_FALSE(s->month.fixEnabled);
  EXPECT_EQ(s->month.fix100, 0);
  EXPECT_EQ(s->month.monthlyRemark, "");
  EXPECT_EQ(s->month.fixPosition, -1);
}

TEST_F(LoaderTest, ABadRecordIsReportedAndTheRestIsPlaced) {
  fx.Punch(Clock("02/04/13", "08:00", 'B'));
  // The raw line has a lower-case letter where a digit should be. The error names the file, and
  // the punches before and after that line are still placed.
  fx.AppendLine("02/04/13", "1" "01e0" "0042" "0000" "0000" "0000" "0000" "04" "01" "F");  // a lower-case digit
  fx.Punch(Clock("02/04/13", "17:00", 'E'));
  PreparedMonth p = Prepare("01/04/13", "30/04/13");
  ASSERT_EQ(p.load.errors.size(), 1u);
  EXPECT_NE(p.load.errors[0].find("m1304.wrk"), std::string::npos);
  EXPECT_FALSE(s->month.fixEnabled);
  EXPECT_EQ(Slot(2, 1).time, "08:00");
  EXPECT_EQ(Slot(2, 2).time, "17:00");
}

TEST_F(LoaderTest, NoFilesAndNoWorker) {
  // With no month files, the load is done with nothing read.
  PreparedMonth p = Prepare("01/04/13", "30/04/13");
  EXPECT_TRUE(p.done);
  EXPECT_EQ(p.load.recordsRead, 0);

  s->CurrentWorker = 0;
  s->month.remark.at(1) = "kept";
  // With no current worker, nothing is done and the month is left as it was, so the remark set
  // above stays.
  p = Prepare("01/04/13", "30/04/13");
  EXPECT_FALSE(p.done);
  EXPECT_EQ(s->month.remark.at(1), "kept");
}

TEST_F(LoaderTest, NightShiftsWithTheAfterMidnightOption) {
  AfterMidnight();
  fx.Punch(Clock("01/04/13", "22:00", 'B'));
  fx.Punch(Clock("02/04/13", "05:30", 'E'));  // closes the night of the 1st
  fx.Punch(Clock("03/04/13", "01:00", 'B'));
  fx.Punch(Clock("03/04/13", "05:00", 'E'));  // its own day's early shift
  fx.Punch(Clock("30/04/13", "22:00", 'B'));
  fx.Punch(Clock("01/05/13", "05:45", 'E'));  // the day after the period, in the next month's file
  // The after-midnight option makes the load run to 01/05/13, a day past the period, so the 05:45
  // exit of 30/04's night is read from the May file. That extra day is held as day 31, while the
  // period keeps 30 days.
  PreparedMonth p = Prepare("01/04/13", "30/04/13");
  EXPECT_TRUE(p.afterMidnight);
  EXPECT_EQ(p.loadEnd, "01/05/13");
  EXPECT_EQ(p.displayEnd, "30/04/13");
  EXPECT_EQ(s->period.end, "30/04/13");
  EXPECT_EQ(p.days, 30);
  EXPECT_EQ(s->month.dayDate.at(31), "01/05/13");

  // The 05:30 exit of 02/04 has no entry before it on its own day, so it moves to day 1's slot 2
  // as a night exit. The 05:00 exit of 03/04 follows its own 01:00 entry, so it stays there and is
  // not marked as night.
  EXPECT_EQ(Slot(1, 2).time, "05:30");
  EXPECT_EQ(Slot(1, 2).date, "02/04/13");
  EXPECT_EQ(Slot(1, 2).night, 1);
  EXPECT_TRUE(Slot(2, 2).IsEmpty());
  EXPECT_EQ(Slot(3, 2).time, "05:00");
  EXPECT_EQ(Slot(3, 2).night, 0);
  EXPECT_EQ(Slot(30, 2).time, "05:45");
  EXPECT_EQ(Slot(30, 2).night, 1);
}

// ---- the carry-over on its own ----

TPunchSlot Entry(const char* time) {
  TPunchSlot s;
  s.kind = 'B';
  s.time = time;
  return s;
}

TPunchSlot Carried(const char* time) {
  TPunchSlot s;
  s.kind = 'E';
  s.time = time;
  s.night = 1;
  // The night flag and position 992 let the test tell the carried exit apart from any slot set up
  // beside it.
  s.position = 992;
  return s;
}

TEST(CarryAfterMidnight, Cases) {
  struct Case {
    const char* name;
    void (*setup)(TMonthRec&);
    int day, slot;  // where the 02:00 exit ends up; 0: nowhere
    uint8_t night;
  };
  // An exit at 02:00 read for day 5 closes day 4's night after that day's last used pair, and
  // absence reports count as used pairs. An earlier entry on day 5 keeps the exit on day 5, unless
  // day 5 carries no exits over; it then goes to day 4 without the night mark. With day 4's exits
  // 2, 4 and 6 all taken, it is placed nowhere.
  const Case cases[] = {
      {"closes the night shift of the day before",
       [](TMonthRec& m) { m.days[4].hatamot[1] = Entry("22:00"); }, 4, 2, 1},
      {"an earlier entry on its own day keeps it there",
       [](TMonthRec& m) {
         m.days[4].hatamot[1] = Entry("22:00");
         m.days[5].hatamot[1] = Entry("01:00");
       },
       5, 2, 0},
      {"unless that day does not carry exits over",
       [](TMonthRec& m) {
         m.days[4].hatamot[1] = Entry("22:00");
         m.days[5].hatamot[1] = Entry("01:00");
         m.options[5] = dayopt::kNoAfterMidnight;
       },
       4, 2, 0},
      {"the exit after the last exit of the day",
       [](TMonthRec& m) {
         m.days[4].hatamot[1] = Entry("08:00");
         m.days[4].hatamot[2].kind = 'E';
         m.days[4].hatamot[3] = Entry("22:00");
       },
       4, 4, 1},
      {"after an absence report in pair 1",
       [](TMonthRec& m) { m.days[4].hatamot[1] = Entry("88:03"); }, 4, 4, 1},
      {"after absence reports in pairs 1 and 2",
       [](TMonthRec& m) {
         m.days[4].hatamot[1] = Entry("88:03");
         m.days[4].hatamot[3] = Entry("88:01");
       },
       4, 6, 1},
      {"no room when all three exits are taken",
       [](TMonthRec& m) {
         for (int k : {2, 4, 6}) m.days[4].hatamot[k].kind = 'E';
       },
       0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_unique<TMonthRec>();
    // ResetCarry comes before setup, so the carry holds only the exit placed below.
    ResetCarry(*m);
    c.setup(*m);
    // A copy from before the carry: every slot but the one the exit lands in must still match it,
    // so nothing else may move.
    auto before = std::make_unique<TMonthRec>(*m);
    m->carry[5][1] = Carried("02:00");
    CarryAfterMidnight(*m);
    for (int d = 1; d <= kMaxDays; ++d)
      for (int k = 1; k <= kSlots; ++k) {
        const TPunchSlot& got = m->days[d].hatamot[k];
        if (d == c.day && k == c.slot) {
          EXPECT_EQ(got.time, "02:00");
          EXPECT_EQ(got.kind, 'E');
          EXPECT_EQ(got.position, 992);
          EXPECT_EQ(got.night, c.night);
        } else {
          EXPECT_EQ(got.time, before->days[d].hatamot[k].time) << d << "/" << k;
          EXPECT_EQ(got.kind, before->days[d].hatamot[k].kind) << d << "/" << k;
        }
      }
  }
}

TEST(CarryAfterMidnight, TheFirstDaysOwnEarlyExits) {
  auto m = std::make_unique<TMonthRec>();
  ResetCarry(*m);
  m->carry[1][1] = Carried("03:00");  // the night before the period: not shown
  CarryAfterMidnight(*m);
  // Day 1 has no day before it in the month, so an exit with no earlier entry on day 1 is dropped.
  EXPECT_TRUE(m->days[1].hatamot[2].IsEmpty());

  m->days[1].hatamot[1] = Entry("00:30");  // an earlier entry on day 1 takes it
  CarryAfterMidnight(*m);
  // With an 00:30 entry on day 1, the exit stays on its own day, in slot 2, and is not marked as a
  // night exit.
  EXPECT_EQ(m->days[1].hatamot[2].time, "03:00");
  EXPECT_EQ(m->days[1].hatamot[2].night, 0);
}

TEST(CarryAfterMidnight, TheSecondDaysExitClosesTheFirstNightEvenWithoutAnEarlyExitOnDayOne) {
  auto m = std::make_unique<TMonthRec>();
  ResetCarry(*m);
  m->days[1].hatamot[1] = Entry("22:00");
  // An exit read for day 2, kept in carry slot 2, closes day 1's 22:00 entry as a night exit.
  m->carry[2][2] = Carried("04:00");
  CarryAfterMidnight(*m);
  EXPECT_EQ(m->days[1].hatamot[2].time, "04:00");
  EXPECT_EQ(m->days[1].hatamot[2].night, 1);
}

}  // namespace
}  // namespace dz
