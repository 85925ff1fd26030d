// Placing month-file records into the month model, and the model's resets.
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "engine/month_model.h"
#include "engine/place_record.h"
#include "store/settings.h"
#include "store/settings_writer.h"
#include "store/time_rules.h"

namespace dz {
namespace {

// Two workers, on cards 42 and 43 and agreements 1 and 2, give the placement a worker to skip. The
// card map and merged agreements must be built before any place context.
class PlaceRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingsWriter w(settings);
    w.Worker(1).Active().Name("דנה").Card1("42").Agreement(1);
    w.Worker(2).Active().Name("יוסי").Card1("43").Agreement(2);
    settings.BuildCardMap();
    settings.MergeAgreements();
    settings.RefreshEmployment();
    Reset();
  }

  // A fresh model, all four resets and April's dates, plus a new place context. The context
  // remembers the last placed punch (lastDay, lastSlot), so it must not carry between cases.
  void Reset() {
    m = std::make_unique<TMonthRec>();
    ResetDays(*m);
    ResetDayTables(*m);
    ResetCarry(*m);
    ResetCorrections(*m);
    BuildPeriodDates(*m, "01/04/13", "30/04/13");
    ctx = MakePlaceContext(settings, 1, "01/04/13", "30/04/13");
  }

  // Sets agreement 1's after-midnight option and its limit.
  void AfterMidnight(bool on, int hour = 6, int minute = 0) {
    SettingsWriter(settings)
        .Agreement(1)
        .Byte('M', ag::kAfterMidnight, on ? 1 : 0)
        .Byte('M', ag::kAfterMidnightHour, uint8_t(hour))
        .Byte('M', ag::kAfterMidnightMinute, uint8_t(minute));
    settings.MergeAgreements();
    ctx = MakePlaceContext(settings, 1, "01/04/13", "30/04/13");
  }

  // Slot '0' makes the punch automatic; a digit from 1 to 3 pins it to that pair. Clock "02" and
  // position 320 let tests see those fields copied.
  static TTransRec Punch(char kind, const std::string& date, const std::string& time, char slot = '0',
                         bool prevDay = false) {
    TTransRec r;
    r.Kind = kind;
    r.Date = date;
    r.Time = time;
    r.Slot = slot;
    r.PrevDay = prevDay;
    r.Worker = 1;
    r.ZazavNo = "02";
    r.Position = 320;
    return r;
  }

  // The correction values are four hex digits: "01E0" is 480 and "FFFF" is 65535.
  static TTransRec Fix(char enabled, uint8_t month, const std::string& v100) {
    TTransRec r;
    r.Kind = 'F';
    r.IsSpecial = true;
    r.Worker = 1;
    r.FixEnabled = enabled;
    r.FixMonth = month;
    r.Fix100 = v100;
    r.Position = 64;
    return r;
  }

  void Pass1(const TTransRec& r) { PlaceRecord(*m, r, ctx, PlacePass::SettingsRecords); }
  void Pass2(const TTransRec& r) { PlaceRecord(*m, r, ctx, PlacePass::PinnedPunches); }
  void Pass3(const TTransRec& r) { PlaceRecord(*m, r, ctx, PlacePass::AutomaticPunches); }
  const TPunchSlot& Slot(int day, int slot) const { return m->days.at(day).hatamot.at(slot); }

  Settings settings;
  std::unique_ptr<TMonthRec> m;
  PlaceContext ctx;
};

// Automatic entries take slots 1, 3 and 5 in file order. A fourth has no slot left and is dropped,
// and the even slots and slots 7-10 stay empty.
TEST_F(PlaceRecordTest, AutomaticEntriesFillOddSlotsInFileOrderAndTheFourthIsDropped) {
  for (const char* t : {"08:00", "12:00", "15:00", "18:00"}) Pass3(Punch('B', "05/04/13", t));
  EXPECT_EQ(Slot(5, 1).time, "08:00");
  EXPECT_EQ(Slot(5, 3).time, "12:00");
  EXPECT_EQ(Slot(5, 5).time, "15:00");
  for (int s : {2, 4, 6, 7, 8, 9, 10}) EXPECT_TRUE(Slot(5, s).IsEmpty()) << s;
  EXPECT_EQ(Slot(5, 1).kind, 'B');
  EXPECT_EQ(Slot(5, 1).clock, "02");
  EXPECT_EQ(Slot(5, 1).position, 320);
  EXPECT_EQ(Slot(5, 1).night, 0);
}

