// Wage figures by wage mode, money texts and the summary line.
#include <gtest/gtest.h>

#include <vector>

#include "engine/pairing.h"
#include "engine/wage.h"
#include "engine_fixture.h"

namespace dz {
namespace {

using test::HM;

// Worker() writes worker 1's settings. S() is the month summary the wage is computed from, and W()
// is the result that ComputeWage writes.
class WageTest : public test::EngineFixture {
 protected:
  WorkerWriter Worker() { return SettingsWriter(settings).Worker(1); }
  TCalculatedSummaryTime& S() { return m->summary; }
  TWageResult& W() { return m->wage; }
};

TEST_F(WageTest, HourlyMode) {
  Worker().HourlyWage(Money(40)).WageMode(wagemode::kHourly);
  // tiers[1] holds the tier-1 minutes and tiers[2] the tier-2 minutes, which are paid at 125 %.
  S().tiers = {0, HM(180, 0), HM(10, 0), 0, 0};
  EXPECT_TRUE(ComputeWage(*ctx));
  EXPECT_EQ(W().wage, Money(7700));  // (180 + 10 x 1.25) x 40
  EXPECT_TRUE(W().hourlyApplies);
  EXPECT_FALSE(W().dailyApplies);
  EXPECT_EQ(W().shownRate, Money(40));
  EXPECT_EQ(W().total, Money(7700));
}

TEST_F(WageTest, DailyMode) {
  Worker().DailyWage(Money(300)).WageMode(wagemode::kDaily);
  // 21 days present at 300 a day give 6300.
  S().daysPresent = 21;
  EXPECT_TRUE(ComputeWage(*ctx));
  EXPECT_EQ(W().wage, Money(6300));
  EXPECT_EQ(W().shownRate, Money(300));
  EXPECT_TRUE(W().dailyApplies);
}

TEST_F(WageTest, GlobalModeWithoutHours) {
  Worker().DailyWage(Money(10000)).WageMode(wagemode::kGlobal);
  // With no hours, no bonus and no usable rate, the call returns false. A bonus alone makes it
  // true, with the total equal to the bonus. Once tier 1 has hours, the global amount, taken from
  // the daily wage field, becomes the wage.
  EXPECT_FALSE(ComputeWage(*ctx));
  EXPECT_EQ(W().wage, 0);
  S().bonus = Money(500);
  EXPECT_TRUE(ComputeWage(*ctx));
  EXPECT_EQ(W().total, Money(500));
  S().tiers[1] = HM(100, 0);
  EXPECT_TRUE(ComputeWage(*ctx));
  EXPECT_EQ(W().wage, Money(10000));
  EXPECT_TRUE(IsGlobalWageMode(*ctx));
}

TEST_F(WageTest, NoRatesNoWage) {
  // With no rate set, the call returns false and pays nothing, even with hours and a bonus.
  Worker().WageMode(wagemode::kHourly);
  S().tiers[1] = HM(100, 0);
  S().bonus = Money(500);
  EXPECT_FALSE(ComputeWage(*ctx));
  EXPECT_EQ(W().wage, 0);
}

TEST_F(WageTest, DerivedHourlyRateAndDeficitDeduction) {
  // The hourly rate is derived as the monthly amount over the standard: 9000 / 180 h = 50. The
  // 10-hour deficit then costs 10 x 50 = 500.
  Worker().DailyWage(Money(9000)).WageMode(wagemode::kMonthlyPlusOvertime);
  m->monthlyStandard = HM(180, 0);
  S().balance = -HM(10, 0);
  S().tiers = {0, HM(170, 0), HM(2, 0), 0, 0};
  EXPECT_TRUE(ComputeWage(*ctx));
  EXPECT_EQ(W().hourlyRate, Money(50));
  EXPECT_EQ(W().deficitDeduction, Money(-500));
  // 9000 - 500 + 50 x 2 x 1.25
  EXPECT_EQ(W().wage, Money(8625));

  m->dayError.at(3) = 2;  // uncertain month: no deduction
  EXPECT_TRUE(ComputeWage(*ctx));
  EXPECT_EQ(W().deficitDeduction, 0);
  // Without the deduction, the wage is 9000 plus the 125 of overtime.
  EXPECT_EQ(W().wage, Money(9125));
}

TEST_F(WageTest, ModeTable) {
  struct Case {
    const char* name;
    int mode;
    int overtime;  // tier-2 minutes at 125 %
    int64_t wage;
    bool hourly, daily;
    int64_t shown;
  };
  // Hourly 40, daily 300, 10 days present, tier 1 80:00, deficit 2:00.
  const std::vector<Case> cases = {
      {"daily plus overtime, none", wagemode::kDailyPlusOvertime, 0, Money(3000), false, true, Money(300)},
      {"daily plus overtime", wagemode::kDailyPlusOvertime, 120, Money(3100), true, true, Money(40)},
      {"global with deduction", wagemode::kGlobalWithDeduction, 0, Money(300 - 80), true, false, Money(40)},
      {"not a wage mode", 77, 0, 0, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Worker().HourlyWage(Money(40)).DailyWage(Money(300)).WageMode(c.mode);
    S().tiers = {0, HM(80, 0), c.overtime, 0, 0};
    S().daysPresent = 10;
    S().balance = -HM(2, 0);
    // Every case reuses the same result, so the unknown mode 77 checks that the wage, the flags
    // and the shown rate are set to 0 rather than left from the case before. Global with deduction
    // pays 300 less 2:00 x 40 = 80. An overtime of 120 minutes adds 40 x 2 x 1.25 = 100.
    ComputeWage(*ctx);
    EXPECT_EQ(W().wage, c.wage);
    EXPECT_EQ(W().hourlyApplies, c.hourly);
    EXPECT_EQ(W().dailyApplies, c.daily);
    EXPECT_EQ(W().shownRate, c.shown);
  }
}

TEST_F(WageTest, LimitsAndTravel) {
  Worker().HourlyWage(Money(4000)).WageMode(wagemode::kHourly).Travel(Money(12.5));
  S().tiers = {0, HM(180, 0), 0, 0, 0};
  S().presenceDays = 4;
  S().bonus = Money(200000);
  ComputeWage(*ctx);
  // 180 h x 4000 would be 720000, but the wage and the bonus are each capped at 99999. Travel is
  // 12.5 for each of the 4 presence days.
  EXPECT_EQ(W().wage, Money(99999));
  EXPECT_EQ(W().bonus, Money(99999));
  EXPECT_EQ(W().travel, Money(50));
  Worker().TravelMonthly(true);
  S().bonus = Money(-200000);
  ComputeWage(*ctx);
  // Monthly travel is paid once, and a negative bonus comes out as 0.
  EXPECT_EQ(W().travel, Money(12.5));
  EXPECT_EQ(W().bonus, 0);

  // An hourly rate above 5000 counts as 0; so does a tier 1 beyond 1000 hours.
  Worker().HourlyWage(Money(6000));
  EXPECT_FALSE(ComputeWage(*ctx));
  EXPECT_EQ(W().wage, 0);
  S().tiers[1] = 60001;
  Worker().HourlyWage(Money(40));
  ComputeWage(*ctx);
  // 60001 minutes is just over 1000 hours, and ComputeWage writes the 0 back into the summary's
  // tier.
  EXPECT_EQ(S().tiers[1], 0);
}

TEST(FormatMoney, Table) {
  struct Case {
    int64_t raw;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, "₪ 0.00"},
      {Money(1234.5), "₪ 1,234.50"},
      {Money(-1234.5), "₪-1,234.50"},
      {Money(123456789), "₪ 123,456,789.00"},
      {Money(999.995), "₪ 1,000.00"},
      {Money(0.004), "₪ 0.00"},
      {Money(-0.004), "₪ 0.00"},
      {Money(100), "₪ 100.00"},
  };
  // The minus takes the place of the space after the currency sign, thousands are grouped with
  // commas, and cents are rounded. So 999.995 gives 1,000.00, and -0.004 rounds to 0 with no
  // minus.
  for (const auto& c : cases) EXPECT_EQ(FormatMoney(c.raw), c.text) << c.raw;
  // The currency sign is three bytes in UTF-8, so the first four bytes are the sign and the minus.
  // The most negative value must still format.
  EXPECT_EQ(FormatMoney(INT64_MIN).substr(0, 4), "₪-");
}

TEST_F(WageTest, SummaryLine) {
  Worker().HourlyWage(Money(40)).WageMode(wagemode::kHourly).Travel(Money(10)).PayrollNumber(4711).IdNumber(123);
  PlainDaily();
  S().tiers = {0, HM(180, 0), HM(10, 0), HM(2, 0), 0};
  S().overtime = HM(12, 0);
  S().totalText = "192:00";
  S().daysPresent = 20;
  S().presenceDays = 20;
  S().reportDays.at(3) = 1.5f;
  S().reportDays.at(8) = 2.0f;
  S().standardDays = 21;
  m->monthlyStandard = HM(186, 0);
  m->deficitAfterOffset = -HM(3, 0);
  ComputeWage(*ctx);
  TMesakemStruc line;
  FillSummaryLine(*ctx, line);
  const auto& t = line.texts;
  EXPECT_EQ(t[0], "דנה");
  EXPECT_EQ(t[1], "180:00");
  EXPECT_EQ(t[2], "12:00");
  EXPECT_EQ(t[3], "10:00");
  EXPECT_EQ(t[4], "02:00");
  EXPECT_EQ(t[6], "192:00");
  EXPECT_EQ(t[7], "20");
  EXPECT_EQ(t[8], "1.5");
  EXPECT_EQ(t[9], "0.0");
  EXPECT_EQ(t[10], "2");
  // A negative balance is shown with its minus after the time.
  EXPECT_EQ(t[12], "03:00-");
  EXPECT_EQ(t[13], "186:00");
  EXPECT_EQ(t[14], "21");
  // Travel is 10 for each of the 20 presence days.
  EXPECT_EQ(t[15], "₪ 200.00");
  EXPECT_EQ(t[18], "4711");
  EXPECT_EQ(t[19], "123");
  EXPECT_EQ(t[20], "125%");
  EXPECT_EQ(t[21], "150%");
  EXPECT_EQ(t[22], "200%");

  m->dayError.at(4) = 1;  // uncertain: every total but travel gets "?"
  FillSummaryLine(*ctx, line);
  EXPECT_EQ(t[1], "180:00?");
  EXPECT_EQ(t[8], "1.5?");
  EXPECT_EQ(t[15], "₪ 200.00");
  EXPECT_EQ(t[16].back(), '?');
  EXPECT_EQ(t[17].back(), '?');
  EXPECT_EQ(t[18], "4711");
}

}  // namespace
}  // namespace dz
