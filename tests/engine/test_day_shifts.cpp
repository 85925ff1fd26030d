// Day shift definitions by day kind, and the worker's personal overlay of
// his agreement for one calculation.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/day_shifts.h"
#include "engine/month_totals.h"
#include "engine_fixture.h"
#include "store/time_rules.h"

namespace dz {
namespace {

using test::HM;

// Read-only views of the shift definitions and break rules that LoadDayShifts writes into a day.
class DayShiftsTest : public test::EngineFixture {
 protected:
  const TShiftDef& Shift(int day, int s) { return m->days.at(day).mishmarot.at(s); }
  const TBreakRule& Break(int day, int s) { return m->days.at(day).hafsakot.at(s); }
};

// In the work-week mask Sunday is 0x10 and Thursday 0x01, so 0x1B drops Tuesday's 0x04. The
// non-workday row spans 00:00-24:00 with shift 1 only, and takes the main tier block's 9:00 limit
// and 125 % second-tier rate.
TEST_F(DayShiftsTest, TuesdayOutsideTheWorkWeekTakesTheNonWorkdayRow) {
  D8(ag::kWorkWeek, 0x1B);  // Sunday, Monday, Wednesday, Thursday
  const bool workday = IsWorkday(0x1B, 3, 0);
  EXPECT_FALSE(workday);
  LoadDayShifts(*ctx, 2, false, 0, workday, 3);  // 02/04/13, a Tuesday
  EXPECT_EQ(Shift(2, 1).start, (PackedTime{0, 0}));
  EXPECT_EQ(Shift(2, 1).end, (PackedTime{24, 0}));
  EXPECT_TRUE(Shift(2, 1).defined);
  EXPECT_EQ(Shift(2, 1).limit, (PackedTime{9, 0}));     // main tier block
  EXPECT_EQ(Shift(2, 1).standard, (PackedTime{9, 0}));  // S199
  EXPECT_FLOAT_EQ(Shift(2, 1).pct2, 125.0f);
  EXPECT_FALSE(Shift(2, 2).defined);
  EXPECT_FALSE(Shift(2, 3).defined);
}

TEST_F(DayShiftsTest, SpecialOneOnASaturdayTakesTheSpecialRow) {
  XTime(ag::kSpecialShift1, 7, 0);
  XTime(ag::kSpecialShift1 + 2, 15, 0);
  XTime(ag::kSpecialStandard1, 7, 30);
  // A type override of 11 sends Saturday 06/04/13 to the special-day row, which is read from X at
  // kSpecialDayBase.
  m->typeOverride.at(6) = 11;
  LoadDayShifts(*ctx, 6, false, 0, true, 7);
  EXPECT_EQ(Shift(6, 1).start, (PackedTime{7, 0}));
  EXPECT_EQ(Shift(6, 1).end, (PackedTime{15, 0}));
  EXPECT_EQ(Shift(6, 1).standard, (PackedTime{7, 30}));
}

TEST_F(DayShiftsTest, HolidayOnAFridayTakesTheHolidayRowWithoutBreaks) {
  DTime(ag::kHolidayWindow, 8, 0);
  DTime(ag::kHolidayWindow + 2, 13, 0);
  STime(ag::kHolidayStandard, 5, 0);
  D8(ag::kHolidayBreak, 1);  // the holiday break block is enabled
  // Friday 05/04/13 with report flag set and code 8 takes the holiday window and standard. Breaks
  // stay off even though the holiday break block is enabled.
  LoadDayShifts(*ctx, 5, true, 8, true, 6);
  EXPECT_EQ(Shift(5, 1).start, (PackedTime{8, 0}));
  EXPECT_EQ(Shift(5, 1).end, (PackedTime{13, 0}));
  EXPECT_EQ(Shift(5, 1).standard, (PackedTime{5, 0}));
  EXPECT_FALSE(Break(5, 1).enabled);  // a holiday report gets no break
}

TEST_F(DayShiftsTest, BreaksByReportCode) {
  struct Case {
    bool flag;
    int code;
    bool breaks;
  };
  // With no report, or with codes 3, 2, 34 and 39, the day keeps its breaks; codes 1 and 12 drop
  // them. kWorkdayBreak1 = 1 gives the default pair of 30 minutes from 6 hours.
  const std::vector<Case> cases = {
      {false, 0, true}, {true, 3, true}, {true, 2, true}, {true, 1, false}, {true, 34, true}, {true, 39, true},
      {true, 12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Make("01/04/13", "30/04/13");
    D8(ag::kWorkWeek, 0x1F);
    S8(ag::kWorkdayBreak1, 1);
    STime(ag::kWorkdayStandard, 8, 0);
    LoadDayShifts(*ctx, 2, c.flag, c.code, true, 3);
    EXPECT_EQ(Shift(2, 1).standard, (PackedTime{8, 0}));  // the weekday's row either way
    EXPECT_EQ(Break(2, 1).enabled, c.breaks);
    if (c.breaks) {
      EXPECT_FLOAT_EQ(Break(2, 1).pairs[0].thresholdHours, 6.0f);
      EXPECT_FLOAT_EQ(Break(2, 1).pairs[0].breakMinutes, 30.0f);
    }
  }
}

// The third shift wraps midnight, from a minute after shift 1's 16:00 end to a minute before its
// 07:00 start.
TEST_F(DayShiftsTest, WorkdayThirdShiftIsTheRestOfTheDay) {
  D8(ag::kWorkWeek, 0x1F);
  DTime(ag::kWorkdayWindow, 7, 0);
  DTime(ag::kWorkdayWindow + 2, 16, 0);
  LoadDayShifts(*ctx, 2, false, 0, true, 3);
  EXPECT_EQ(Shift(2, 3).start, (PackedTime{16, 1}));
  EXPECT_EQ(Shift(2, 3).end, (PackedTime{6, 59}));
  EXPECT_TRUE(Shift(2, 3).defined);
}

// A day kind's row is read once a calculation, and read again whenever the
// working copy of the agreement changed since; a row without breaks leaves
// the day's breaks as they were.
TEST_F(DayShiftsTest, ARowReadBeforeFollowsTheAgreement) {
  D8(ag::kWorkWeek, 0x1F);
  DTime(ag::kWorkdayWindow, 7, 0);
  DTime(ag::kWorkdayWindow + 2, 16, 0);
  S8(ag::kWorkdayBreak1, 1);
  LoadDayShifts(*ctx, 2, false, 0, true, 3);
  LoadDayShifts(*ctx, 3, false, 0, true, 4);
  EXPECT_EQ(Shift(3, 1).end, (PackedTime{16, 0}));
  EXPECT_TRUE(Break(3, 1).enabled);
  // The changed end is read when day 4 is loaded. Day 3 keeps the 16:00 it copied earlier.
  DTime(ag::kWorkdayWindow + 2, 17, 0);
  LoadDayShifts(*ctx, 4, false, 0, true, 5);
  EXPECT_EQ(Shift(4, 1).end, (PackedTime{17, 0}));
  EXPECT_EQ(Shift(3, 1).end, (PackedTime{16, 0}));
  // An absence without breaks, then a day with them, of the same kind.
  LoadDayShifts(*ctx, 8, true, 1, true, 2);
  EXPECT_EQ(Shift(8, 1).end, (PackedTime{17, 0}));
  EXPECT_FALSE(Break(8, 1).enabled);
  LoadDayShifts(*ctx, 9, false, 0, true, 3);
  EXPECT_TRUE(Break(9, 1).enabled);
  S8(ag::kWorkdayBreak1, 0);
  LoadDayShifts(*ctx, 10, false, 0, true, 4);
  EXPECT_FALSE(Break(10, 1).enabled);
}

TEST_F(DayShiftsTest, PartTimeMasks) {
  struct Case {
    const char* name;
    uint8_t mask1, own1, mask2, own2;
    PackedTime limit, standard;
  };
  // Tuesday is bit 2 (0x04); bit 7 puts a mask in force.
  const std::vector<Case> cases = {
      {"mask 1 with its own limit", 0x84, 1, 0, 0, {5, 0}, {5, 0}},
      {"mask 1 without its own limit", 0x84, 0, 0, 0, {9, 0}, {5, 0}},
      {"mask 2 with its own limit", 0, 0, 0x84, 1, {4, 0}, {4, 0}},
      {"mask 2 without its own limit", 0, 0, 0x84, 0, {9, 0}, {4, 0}},
      // Not in force: cleared, so it matches neither the limit nor the standard.
      {"mask 1 not in force", 0x04, 1, 0, 0, {9, 0}, {8, 0}},
      {"mask of another day", 0x88, 1, 0, 0, {9, 0}, {8, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make("01/04/13", "30/04/13");
    D8(ag::kWorkWeek, 0x1B);
    D8(ag::kPartTimeMask1, c.mask1);
    D8(ag::kPartTimeOwnLimit1, c.own1);
    D8(ag::kPartTimeMask2, c.mask2);
    D8(ag::kPartTimeOwnLimit2, c.own2);
    STime(ag::kPartTimeHours1, 5, 0);
    STime(ag::kPartTimeHours2, 4, 0);
    STime(ag::kWorkdayStandard, 8, 0);
    LoadDayShifts(*ctx, 2, false, 0, false, 3);
    EXPECT_EQ(Shift(2, 1).limit, c.limit);
    EXPECT_EQ(Shift(2, 1).standard, c.standard);
  }
}

// The mask 0x04 lacks bit 7, so loading clears it in the context's working copy only. The
// settings' merged agreement keeps 0x04.
TEST_F(DayShiftsTest, PartTimeMaskClearingStaysInTheWorkingCopy) {
  SettingsWriter(settings).Agreement(1).Byte('D', ag::kWorkWeek, 0x1B).Byte('D', ag::kPartTimeMask1, 0x04);
  settings.MergeAgreements();
  Make("01/04/13", "30/04/13");
  LoadDayShifts(*ctx, 2, false, 0, false, 3);
  EXPECT_EQ(A().D.U8(ag::kPartTimeMask1), 0);
  EXPECT_EQ(settings.AgreementOf(1).D.U8(ag::kPartTimeMask1), 0x04);
}

// Sunday is weekday 1 and bit 0x10, and Thursday is weekday 5 and bit 0x01. Fridays (6) and
// Saturdays (7) are workdays with any mask, and override 11 makes a Tuesday one. Weekdays 0 and 8
// are never workdays, even with every bit set.
TEST(IsWorkday, Table) {
  struct Case {
    uint8_t mask;
    int weekday, override;
    bool expected;
  };
  const std::vector<Case> cases = {
      {0x10, 1, 0, true}, {0x10, 2, 0, false}, {0x01, 5, 0, true}, {0x00, 6, 0, true},
      {0x00, 7, 0, true}, {0x00, 3, 11, true}, {0x1F, 0, 0, false}, {0x1F, 8, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsWorkday(c.mask, c.weekday, c.override), c.expected) << int(c.mask) << " " << c.weekday;
}

TEST(OneMinute, Table) {
  struct Case {
    PackedTime in, plus, minus;
  };
  // Adding wraps 23:59 to 00:00 and subtracting wraps 00:00 to 23:59. 24:00 steps to 24:01 or
  // 23:59, and 7:59 carries into 8:00.
  const std::vector<Case> cases = {
      {{23, 59}, {0, 0}, {23, 58}},
      {{7, 59}, {8, 0}, {7, 58}},
      {{0, 0}, {0, 1}, {23, 59}},
      {{16, 0}, {16, 1}, {15, 59}},
      {{24, 0}, {24, 1}, {23, 59}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlusOneMinute(c.in), c.plus) << PackedTimeText(c.in);
    EXPECT_EQ(MinusOneMinute(c.in), c.minus) << PackedTimeText(c.in);
  }
}

class PersonalTest : public DayShiftsTest {
 protected:
  // Worker 1's personal record: time rules on, entry window 1 07:30-08:10
  // replaced by 08:00.
  void PersonalEntryWindow() {
    WorkerWriter w = SettingsWriter(settings).Worker(1);
    w.Personal(pr::kRulesEnabled, 1);
    // Each entry window is three times of two bytes: 07:30 start, 08:10 end, 08:00 replacement.
    const uint8_t window[6] = {7, 30, 8, 10, 8, 0};
    for (size_t i = 0; i < 6; ++i) w.Personal(pr::kWindows + i, window[i]);
  }
};

TEST_F(PersonalTest, OverlayLivesOnlyInsideTheCalculation) {
  PersonalEntryWindow();
  PlainDaily();
  // No break, so the 07:45-16:00 pair shows the entry correction alone: counted from 08:00, it
  // gives exactly 8:00.
  m->options.at(2) = dayopt::kNoBreak;
  Pair(2, 1, "07:45", "16:00");
  const auto before = A().M.bytes;

  // Save, Apply and Restore show the overlay by hand, and ComputeMonth later runs the same cycle
  // itself. Either way the working copy returns byte for byte, and the settings' agreement is
  // never touched.
  SaveAgreement(*ctx);
  ApplyPersonalSettings(*ctx);
  EXPECT_EQ(A().M.U8(tr::kRulesEnabled), 1);
  EXPECT_EQ(A().M.Time(tr::kEntry1 + 4), (PackedTime{8, 0}));
  EXPECT_EQ(A().M.U8(tr::kEarlyLateMask), 255);  // weekday mask of the early and late windows
  RestoreAgreement(*ctx);
  EXPECT_EQ(A().M.bytes, before);

  MonthResult r = ComputeMonth(*ctx);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(m->days.at(2).sach_yom, HM(8, 0));  // the entry counted from 08:00
  EXPECT_EQ(A().M.bytes, before);
  EXPECT_EQ(settings.AgreementOf(1).M.U8(tr::kRulesEnabled), 0);
}

TEST_F(PersonalTest, OverlayAndSplitAreUndoneWhenTheCalculationFails) {
  PersonalEntryWindow();
  PlainDaily();
  M8(ag::kSplitEnabled, 1);  // shift-boundary split
  // Workday split windows 06:00-14:00 and 14:00-22:00: the 10:00-18:00 pair crosses 14:00, so its
  // exit reads 14:00 during the calculation.
  STime(ag::kSplitWorkday, 6, 0), STime(ag::kSplitWorkday + 2, 14, 0), STime(ag::kSplitWorkday + 4, 14, 0),
      STime(ag::kSplitWorkday + 6, 22, 0);
  const auto before = A().M.bytes;
  Pair(2, 1, "10:00", "18:00");
  // Throwing on day 3 makes ComputeMonth report failure, with the exception's text as its error.
  // The agreement bytes and punch slots are still put back as they were before the calculation.
  ctx->beforeDay = [this](int day) {
    if (day == 3) {
      EXPECT_EQ(Slot(2, 2).time, "14:00");  // split for the calculation
      throw std::out_of_range("day table index");
    }
  };
  MonthResult r = ComputeMonth(*ctx);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.error, "day table index");
  EXPECT_EQ(A().M.bytes, before);
  EXPECT_EQ(Slot(2, 2).time, "18:00");
  EXPECT_TRUE(Slot(2, 3).IsEmpty());
}

TEST_F(PersonalTest, WindowsAloneReplaceTheEarlyAndLateWindows) {
  WorkerWriter w = SettingsWriter(settings).Worker(1);
  // The personal record sets only the early and late windows (07:00 and 07:30), so the rules
  // switch stays off. Restoring brings the windows back to 00:00.
  w.Personal(pr::kEarlyLateWindows, 7).Personal(pr::kEarlyLateWindows + 1, 0);
  w.Personal(pr::kEarlyLateWindows + 2, 7).Personal(pr::kEarlyLateWindows + 3, 30);
  SaveAgreement(*ctx);
  ApplyPersonalSettings(*ctx);
  EXPECT_EQ(A().M.Time(tr::kEarlyEntryWindow), (PackedTime{7, 0}));
  EXPECT_EQ(A().M.Time(tr::kEarlyEntryWindow + 2), (PackedTime{7, 30}));
  EXPECT_EQ(A().M.U8(tr::kRulesEnabled), 0);  // the switch itself is not the personal record's
  RestoreAgreement(*ctx);
  EXPECT_EQ(A().M.Time(tr::kEarlyEntryWindow), (PackedTime{0, 0}));
}

TEST_F(PersonalTest, CorrectionTableComesWithItsSwitch) {
  WorkerWriter w = SettingsWriter(settings).Worker(1);
  // The switch and the first window's bytes land at the same offsets in the agreement. Personal
  // window byte 17 lands on byte 24 of the agreement's table.
  w.Personal(pr::kCorrectionTable, 1).Personal(pr::kCorrectionTable + 1, 8).Personal(pr::kCorrectionTable + 2, 50);
  w.Personal(pr::kCorrectionWindows + 17, 7);
  SaveAgreement(*ctx);
  ApplyPersonalSettings(*ctx);
  EXPECT_EQ(A().M.U8(ag::kCorrectionTable), 1);
  EXPECT_EQ(A().M.U8(ag::kCorrectionTable + 1), 8);
  EXPECT_EQ(A().M.U8(ag::kCorrectionTable + 2), 50);
  EXPECT_EQ(A().M.U8(ag::kCorrectionTable + 24), 7);
  RestoreAgreement(*ctx);
  EXPECT_EQ(A().M.U8(ag::kCorrectionTable), 0);
}

}  // namespace
}  // namespace dz