TEST_F(PlaceRecordTest, EarlyExitGoesToTheCarryBufferUnlessTheDaySaysOtherwise) {
  struct Case {
    bool option;
    uint8_t dayOptions;
    const char* time;
    bool carried;
  };
  // An exit at or before the limit goes to the day's carry buffer with night set. A day option,
  // the agreement switch off, or a report time such as 88:03 keeps it in exit slot 2.
  const Case cases[] = {
      {true, 0, "01:30", true},
      {true, 0, "06:00", true},    // at the limit
      {true, 0, "06:01", false},   // past the limit
      {true, dayopt::kNoAfterMidnight, "01:30", false},
      {false, 0, "01:30", false},
      {true, 0, "88:03", false},   // a report is never a night exit
  };
  for (const Case& c : cases) {
    Reset();
    AfterMidnight(c.option);
    m->options.at(5) = c.dayOptions;
    Pass3(Punch('E', "05/04/13", c.time));
    SCOPED_TRACE(c.time);
    if (c.carried) {
      EXPECT_EQ(m->carry.at(5).at(1).time, c.time);
      EXPECT_EQ(m->carry.at(5).at(1).night, 1);
      EXPECT_TRUE(Slot(5, 2).IsEmpty());
    } else {
      EXPECT_TRUE(m->carry.at(5).at(1).IsEmpty());
      EXPECT_EQ(Slot(5, 2).time, c.time);
      EXPECT_EQ(Slot(5, 2).night, 0);
    }
  }
}

TEST_F(PlaceRecordTest, AFullCarryBufferSendsTheExitToTheExitSlots) {
  AfterMidnight(true);
  // The carry buffer holds three exits, so the fourth falls through to exit slot 2.
  for (const char* t : {"01:00", "02:00", "03:00", "04:00"}) Pass3(Punch('E', "05/04/13", t));
  EXPECT_EQ(m->carry.at(5).at(3).time, "03:00");
  EXPECT_EQ(Slot(5, 2).time, "04:00");
}

TEST_F(PlaceRecordTest, MonthlyCorrections) {
  // A correction for any month but the period's (April, 4) is ignored, and its position stays -1.
  Pass1(Fix('1', 5, "01E0"));  // May: another month
  EXPECT_FALSE(m->fixEnabled);
  EXPECT_EQ(m->fixPosition, -1);

  Pass1(Fix('1', 4, "0000"));
  EXPECT_TRUE(m->fixEnabled);
  EXPECT_EQ(m->fix100, 0);
  EXPECT_EQ(m->fixPosition, 64);

  // Flag '0' turns the corrections off, but its values are still read and stored.
  TTransRec r = Fix('0', 4, "01E0");
  r.Fix125 = "FFFF";
  Pass1(r);
  EXPECT_FALSE(m->fixEnabled);
  EXPECT_EQ(m->fix100, 480);
  EXPECT_EQ(m->fix125, 65535);
}

TEST_F(PlaceRecordTest, ABadCorrectionTextStopsTheRecordAndChangesNothing) {
  // Only four uppercase hex digits pass: lowercase, a non-hex letter, a leading space or three
  // digits throw. The valid 0100 in the same record is not stored either, so nothing is written
  // until every field has parsed.
  for (const char* bad : {"01e0", "01G0", " 1E0", "1E0"}) {
    Reset();
    TTransRec r = Fix('1', 4, "0100");
    r.FixDeficit = bad;
    EXPECT_THROW(Pass1(r), std::range_error) << bad;
    EXPECT_FALSE(m->fixEnabled);
    EXPECT_EQ(m->fix100, 0);
    EXPECT_EQ(m->fixPosition, -1);
  }
}

