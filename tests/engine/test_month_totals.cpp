// Month totals: the offset of overtime against a deficit in its three modes,
// the monthly-overtime tiers, the monthly standard, and what ComputeMonth
// leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "engine/month_totals.h"
#include "engine/pairing.h"
#include "engine_fixture.h"

namespace dz {
namespace {

using test::HM;

// Fixture for the month totals; every test works on the summary of the fixture's month `m`, which
// `S()` returns by reference so writes land in the month itself.
class MonthTotalsTest : public test::EngineFixture {
 protected:
  TCalculatedSummaryTime& S() { return m->summary; }
  // Slot 0 of `tiers` is zeroed and unused. Overtime is the sum of tiers 2..4 only, with tier 1
  // left out, the same sum the tests expect `OffsetDeficit` to restore.
  void Tiers(int t1, int t2, int t3, int t4) {
    S().tiers = {0, t1, t2, t3, t4};
    S().overtime = t2 + t3 + t4;
  }
};

// One row of the offset table; every row starts from tiers 150:00, 10:00, 4:00, 1:00 and a deficit
// of -3:00.
struct OffsetCase {
  const char* name;
  int mode;
  std::array<int, 4> expected;  // tiers 1..4 after the offset
  int after;                    // deficit after offset
};

// Mode 0 takes the three hours from the top (1:00 from tier 4, 2:00 from tier 3) into tier 1 and
// clears the deficit. Mode 1 leaves tier 1 alone, so tier 2 ends at 13:00 and the deficit stays
// -3:00.
TEST_F(MonthTotalsTest, OffsetModes) {
  const std::vector<OffsetCase> cases = {
      {"mode 0 takes from the top into tier 1", 0, {HM(153, 0), HM(10, 0), HM(2, 0), 0}, 0},
      {"mode 1 steps each tier down one level", 1, {HM(150, 0), HM(13, 0), HM(2, 0), 0}, -HM(3, 0)},
      {"mode 2 moves nothing", 2, {HM(150, 0), HM(10, 0), HM(4, 0), HM(1, 0)}, -HM(3, 0)},
      {"mode 7 reads as mode 0", 7, {HM(153, 0), HM(10, 0), HM(2, 0), 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlainDaily();
    // Both the enable flag and the mode are set on every pass, so each row sees only its own mode.
    M8(ag::kOffsetEnabled, 1);
    M8(ag::kOffsetMode, uint8_t(c.mode));
    Tiers(HM(150, 0), HM(10, 0), HM(4, 0), HM(1, 0));
    S().deficitBeforeOffset = -HM(3, 0);
    OffsetDeficit(*ctx, S());
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(S().tiers[t], c.expected[size_t(t - 1)]) << "tier " << t;
    EXPECT_EQ(m->deficitAfterOffset, c.after);
    // Overtime must be recomputed from the shifted tiers, not kept from `Tiers()`.
    EXPECT_EQ(S().overtime, c.expected[1] + c.expected[2] + c.expected[3]);
  }
}

// Tiers 3 and 4 are empty, so mode 1 moves only tier 2's 1:00 into tier 1 (150:00 becomes 151:00).
// The deficit shrinks by exactly what reached tier 1: -3:00 becomes -2:00.
TEST_F(MonthTotalsTest, OffsetMode1CascadesPastEmptyTiers) {
  PlainDaily();
  M8(ag::kOffsetEnabled, 1);
  M8(ag::kOffsetMode, 1);
  Tiers(HM(150, 0), HM(1, 0), 0, 0);
  S().deficitBeforeOffset = -HM(3, 0);
  OffsetDeficit(*ctx, S());
  EXPECT_EQ(S().tiers[2], 0);
  EXPECT_EQ(S().tiers[1], HM(151, 0));
  EXPECT_EQ(m->deficitAfterOffset, -HM(2, 0));
}

// Two ways to leave the tiers alone. The first has the offset switched off. The second has a
// positive balance of +1:00. Either way the deficit is copied unchanged into `deficitAfterOffset`.
TEST_F(MonthTotalsTest, OffsetOffOrNoDeficit) {
  PlainDaily();
  Tiers(HM(150, 0), HM(10, 0), 0, 0);
  S().deficitBeforeOffset = -HM(3, 0);
  OffsetDeficit(*ctx, S());  // offset not enabled
  EXPECT_EQ(S().tiers[1], HM(150, 0));
  EXPECT_EQ(m->deficitAfterOffset, -HM(3, 0));

  M8(ag::kOffsetEnabled, 1);
  S().deficitBeforeOffset = HM(1, 0);
  OffsetDeficit(*ctx, S());
  EXPECT_EQ(S().tiers[2], HM(10, 0));
  EXPECT_EQ(m->deficitAfterOffset, HM(1, 0));
}

// A tier 2 paid at 100 % is folded into tier 1 (150:00 + 10:00 = 160:00), and its 10:00 is
// credited against the deficit, -3:00 + 10:00 = +7:00. Only tier 3's 4:00 is left as overtime.
TEST_F(MonthTotalsTest, HundredPercentTierJoinsTier1) {
  PlainDaily();
  M8(ag::kOffsetEnabled, 1);
  MF(ag::kPct2, 100.0f);
  Tiers(HM(150, 0), HM(10, 0), HM(4, 0), 0);
  S().deficitBeforeOffset = -HM(3, 0);
  OffsetDeficit(*ctx, S());
  EXPECT_EQ(S().tiers[1], HM(160, 0));
  EXPECT_EQ(S().tiers[2], 0);
  EXPECT_EQ(S().tiers[3], HM(4, 0));
  EXPECT_EQ(m->deficitAfterOffset, HM(7, 0));
  EXPECT_EQ(S().overtime, HM(4, 0));
}

// Monthly overtime mode splits the month's counted hours against the monthly hours rather than day
// by day. Of 190:00, the first 182:00 go to tier 1, then 2:00 to tier 2 and 2:00 to tier 3, and
// the remaining 4:00 to tier 4.
TEST_F(MonthTotalsTest, MonthlyOvertimeTiers) {
  M8(ag::kOvertimeMode, 1);
  D8(ag::kWorkWeek, 0x1F);
  WriteU16(A().M.span(), ag::kMonthlyHours, 182);
  M8(ag::kMonthlyHundredths, 0);
  WriteU16(A().S.span(), ag::kMonthlyTier2Hours, 2);
  WriteU16(A().S.span(), ag::kMonthlyTier3Hours, 2);
  // 190:00 counted: nineteen ordinary days of 10:00.
  for (int d = 1; d <= 19; ++d) m->days.at(d).totzaot.at(1).total = HM(10, 0);
  SumTiersMonthly(*ctx, S());
  EXPECT_EQ(S().counted, HM(190, 0));
  EXPECT_EQ(S().tiers[1], HM(182, 0));
  EXPECT_EQ(S().tiers[2], HM(2, 0));
  EXPECT_EQ(S().tiers[3], HM(2, 0));
  EXPECT_EQ(S().tiers[4], HM(4, 0));
  EXPECT_EQ(S().overtime, HM(8, 0));
  EXPECT_EQ(m->monthlyStandard, HM(182, 0));
  EXPECT_EQ(S().monthlyStandard, HM(182, 0));
}

// `MonthlyHours` returns minutes: hours × 60 plus hundredths × 60 / 100, truncated.
TEST_F(MonthTotalsTest, MonthlyHoursWithHundredths) {
  struct Case {
    uint16_t hours;
    uint8_t hundredths;
    int expected;
  };
  // 182.50 gives 10920 + 30 = 10950. 186.99 gives 11160 + 59 = 11219. 186 with 100 hundredths adds
  // nothing, leaving 11160.
  const std::vector<Case> cases = {{182, 50, 10950}, {182, 0, 10920}, {186, 100, 11160}, {186, 99, 11219}};
  for (const auto& c : cases) {
    WriteU16(A().M.span(), ag::kMonthlyHours, c.hours);
    M8(ag::kMonthlyHundredths, c.hundredths);
    EXPECT_EQ(MonthlyHours(A()), c.expected) << c.hours << "." << int(c.hundredths);
  }
}

// Whole-month run in daily mode. The monthly standard is the count of workdays times the daily
// standard, here 22 × 8:00 = 176:00. A balance of +22:00 is written with a trailing plus, and the
// total is 22 × 9:00 = 198:00.
TEST_F(MonthTotalsTest, DailyModeMonthByDays) {
  PlainDaily();
  // The second and third workday standards are zeroed so that only the 8:00 standard can apply.
  STime(ag::kWorkdayStandard2, 0, 0);
  STime(ag::kWorkdayStandard3, 0, 0);
  STime(ag::kWorkdayStandard, 8, 0);
  for (int d = 1; d <= 30; ++d) {
    const int wd = WeekdayOf(DateOf(d));
    if (wd <= 5) Pair(d, 1, "08:00", "17:00");  // 9:00 on every workday
  }
  MonthResult r = ComputeMonth(*ctx);
  ASSERT_TRUE(r.ok);
  // April 2013 has 22 workdays (Sunday..Thursday).
  EXPECT_EQ(S().worked, 22 * HM(9, 0));
  EXPECT_EQ(S().standardDays, 22);
  EXPECT_EQ(m->monthlyStandard, 22 * HM(8, 0));
  EXPECT_EQ(S().balance, 22 * HM(1, 0));
  EXPECT_FALSE(S().negative);
  EXPECT_EQ(S().balanceText, "22:00+");
  EXPECT_EQ(S().totalText, "198:00");
  EXPECT_EQ(S().counted, S().worked);
  // Daily limit 9:00: no overtime, and no deficit to offset.
  EXPECT_EQ(S().tiers[1], 22 * HM(9, 0));
  EXPECT_EQ(S().deficitBeforeOffset, 0);
  EXPECT_EQ(m->surplusSum, 22 * HM(1, 0));
}

// With the deficit taken against the monthly hours, one 8:00 day against a standard of 10:00
// leaves -2:00. That deficit sets `negative` and is written with a trailing minus.
TEST_F(MonthTotalsTest, DeficitAgainstTheMonthlyHours) {
  PlainDaily();
  D8(ag::kDailyDeficitAgainstMonth, 1);
  WriteU16(A().M.span(), ag::kMonthlyHours, 10);
  Pair(2, 1, "08:00", "16:00");
  MonthResult r = ComputeMonth(*ctx);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(m->monthlyStandard, HM(10, 0));
  EXPECT_EQ(S().deficitBeforeOffset, -HM(2, 0));
  EXPECT_TRUE(S().negative);
  EXPECT_EQ(S().balanceText, "02:00-");
}

// The standard becomes the hours worked (12:00), so the balance is zero. Folding overtime puts all
// twelve hours in tier 1 and leaves no overtime.
TEST_F(MonthTotalsTest, GlobalWorkerWithStandardOfHoursWorked) {
  PlainDaily();
  M8(ag::kGlobalWorker, 1);
  D8(ag::kGlobalStandardIsWorked, 1);
  D8(ag::kGlobalFoldOvertime, 1);
  Pair(2, 1, "06:00", "18:00");  // 12:00: 9:00 at 100 %, 3:00 overtime
  ComputeMonth(*ctx);
  EXPECT_EQ(S().balance, 0);
  EXPECT_EQ(S().tiers[1], HM(12, 0));
  EXPECT_EQ(S().overtime, 0);
  EXPECT_EQ(m->monthlyStandard, HM(12, 0));
}

// A 31-day range must compute and label its last day, index 31, as well.
TEST_F(MonthTotalsTest, ThirtyOneDaysAreComputed) {
  Make("01/03/13", "31/03/13");
  PlainDaily();
  Pair(31, 1, "08:00", "10:00");  // 31/03/13, a Sunday
  EXPECT_EQ(ctx->dayCount, 31);
  ComputeMonth(*ctx);
  EXPECT_EQ(S().worked, HM(2, 0));
  EXPECT_EQ(m->dayTotalText.at(31), "02:00");
}

// A missing entry makes the result not ok without marking it failed. The month total gets a
// trailing "?", and the faulty day shows "*****" with -9999 in its tier 1.
TEST_F(MonthTotalsTest, ErrorsMarkTheTotal) {
  PlainDaily();
  Pair(2, 1, "08:00", "12:00");
  Punch(3, 2, 'E', "12:00");  // missing entry
  MonthResult r = ComputeMonth(*ctx);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(S().totalText, "04:00?");
  EXPECT_EQ(m->dayError.at(3), kMissingEntry);
  EXPECT_EQ(m->dayTotalText.at(3), "*****");
  EXPECT_EQ(m->dayTier1.at(3), -9999);
}

// Both overtime modes are run. Only day 8's 2:00 may reach the worked time and the tier sum, so
// days 2 and 3 contribute nothing. The counted time is checked in mode 1 only.
TEST_F(MonthTotalsTest, FaultyDaysAddNothingToTheMonth) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Make("01/04/13", "30/04/13");
    PlainDaily();
    M8(ag::kOvertimeMode, uint8_t(mode));
    // Day 2 faulty at the pairing: an entry without exit, then a complete pair.
    Punch(2, 1, 'B', "07:00");
    Pair(2, 2, "08:00", "12:00");
    // Day 3 faulty at the tier split: a night pair without the after-midnight
    // option in shift 1, a day pair in shift 2.
    DTime(ag::kWorkdayWindow, 20, 0), DTime(ag::kWorkdayWindow + 2, 23, 59);
    STime(ag::kWorkdayShift2, 6, 0), STime(ag::kWorkdayShift2 + 2, 19, 59);
    Pair(3, 1, "22:00", "06:00", DateOf(4));
    Pair(3, 2, "08:00", "12:00");
    Pair(8, 1, "08:00", "10:00");
    MonthResult r = ComputeMonth(*ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(m->dayError.at(2), kMissingExit);
    EXPECT_EQ(m->dayError.at(3), kFaultyDay);
    EXPECT_EQ(S().worked, HM(2, 0));
    EXPECT_EQ(S().tiers[1] + S().tiers[2] + S().tiers[3] + S().tiers[4], HM(2, 0));
    if (mode == 1) {
      EXPECT_EQ(S().counted, HM(2, 0));
    }
  }
}

// `ComputeMonth` must not accumulate into, or change, the punches it reads. A second run has to
// reproduce the first run's worked time, tiers and text.
TEST_F(MonthTotalsTest, RepeatedCalculationsGiveTheSameResult) {
  PlainDaily();
  M8(ag::kSplitEnabled, 1);
  // The four split times are set as offsets 0, 2, 4 and 6 from the split base.
  STime(ag::kSplitWorkday, 6, 0), STime(ag::kSplitWorkday + 2, 14, 0), STime(ag::kSplitWorkday + 4, 14, 0),
      STime(ag::kSplitWorkday + 6, 22, 0);
  Pair(2, 1, "10:00", "18:00");
  Pair(3, 1, "08:00", "12:00");
  ComputeMonth(*ctx);
  const TCalculatedSummaryTime first = S();
  ComputeMonth(*ctx);
  EXPECT_EQ(S().worked, first.worked);
  EXPECT_EQ(S().tiers, first.tiers);
  EXPECT_EQ(S().totalText, first.totalText);
  // The 10:00-18:00 pair is split at 14:00 only while computing. Afterwards its exit is still in
  // slot 2 and slot 3 is empty again.
  EXPECT_EQ(Slot(2, 2).time, "18:00");  // the split did not outlive the calculation
  EXPECT_TRUE(Slot(2, 3).IsEmpty());
}

// The bonus field is kept across the summary reset that `ComputeMonth` performs, unlike the other
// summary fields.
TEST_F(MonthTotalsTest, BonusSurvivesTheSummaryReset) {
  S().bonus = 1234500;
  ComputeMonth(*ctx);
  EXPECT_EQ(S().bonus, 1234500);
}

// The caption is built from the agreement's percentages. With default settings, tier 1 reads 125 %
// and tier 3 reads 200 %.
TEST(TierCaption, UsesThePercentages) {
  Settings s;
  EXPECT_EQ(TierCaption(s.AgreementOf(1), 1), "נוספות 125%:");
  EXPECT_EQ(TierCaption(s.AgreementOf(1), 3), "נוספות 200%:");
}

}  // namespace
}  // namespace dz
