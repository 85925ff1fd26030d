// Daily hours: hours correction, breaks, the four tiers, the day standard
// with the Friday/Saturday quota, and the day and report counters.
#include <gtest/gtest.h>

#include <vector>

#include "engine/daily_hours.h"
#include "engine/month_totals.h"
#include "engine/pairing.h"
#include "engine_fixture.h"
#include "store/report_catalogue.h"

namespace dz {
namespace {

using test::HM;

// Shares the engine fixture's month of April 2013 and adds two shortcuts. Day(d) is day d's
// record, and Result(d, s) is shift s's result on that day, where the tier, break and correction
// steps read and write the total.
class DailyHoursTest : public test::EngineFixture {
 protected:
  Tsug_yom& Day(int d) { return m->days.at(d); }
  TShiftResult& Result(int d, int s) { return Day(d).totzaot.at(s); }
};

// Each pair is (threshold hours, break minutes), and a threshold of 24 hours is never reached. Of
// the thresholds the total reaches, the highest one gives the break, and on equal thresholds the
// first pair listed wins. In the rounding case, 10.5 minutes is taken off as 10 (120 - 10 = 110),
// while breakTaken and the month's breakMinutes keep 10.5.
TEST_F(DailyHoursTest, BreakChoice) {
  struct Case {
    const char* name;
    std::array<BreakPair, 3> pairs;
    int total, after;
    float taken;
  };
  const std::vector<Case> cases = {
      {"6:00 takes the 6-hour break", {{{4, 15}, {6, 30}, {24, 0}}}, HM(6, 0), HM(5, 30), 30},
      {"3:59 reaches no threshold", {{{4, 15}, {6, 30}, {24, 0}}}, HM(3, 59), HM(3, 59), 0},
      {"4:30 takes the 4-hour break", {{{6, 30}, {4, 15}, {24, 0}}}, HM(4, 30), HM(4, 15), 15},
      {"a break longer than the total leaves nothing", {{{0.25f, 30}, {24, 0}, {24, 0}}}, 20, 0, 0},
      {"equal thresholds: the first wins", {{{6, 30}, {6, 45}, {24, 0}}}, HM(7, 0), HM(6, 30), 30},
      {"break minutes round to even", {{{1, 10.5f}, {24, 0}, {24, 0}}}, HM(2, 0), HM(2, 0) - 10, 10.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh model and context, so one case's results cannot carry into the
    // next.
    Make("01/04/13", "30/04/13");
    // Shift 1's break rule is set directly on day 2, so DeductBreaks runs without any agreement
    // row being loaded.
    Day(2).hafsakot.at(1) = TBreakRule{true, c.pairs};
    Result(2, 1).total = c.total;
    DeductBreaks(*ctx, 2);
    EXPECT_EQ(Result(2, 1).total, c.after);
    EXPECT_FLOAT_EQ(Result(2, 1).breakTaken, c.taken);
    EXPECT_FLOAT_EQ(m->breakMinutes.at(2), c.taken);
  }
}

// The default pair deducts 30 minutes from 6:00 of work, so day 2 shows 5:30. Day 3 (3:00) reaches
// no threshold and shows "-", so the month total holds day 2's 30 minutes alone.
TEST_F(DailyHoursTest, BreakShowsOnTheDayAndInTheMonth) {
  PlainDaily();
  S8(ag::kWorkdayBreak1, 1);  // workday shift 1 break: 30 minutes from 6 hours (default pair)
  Pair(2, 1, "08:00", "14:00");
  Pair(3, 1, "08:00", "11:00");
  ComputeMonth(*ctx);
  EXPECT_EQ(m->breakText.at(2), "00:30");
  EXPECT_EQ(Day(2).sach_yom, HM(5, 30));
  EXPECT_EQ(m->breakText.at(3), "-");
  EXPECT_FLOAT_EQ(m->breakTotal, 30);
  // The no-break day option is honoured by a second ComputeMonth over the same punches, and day 2
  // is back to its full 6:00.
  m->options.at(2) = dayopt::kNoBreak;
  ComputeMonth(*ctx);
  EXPECT_EQ(Day(2).sach_yom, HM(6, 0));
}

TEST_F(DailyHoursTest, HoursCorrectionWindow) {
  struct Case {
    int code;
    int total, expected;
  };
  // The switch byte comes first, then each window's start, end and replacement time. The main
  // table's window 1 maps totals from 8:50 to 9:10 onto 9:00.
  M8(ag::kCorrectionTable, 1);
  MTime(ag::kCorrectionTable + 1, 8, 50), MTime(ag::kCorrectionTable + 3, 9, 10),
      MTime(ag::kCorrectionTable + 5, 9, 0);  // main table, window 1
  DTime(ag::kHolidayEveCorrection, 5, 50), DTime(ag::kHolidayEveCorrection + 4, 6, 10),
      DTime(ag::kHolidayEveCorrection + 8, 6, 0);  // holiday eve, window 1
  DTime(ag::kCholHamoedCorrection + 6, 4, 0), DTime(ag::kCholHamoedCorrection + 8, 4, 20),
      DTime(ag::kCholHamoedCorrection + 10, 4, 5);  // chol hamoed, window 2
  // Code 0 uses the main table and code 7 the holiday-eve table; code 7 leaves 9:05 alone. Code 9
  // uses the chol hamoed table's window 2 (4:00-4:20 becomes 4:05), and code 3 changes nothing.
  // Both ends of a window count as inside it: 8:50 becomes 9:00, while 9:11 stays.
  const std::vector<Case> cases = {
      {0, HM(9, 5), HM(9, 0)},  {0, HM(8, 50), HM(9, 0)}, {0, HM(9, 11), HM(9, 11)},
      {7, HM(6, 5), HM(6, 0)},  {7, HM(9, 5), HM(9, 5)},  {9, HM(4, 10), HM(4, 5)},
      {3, HM(9, 5), HM(9, 5)},
  };
  for (const auto& c : cases) {
    // The cases share one model and context, so the total is set again before each call;
    // CorrectHours rewrites it in place.
    Result(2, 1).total = c.total;
    CorrectHours(*ctx, 2, c.code);
    EXPECT_EQ(Result(2, 1).total, c.expected) << "code " << c.code << " total " << c.total;
  }
  // A byte out of range reads as 0: a window from 30:00 starts at 00:00.
  MTime(ag::kCorrectionTable + 1, 30, 0);
  // With the start read as 00:00, window 1 covers 00:00-09:10, and 0:30 is moved to 9:00.
  Result(2, 1).total = HM(0, 30);
  CorrectHours(*ctx, 2, 0);
  EXPECT_EQ(Result(2, 1).total, HM(9, 0));
  // The table switched off changes nothing.
  M8(ag::kCorrectionTable, 0);
  Result(2, 1).total = HM(9, 5);
  CorrectHours(*ctx, 2, 0);
  EXPECT_EQ(Result(2, 1).total, HM(9, 5));
}

// Limit 8:00 and tier widths of 2:00 and 2:00 split 13:30 into 8:00, 2:00, 2:00 and the remaining
// 1:30. A total above 48:00 (2881 is 48*60+1) or below zero leaves every tier at zero, sets the
// error flag and marks the day faulty.
TEST_F(DailyHoursTest, TierSplit) {
  struct Case {
    const char* name;
    int total;
    uint8_t options;
    std::array<int, 4> tiers;
    bool error;
  };
  const std::vector<Case> cases = {
      {"13:30", HM(13, 30), 0, {HM(8, 0), HM(2, 0), HM(2, 0), HM(1, 30)}, false},
      {"13:30 at 100 % only", HM(13, 30), dayopt::kOnly100, {HM(13, 30), 0, 0, 0}, false},
      {"within the limit", HM(8, 0), 0, {HM(8, 0), 0, 0, 0}, false},
      {"into tier 2", HM(9, 0), 0, {HM(8, 0), HM(1, 0), 0, 0}, false},
      {"into tier 3", HM(11, 0), 0, {HM(8, 0), HM(2, 0), HM(1, 0), 0}, false},
      {"exactly tier 3 full", HM(12, 0), 0, {HM(8, 0), HM(2, 0), HM(2, 0), 0}, false},
      {"above 48 hours", 2881, 0, {0, 0, 0, 0}, true},
      {"negative", -960, 0, {0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make("01/04/13", "30/04/13");
    PlainDaily();
    TShiftDef& def = Day(2).mishmarot.at(1);
    def.limit = {8, 0};
    def.tier2Hours = 2;
    def.tier3Hours = 2;
    // 3 is Tuesday here, because Sunday counts as 1 (02/04/13 is a Tuesday).
    Day(2).yom_bashavua = 3;
    m->options.at(2) = c.options;
    Result(2, 1).total = c.total;
    bool error = false;
    SplitTiers(*ctx, 2, false, 0, error);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(Result(2, 1).tiers.at(t), c.tiers[size_t(t - 1)]) << "tier " << t;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(m->dayError.at(2), c.error ? kFaultyDay : kNoError);
    if (!c.error) {
      // dayOvertimeTiers holds tier t at index t-2, so index 2 is tier 4.
      EXPECT_EQ(m->dayOvertimeTiers.at(2).at(2), c.tiers[3]);
    }
  }
}

// In monthly overtime mode a day of kind 0 is not split: its 11:00 stays whole in tier 1. Fridays
// count as kind 0 until kSeparateFriday moves them to kind 1. The Friday row then splits 11:00
// into 6:00, 2:00 and the remaining 3:00 of the 4:00 third tier.
TEST_F(DailyHoursTest, MonthlyModeSplitsOnlyDaysOfTheirOwnKind) {
  M8(ag::kOvertimeMode, 1);
  D8(ag::kWorkWeek, 0x1F);
  MTime(ag::kFridayTier, 6, 0);  // Friday limit 6:00 (widths 2:00 and 4:00 by default)
  Pair(2, 1, "07:00", "18:00");  // Tuesday, 11:00
  Pair(5, 1, "07:00", "18:00");  // Friday, 11:00
  ComputeMonth(*ctx);
  EXPECT_EQ(Result(2, 1).tiers.at(1), HM(11, 0));
  EXPECT_EQ(Day(5).sug_yom_hishuv, 0);
  EXPECT_EQ(Result(5, 1).tiers.at(1), HM(11, 0));

  D8(ag::kSeparateFriday, 1);  // Fridays by their own day kind
  ComputeMonth(*ctx);
  EXPECT_EQ(Day(5).sug_yom_hishuv, 1);
  EXPECT_EQ(Result(5, 1).tiers.at(1), HM(6, 0));
  EXPECT_EQ(Result(5, 1).tiers.at(2), HM(2, 0));
  EXPECT_EQ(Result(5, 1).tiers.at(3), HM(3, 0));
  EXPECT_EQ(Result(2, 1).tiers.at(1), HM(11, 0));
}

// An hours report at 125 % makes the day kind 1, and the 3:00 pair lands in tier 2 with tier 1
// left empty. reportDays and reportMinutes are indexed by report code, here 34.
TEST_F(DailyHoursTest, HoursReportPutsTheDayInItsTier) {
  PlainDaily();
  Report(2, rc::kHours125);  // hours at 125 %
  Pair(2, 2, "08:00", "11:00");
  ComputeMonth(*ctx);
  EXPECT_EQ(Day(2).sug_yom_hishuv, 1);
  EXPECT_EQ(Result(2, 1).tiers.at(2), HM(3, 0));
  EXPECT_EQ(Result(2, 1).tiers.at(1), 0);
  EXPECT_EQ(m->dayOvertimeTiers.at(2).at(0), HM(3, 0));
  EXPECT_EQ(m->dayOvertime.at(2), HM(3, 0));
  EXPECT_EQ(m->summary.reportDays.at(34), 1.0f);
  EXPECT_EQ(m->summary.reportMinutes.at(34), HM(3, 0));
}

// Standards 2 and 3 are zeroed so the day's standard is shift 1's 8:24 alone. Half vacation halves
// it to 4:12 and sickness drops it to zero. Half vacation adds 0.5 to the vacation counter at
// index 3.
TEST_F(DailyHoursTest, HalfVacationHalvesTheStandard) {
  PlainDaily();
  STime(ag::kWorkdayStandard, 8, 24);
  STime(ag::kWorkdayStandard2, 0, 0);
  STime(ag::kWorkdayStandard3, 0, 0);
  Report(2, rc::kHalfVacation);
  Report(3, rc::kSickness);
  ComputeMonth(*ctx);
  EXPECT_EQ(Day(2).teken_yom, HM(4, 12));
  EXPECT_EQ(Day(3).teken_yom, 0);  // sickness
  EXPECT_EQ(Day(4).teken_yom, HM(8, 24));
  EXPECT_EQ(m->summary.reportDays.at(3), 0.5f);
  EXPECT_EQ(m->summary.reportDays.at(1), 1.0f);
}

TEST_F(DailyHoursTest, ReportPropertiesFromTheAgreement) {
  PlainDaily();
  M8(ag::kReportProperties, 1);
  // Each report code has a row of kReportPropertiesSize bytes in X, starting at code-1 rows in.
  const size_t vacation = Agreement::kReportPropertiesSize * size_t(rc::kVacation - 1);
  WriteU8(A().X.span(), vacation + 0, 1);  // code 3 cancels the standard
  WriteU8(A().X.span(), vacation + 8, 1);  // and counts as a day present
  Report(2, rc::kVacation);
  ComputeMonth(*ctx);
  EXPECT_EQ(Day(2).teken_yom, 0);
  EXPECT_EQ(m->summary.daysPresent, 1);
  EXPECT_EQ(m->summary.daysWorkedOrReported, 1);
}

// With a Friday standard but no quota, an unworked Friday is free: it has no standard and no
// balance, and its balance text stays empty.
TEST_F(DailyHoursTest, UnworkedFridayWithoutQuotaIsFree) {
  PlainDaily();
  STime(ag::kFridayStandard, 6, 0);
  ComputeMonth(*ctx);
  EXPECT_EQ(Day(5).teken_yom, 0);
  EXPECT_TRUE(Day(5).yom_hofshi);
  EXPECT_EQ(Day(5).hefresh_yom, 0);
  EXPECT_EQ(m->balanceText.at(5), "");
}

// With a quota of 2, the worked Friday 5 counts as one, so the first unworked Friday (12) is
// required and shows a 6:00 deficit with a trailing minus sign. Fridays 19 and 26 stay free.
TEST_F(DailyHoursTest, FridaysQuota) {
  PlainDaily();
  STime(ag::kFridayStandard, 6, 0);
  M8(ag::kFridayQuota, 2);
  M8(ag::kFridayQuotaOn, 1);
  Pair(5, 1, "08:00", "14:00");  // the first Friday worked; 12, 19, 26 not
  ComputeMonth(*ctx);
  EXPECT_FALSE(Day(12).yom_hofshi);
  EXPECT_EQ(Day(12).hefresh_yom, -HM(6, 0));
  EXPECT_EQ(m->balanceText.at(12), "06:00-");
  for (int d : {19, 26}) {
    SCOPED_TRACE(d);
    EXPECT_TRUE(Day(d).yom_hofshi);
    EXPECT_EQ(Day(d).teken_yom, 0);
    EXPECT_EQ(Day(d).hefresh_yom, 0);
  }
  EXPECT_EQ(m->fridaysWorked, 1);
  EXPECT_EQ(m->fridaysInPeriod, 4);
  EXPECT_EQ(m->firstFridayWorked, 1);
}

TEST_F(DailyHoursTest, NoStandardBeforeTheStartOfWork) {
  // "100413" is 10/04/13. Make runs after RefreshEmployment so the new context sees the start
  // date. Day 10 then gets the default 9:00 standard.
  SettingsWriter(settings).Worker(1).Start("100413");
  settings.RefreshEmployment();
  Make("01/04/13", "30/04/13");
  PlainDaily();
  ComputeMonth(*ctx);
  for (int d = 1; d <= 9; ++d) EXPECT_EQ(Day(d).teken_yom, 0) << d;
  EXPECT_EQ(Day(10).teken_yom, HM(9, 0));
}

// A fixed standard day option takes its text as the standard, even on a sickness day. A text above
// 24:00 is ignored, and the day falls back to the default 9:00.
TEST_F(DailyHoursTest, FixedStandardText) {
  PlainDaily();
  m->options.at(2) = dayopt::kFixedStandard;
  m->fixedStandard.at(2) = "05:30";
  Report(3, rc::kSickness);
  m->options.at(3) = dayopt::kFixedStandard;
  m->fixedStandard.at(3) = "04:00";
  m->options.at(4) = dayopt::kFixedStandard;
  m->fixedStandard.at(4) = "25:00";  // above 24:00: ignored
  ComputeMonth(*ctx);
  EXPECT_EQ(Day(2).teken_yom, HM(5, 30));
  EXPECT_EQ(Day(3).teken_yom, HM(4, 0));  // wins over the sickness rule
  EXPECT_EQ(Day(4).teken_yom, HM(9, 0));
}

// daysWorkedOrReported counts the three report days plus worked day 8. Day 9 has an entry without
// an exit, so it is not counted. The two half reports each add 0.5: vacation gets 1 + 0.5,
// sickness gets 0.5.
TEST_F(DailyHoursTest, DayAndReportCounters) {
  PlainDaily();
  Report(2, rc::kVacation);
  Report(3, rc::kHalfVacation);
  Report(4, rc::kHalfSickness);
  Pair(8, 1, "08:00", "16:00");
  Punch(9, 1, 'B', "08:00");  // faulty: no exit
  ComputeMonth(*ctx);
  const TCalculatedSummaryTime& s = m->summary;
  EXPECT_FLOAT_EQ(s.reportDays.at(3), 1.5f);
  EXPECT_FLOAT_EQ(s.reportDays.at(1), 0.5f);
  EXPECT_EQ(s.daysWorkedOrReported, 4);
  EXPECT_EQ(s.daysPresent, 1);
  EXPECT_EQ(s.presenceDays, 1);
  EXPECT_EQ(s.presenceMinutes, HM(8, 0));
  EXPECT_EQ(s.worked, HM(8, 0));
}

// 10:00 against a 9:00 standard gives a 1:00 surplus. The balance is always computed, but its text
// appears only once kShowSurplus is set, with the sign after the time.
TEST_F(DailyHoursTest, SurplusTextOnlyWhenAsked) {
  PlainDaily();
  Pair(2, 1, "07:00", "17:00");  // 10:00 against 9:00
  ComputeMonth(*ctx);
  EXPECT_EQ(Day(2).hefresh_yom, HM(1, 0));
  EXPECT_EQ(m->balanceText.at(2), "");
  M8(ag::kShowSurplus, 1);
  ComputeMonth(*ctx);
  EXPECT_EQ(m->balanceText.at(2), "01:00+");
}

}  // namespace
}  // namespace dz