TEST_F(PlaceRecordTest, PinnedPunchesTakeTheirPairsSlot) {
  // A pinned punch of pair k goes to slot 2k for an exit (pair 3: slot 6) or 2k-1 for an entry
  // (pair 2: slot 3), and keeps its digit.
  Pass2(Punch('E', "05/04/13", "17:00", '3'));
  EXPECT_EQ(Slot(5, 6).time, "17:00");
  EXPECT_EQ(Slot(5, 6).digit, '3');
  EXPECT_TRUE(Slot(5, 2).IsEmpty());
  EXPECT_TRUE(Slot(5, 4).IsEmpty());

  Pass2(Punch('B', "05/04/13", "09:00", '2'));
  EXPECT_EQ(Slot(5, 3).time, "09:00");
}

TEST_F(PlaceRecordTest, EachPassTakesOnlyItsOwnPunches) {
  Pass3(Punch('B', "05/04/13", "09:00", '1'));  // pinned: not in the automatic pass
  Pass2(Punch('B', "06/04/13", "09:00", '0'));  // automatic: not in the pinned pass
  EXPECT_TRUE(Slot(5, 1).IsEmpty());
  EXPECT_TRUE(Slot(6, 1).IsEmpty());
}

TEST_F(PlaceRecordTest, APinnedPreviousDayPunchGoesToTheDayBefore) {
  // The punch keeps its own date 05/04/13 and is flagged prevDay on day 4. On day 1 there is no
  // day before, so it is dropped.
  Pass2(Punch('E', "05/04/13", "02:00", '1', true));
  EXPECT_EQ(Slot(4, 2).time, "02:00");
  EXPECT_EQ(Slot(4, 2).prevDay, 1);
  EXPECT_EQ(Slot(4, 2).date, "05/04/13");
  // Nothing is left behind on the punch's own day.
  EXPECT_TRUE(Slot(5, 2).IsEmpty());
  EXPECT_EQ(Slot(5, 2).prevDay, 0);

  Pass2(Punch('E', "01/04/13", "02:00", '1', true));  // no day before day 1
  EXPECT_TRUE(Slot(1, 2).IsEmpty());
}

TEST_F(PlaceRecordTest, AnEntryRuleMovingTheEntryBackPutsItAtMidnightOfTheDayBefore) {
  // Entry window 1: 00:00-00:30, replaced by 23:50 of the evening before.
  SettingsWriter(settings)
      .Agreement(1)
      .Byte('M', tr::kRulesEnabled, 1)
      .Time('M', tr::kEntry1, 0, 0)
      .Time('M', tr::kEntry1 + 2, 0, 30)
      .Time('M', tr::kEntry1 + 4, 23, 50)
      .Byte('M', tr::kEntry1Mode, 0)
      .Byte('M', tr::kEntry1Mask, 0x7F);
  settings.MergeAgreements();
  ctx = MakePlaceContext(settings, 1, "01/04/13", "30/04/13");

  // 00:10 falls in the 00:00-00:30 window, so the entry moves to day 4 as 24:00 with day 4's date,
  // not as the 23:50 replacement. On day 1 it is dropped.
  Pass3(Punch('B', "05/04/13", "00:10"));
  EXPECT_TRUE(Slot(5, 1).IsEmpty());
  EXPECT_EQ(Slot(4, 1).time, "24:00");
  EXPECT_EQ(Slot(4, 1).date, "04/04/13");

  Pass3(Punch('B', "01/04/13", "00:10"));  // day 1 has no day before
  EXPECT_TRUE(Slot(1, 1).IsEmpty());

  Pass3(Punch('B', "05/04/13", "07:00"));  // outside the window: unchanged
  EXPECT_EQ(Slot(5, 1).time, "07:00");
}

TEST_F(PlaceRecordTest, RecordsOutsideTheWorkerOrPeriodAreIgnored) {
  TTransRec other = Punch('B', "05/04/13", "08:00");
  other.Worker = 2;
  Pass3(other);
  // A record before the period start is ignored without setting recordsBeyondPeriod.
  Pass3(Punch('B', "31/03/13", "08:00"));
  EXPECT_TRUE(Slot(5, 1).IsEmpty());
  EXPECT_FALSE(m->recordsBeyondPeriod);

  // In a 30-day period, 01/05 is day 31 and is still placed. 02/05 would be day 32: it is not
  // placed and sets recordsBeyondPeriod.
  Pass3(Punch('B', "01/05/13", "08:00"));  // the day after the end is still placed
  EXPECT_EQ(Slot(31, 1).time, "08:00");
  EXPECT_FALSE(m->recordsBeyondPeriod);

  Pass3(Punch('B', "02/05/13", "08:00"));
  EXPECT_TRUE(m->recordsBeyondPeriod);
  EXPECT_TRUE(Slot(32, 1).IsEmpty());
}

// The day a dated punch lands on, counted from the period start over a
// month turn, a leap day and a year turn; a day its month does not have,
// or a date of another form, is no day.
TEST_F(PlaceRecordTest, ThePunchLandsOnItsDayCountedFromThePeriodStart) {
  struct Case {
    const char* start;
    const char* end;
    const char* date;
    int day;  // 0: not placed
  };
  // From 15/01/12, 31/01 is day 17 (31-15+1). 29/02 exists in 2012 but not 2013, and the year
  // after 99 is 00, so 01/01/00 is day 17 from 16/12/99. Dates like 31/04 and 00/04, or a dashed
  // date, land nowhere.
  const Case cases[] = {
      {"15/01/12", "14/02/12", "15/01/12", 1},  {"15/01/12", "14/02/12", "31/01/12", 17},
      {"15/01/12", "14/02/12", "01/02/12", 18}, {"15/01/12", "14/02/12", "14/02/12", 31},
      {"20/02/12", "19/03/12", "29/02/12", 10}, {"20/02/12", "19/03/12", "01/03/12", 11},
      {"20/02/13", "19/03/13", "29/02/13", 0},  {"20/02/13", "19/03/13", "01/03/13", 10},
      {"01/12/13", "31/12/13", "31/12/13", 31}, {"01/12/13", "31/12/13", "01/01/14", 32},
      {"01/04/13", "30/04/13", "31/04/13", 0},  {"01/04/13", "30/04/13", "00/04/13", 0},
      {"01/04/13", "30/04/13", "15-04-13", 0},  {"16/12/99", "15/01/00", "01/01/00", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.date);
    Reset();
    BuildPeriodDates(*m, c.start, c.end);
    ctx = MakePlaceContext(settings, 1, c.start, c.end);
    Pass3(Punch('B', c.date, "08:00"));
    // Each case resets the model, so at most one day has slot 1 filled.
    int landed = 0;
    for (int d = 1; d <= kMaxDays; ++d)
      if (!Slot(d, 1).IsEmpty()) landed = d;
    EXPECT_EQ(landed, c.day);
    // DayIndexOf must give the same day index as the placement.
    EXPECT_EQ(c.day, c.day == 0 ? 0 : DayIndexOf(c.start, c.date));
  }
}

TEST(SwapSlotsTest, EveryFieldChangesPlaces) {
  auto fields = [](const TPunchSlot& s) {
    return std::tuple(s.kind, s.date, s.time, s.position, s.manual, s.sourceFlags, s.frameFlags, s.clock, s.night,
                      s.digit, s.prevDay, s.value10, s.value24, s.values);
  };
  TPunchSlot a;
  a.kind = 'B', a.date = "01/04/13", a.time = "08:00", a.position = 32, a.manual = 1, a.sourceFlags = 0x40;
  a.frameFlags = 1, a.clock = "02", a.night = 1, a.digit = '2', a.prevDay = 1, a.value10 = 7, a.value24 = 9;
  a.values = {1, 2, 3, 4};
  TPunchSlot b;
  // A date longer than the short-string buffer makes the swap move a heap-held string as well as
  // short ones.
  b.kind = 'E', b.date = "a date longer than the short-string buffer", b.time = "16:30", b.position = 96;
  b.clock = "11", b.digit = '0', b.value10 = 300, b.values = {5, 6, 7, 8};
  const auto before_a = fields(a), before_b = fields(b);
  SwapSlots(a, b);
  EXPECT_EQ(fields(a), before_b);
  EXPECT_EQ(fields(b), before_a);
}

TEST_F(PlaceRecordTest, PunchesAfterTheEndOfEmploymentAreIgnored) {
  // The last day of employment, 10/04/13, still takes punches; the day after does not.
  SettingsWriter(settings).Worker(1).End("100413");
  Pass3(Punch('B', "10/04/13", "08:00"));
  Pass3(Punch('B', "11/04/13", "08:00"));
  EXPECT_EQ(Slot(10, 1).time, "08:00");
  EXPECT_TRUE(Slot(11, 1).IsEmpty());
}

TEST_F(PlaceRecordTest, DayStatus) {
  TTransRec s;
  s.Kind = 'S';
  s.IsSpecial = true;
  s.Worker = 1;
  s.Date = "07/04/13";
  s.Position = 96;
  s.StatusText = "remark 12345";
  s.StatusFlags = 0x14;
  s.StatusCode = 9;
  s.StatusTime = "08:00";
  s.Slot = '2';  // left over from an earlier decode: pass 1 takes the record anyway
  // A status record fills day 7's position, remark, options, type override and fixed standard.
  // Slot 1 stays empty of punches.
  Pass1(s);
  EXPECT_EQ(m->statusPosition.at(7), 96);
  EXPECT_EQ(m->remark.at(7), "remark 12345");
  EXPECT_EQ(m->options.at(7), 0x14);
  EXPECT_EQ(m->typeOverride.at(7), 9);
  EXPECT_EQ(m->fixedStandard.at(7), "08:00");
  EXPECT_EQ(Slot(7, 1).clock, "01");
  EXPECT_TRUE(Slot(7, 1).IsEmpty());
}

TEST_F(PlaceRecordTest, AVoidRecordMarksItsDay) {
  TTransRec d = Punch('D', "08/04/13", "88:03");
  d.IsVoidReport = true;
  // A void report sets the day's mark without placing a punch. The same record without the void
  // flag sets the mark back to 0.
  Pass3(d);
  EXPECT_EQ(m->dMark.at(8), 1);
  EXPECT_TRUE(Slot(8, 1).IsEmpty());
  d.IsVoidReport = false;
  Pass3(d);
  EXPECT_EQ(m->dMark.at(8), 0);
}

TEST_F(PlaceRecordTest, OnlyAPunchPlacedJustBeforeIsRememberedForAGRecord) {
  Pass3(Punch('B', "05/04/13", "08:00"));
  EXPECT_EQ(ctx.lastDay, 5);
  EXPECT_EQ(ctx.lastSlot, 1);

  TTransRec s;
  s.Kind = 'S';
  s.IsSpecial = true;
  s.Worker = 1;
  s.Date = "05/04/13";
  // An S record clears the remembered punch. A following G record then finds no slot to act on,
  // and slot 1's time and values stay as they were.
  Pass3(s);
  EXPECT_EQ(ctx.lastDay, 0);

  TPunchSlot before = Slot(5, 1);
  Pass3(Punch('G', "05/04/13", "08:00"));  // a G after an S changes nothing
  EXPECT_EQ(Slot(5, 1).time, before.time);
  EXPECT_EQ(Slot(5, 1).values, before.values);
  EXPECT_EQ(ctx.lastDay, 0);
}

TEST_F(PlaceRecordTest, MonthlyRemarkAndBonusOfThePeriodsMonth) {
  TTransRec r;
  r.Kind = 'R';
  r.IsSpecial = true;
  r.Worker = 1;
  r.MonthLetter = 4;
  // The remark is stored as given, leading spaces included.
  r.RemarkText = "   a remark of the month";
  r.Position = 160;
  Pass1(r);
  EXPECT_EQ(m->monthlyRemark, r.RemarkText);
  EXPECT_EQ(m->rPosition, 160);

  TTransRec b = r;
  b.Kind = 'M';
  b.Amount = 1234500;
  b.MonthLetter = 3;
  // A bonus with month letter 3 is ignored. Only letter 4, April, the period's month, sets the
  // bonus and its position.
  Pass1(b);
  EXPECT_EQ(m->summary.bonus, 0);
  b.MonthLetter = 4;
  Pass1(b);
  EXPECT_EQ(m->summary.bonus, 1234500);
  EXPECT_EQ(m->mPosition, 160);
}

TEST(MonthModel, PeriodDates) {
  auto m = std::make_unique<TMonthRec>();
  BuildPeriodDates(*m, "01/01/13", "31/01/13");
  EXPECT_EQ(m->dayDate.at(1), "01/01/13");
  EXPECT_EQ(m->dayDate.at(31), "31/01/13");
  for (int d = 32; d <= kMaxDays; ++d) EXPECT_EQ(m->dayDate.at(d), "") << d;
  // Building the dates also sets acc entries 8 to 46 to -1.
  for (int i = 8; i <= 46; ++i) EXPECT_EQ(m->acc.at(i), -1) << i;

  BuildPeriodDates(*m, "21/12/13", "20/01/14");
  EXPECT_EQ(m->dayDate.at(11), "31/12/13");
  EXPECT_EQ(m->dayDate.at(12), "01/01/14");
  EXPECT_EQ(m->dayDate.at(31), "20/01/14");
  EXPECT_EQ(m->dayDate.at(32), "");

  // A year-long period stops at 39 days, so the last date is 01/01 plus 38 days, 08/02/13.
  BuildPeriodDates(*m, "01/01/13", "31/12/13");  // at most 39 dates
  EXPECT_EQ(m->dayDate.at(39), "08/02/13");

  BuildPeriodDates(*m, "xx", "05/01/11");  // not a date: 01/01/11
  EXPECT_EQ(m->dayDate.at(1), "01/01/11");
  EXPECT_EQ(m->dayDate.at(5), "05/01/11");
  EXPECT_EQ(m->dayDate.at(6), "");
}

// Each reset clears only its own group. ResetCorrectionPositions sets the positions to -1 but
// keeps the enabled flag, which ResetCorrections clears along with values, bonus and remark.
TEST(MonthModel, Resets) {
  auto m = std::make_unique<TMonthRec>();
  m->days.at(3).hatamot.at(4).kind = 'E';
  m->days.at(3).hatamot.at(4).time = "17:00";
  m->days.at(3).hatamot.at(4).position = 32;
  m->remark.at(3) = "x";
  m->options.at(3) = 0x10;
  m->statusPosition.at(3) = 64;
  m->fixEnabled = true;
  m->fix150 = 90;
  m->summary.bonus = 7;
  m->monthlyRemark = "r";
  m->fixPosition = m->rPosition = m->mPosition = 5;

  ResetDays(*m);
  EXPECT_TRUE(m->days.at(3).hatamot.at(4).IsEmpty());
  EXPECT_EQ(m->days.at(3).hatamot.at(4).time, "");
  EXPECT_EQ(m->days.at(3).hatamot.at(4).position, -1);
  EXPECT_EQ(m->days.at(3).hatamot.at(4).digit, '0');

  ResetDayTables(*m);
  EXPECT_EQ(m->remark.at(3), "");
  EXPECT_EQ(m->options.at(3), 0);
  EXPECT_EQ(m->statusPosition.at(3), -1);

  ResetCorrectionPositions(*m);
  EXPECT_TRUE(m->fixEnabled);
  EXPECT_EQ(m->fixPosition, -1);
  ResetCorrections(*m);
  EXPECT_FALSE(m->fixEnabled);
  EXPECT_EQ(m->fix150, 0);
  EXPECT_EQ(m->summary.bonus, 0);
  EXPECT_EQ(m->monthlyRemark, "");
  EXPECT_EQ(m->rPosition, -1);
  EXPECT_EQ(m->mPosition, -1);

  // Carry slots reset to empty with clock "01", night 1 and position -1, day 32 included.
  ResetCarry(*m);
  const TPunchSlot& c = m->carry.at(32).at(3);
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_EQ(c.clock, "01");
  EXPECT_EQ(c.night, 1);
  EXPECT_EQ(c.position, -1);
}

// The round trip covers the first slot of day 1 and slot 10 of day 32, the two corners of the slot
// table.
TEST(MonthModel, SlotBackupRoundTrip) {
  auto m = std::make_unique<TMonthRec>();
  m->days.at(32).hatamot.at(10).time = "10:10";
  m->days.at(1).hatamot.at(1).kind = 'B';
  BackupSlots(*m);
  m->days.at(32).hatamot.at(10).time = "changed";
  m->days.at(1).hatamot.at(1).kind = 'E';
  RestoreSlots(*m);
  EXPECT_EQ(m->days.at(32).hatamot.at(10).time, "10:10");
  EXPECT_EQ(m->days.at(1).hatamot.at(1).kind, 'B');
}

}  // namespace
}  // namespace dz
