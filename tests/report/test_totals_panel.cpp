// The totals panel: money texts, the report-kind table and the absence
// table with its overflow, the wage-rate labels and the correction fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/wage.h"
#include "report/totals_panel.h"
#include "store/bytes.h"

namespace dz {
namespace {

// The money format of the wage labels.
TEST(FormatMoney, TwoDecimalsSymbolAndSign) {
  // The raw value is in ten-thousandths: 12345000 / 10000 = 1,234.50. Rounding goes half away from
  // zero, so 50 gives 0.01, 49 gives 0.00, and 9999999 rounds up to 1,000.00. A negative value
  // that rounds to zero loses its minus sign; otherwise the sign follows the symbol with no space.
  struct Case {
    int64_t raw;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "₪ 0.00"},
      {12345000, "₪ 1,234.50"},
      {-12345000, "₪-1,234.50"},
      {1234567890000, "₪ 123,456,789.00"},
      {9990000, "₪ 999.00"},
      {10000000, "₪ 1,000.00"},
      {49, "₪ 0.00"},
      {50, "₪ 0.01"},
      {-50, "₪-0.01"},
      {-49, "₪ 0.00"},
      {999, "₪ 0.10"},
      {9999999, "₪ 1,000.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.raw), c.text) << c.raw;
  // -9223372036854775808 / 10000 = -922,337,203,685,477.5808, which rounds to .58 without the
  // negation overflowing.
  EXPECT_EQ(FormatMoney(INT64_MIN), "₪-922,337,203,685,477.58");  // no overflow
}

// Sets the reportDays amount for each listed kind and leaves all others at their defaults.
TCalculatedSummaryTime SummaryWith(std::initializer_list<std::pair<int, float>> amounts) {
  TCalculatedSummaryTime s;
  for (auto [kind, amount] : amounts) s.reportDays[kind] = amount;
  return s;
}

// Kind 3's amount fills the first row. The first two rows are always present, even at zero, with
// one decimal, and the table never has fewer than five rows.
TEST(AbsenceTable, VacationAndSicknessAlwaysOnTop) {
  TCalculatedSummaryTime s = SummaryWith({{3, 2.5f}});
  ReportKindTable kinds;
  AccumulateReportKinds(kinds, s);
  AbsenceTable t = FillAbsenceTable(kinds, s);
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(t.rows[0][0], "חופש");
  EXPECT_EQ(t.rows[0][1], "2.5");
  EXPECT_EQ(t.rows[1][0], "מחלה");
  EXPECT_EQ(t.rows[1][1], "0.0");
  for (size_t r = 2; r < 5; ++r) EXPECT_EQ(t.rows[r], (std::array<std::string, 2>{}));
  EXPECT_FALSE(t.scrollBar);
}

// Kinds below the first two rows are truncated: 1.9 shows "1" and 0.5 shows "0". They are listed
// in kind order.
TEST(AbsenceTable, AmountsAreTruncated) {
  TCalculatedSummaryTime s = SummaryWith({{5, 1.9f}, {14, 0.5f}});
  ReportKindTable kinds;
  AccumulateReportKinds(kinds, s);
  AbsenceTable t = FillAbsenceTable(kinds, s);
  EXPECT_EQ(t.rows[2][0], "מילואים");
  EXPECT_EQ(t.rows[2][1], "1");
  EXPECT_EQ(t.rows[3][0], "אבל");
  EXPECT_EQ(t.rows[3][1], "0");
  EXPECT_FALSE(t.scrollBar);
}

// Rows = 2 + listed kinds, at least 5 and at most 10, and the scroll bar appears once rows pass 5
// (4 kinds give 6 rows). At most 8 kinds are listed. The kind table takes 10 kinds before it sets
// overflow, so the 11th and 12th set it.
TEST(AbsenceTable, RowsScrollBarAndOverflow) {
  struct Case {
    int kinds;
    size_t rows;
    bool scrollBar;
    bool overflow;
  };
  // Kinds that the table lists (none of 1, 2, 3, 20, 33..36).
  const int listable[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (const Case& c : {Case{0, 5, false, false}, Case{3, 5, false, false}, Case{4, 6, true, false},
                        Case{8, 10, true, false}, Case{10, 10, true, false}, Case{11, 10, true, true},
                        Case{12, 10, true, true}}) {
    TCalculatedSummaryTime s;
    for (int i = 0; i < c.kinds; ++i) s.reportDays[listable[i]] = 1;
    ReportKindTable kinds;
    AccumulateReportKinds(kinds, s);
    AbsenceTable t = FillAbsenceTable(kinds, s);
    EXPECT_EQ(t.rows.size(), c.rows) << c.kinds;
    EXPECT_EQ(t.scrollBar, c.scrollBar) << c.kinds;
    EXPECT_EQ(kinds.overflow, c.overflow) << c.kinds;
    const size_t listed = size_t(std::min(c.kinds, 8));
    // A row has a name exactly when it falls within the listed kinds after the first two rows.
    for (size_t r = 2; r < t.rows.size(); ++r) EXPECT_EQ(t.rows[r][0].empty(), r >= 2 + listed) << c.kinds << " row " << r;
  }
}

// Kinds 1, 2, 3, 20 and 33..36 never enter the kind table, so kind 71 takes entry 0 with its name.
TEST(AbsenceTable, ExcludedKindsAndRepeatedAccumulation) {
  TCalculatedSummaryTime s = SummaryWith({{1, 2}, {2, 1}, {3, 4}, {20, 1}, {33, 5}, {34, 5}, {35, 5}, {36, 5}, {71, 2}});
  ReportKindTable kinds;
  AccumulateReportKinds(kinds, s);
  EXPECT_EQ(kinds.entries[0].kind, 71);
  EXPECT_EQ(kinds.entries[0].name, "יום בחירות");
  EXPECT_EQ(kinds.entries[1].kind, 0);
  // Accumulating again finds kind 71 already present and adds to its amount (2 + 2 = 4) without
  // making a second entry.
  AccumulateReportKinds(kinds, s);  // the table keeps its kinds: the amount adds up
  EXPECT_FLOAT_EQ(kinds.entries[0].amount, 4);
  EXPECT_EQ(kinds.entries[1].kind, 0);
  kinds.Reset();
  EXPECT_EQ(kinds.entries[0].kind, 0);
}

// Writes the show flag and both wages into the first worker record and returns the view of worker
// 1.
class WageLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override { settings = std::make_unique<Settings>(); }
  WorkerView Worker(bool show, int64_t hourly, int64_t daily) {
    size_t base = zv::kWorkers;
    WriteU8(settings->main, base + wk::kShowWage, show ? 1 : 0);
    WriteI64(settings->main, base + wk::kHourlyWage, hourly);
    WriteI64(settings->main, base + wk::kDailyWage, daily);
    return settings->Worker(1);
  }
  std::unique_ptr<Settings> settings;
};

TEST_F(WageLabelsTest, Cases) {
  struct Case {
    const char* what;
    bool show;
    int64_t workerHourly, workerDaily;
    bool hourlyApplies, dailyApplies;
    int64_t hourlyRate, dailyAmount;
    WageLabels labels;
  };
  // The show flag off, or both worker wages 0, gives empty labels. The label is visible only when
  // both the hourly and daily rates apply; with one of them the caption and value are filled but
  // hidden. A rate of 0 drops its part from the value. The combined value puts the daily amount
  // first, joined by "/": 3000000 and 400000 give ₪ 300.00/₪ 40.00.
  const std::vector<Case> cases = {
      {"flag off", false, 400000, 0, true, false, 400000, 0, {}},
      {"no wage values", true, 0, 0, true, true, 400000, 3000000, {}},
      {"hourly only: filled, hidden", true, 400000, 0, true, false, 400000, 0, {false, "שכר לשעה:", "₪ 40.00"}},
      {"hourly rate 0", true, 400000, 0, true, false, 0, 0, {false, "שכר לשעה:", ""}},
      {"both", true, 400000, 3000000, true, true, 400000, 3000000,
       {true, "שכר יומי/לשעה:", "₪ 300.00/₪ 40.00"}},
      {"both, hourly rate 0", true, 0, 3000000, true, true, 0, 3000000, {true, "שכר יומי:", "₪ 300.00"}},
      {"daily only: filled, hidden", true, 0, 3000000, false, true, 0, 3000000, {false, "שכר יומי:", "₪ 300.00"}},
      {"nothing applies", true, 400000, 0, false, false, 400000, 0, {}},
  };
  for (const Case& c : cases) {
    TWageResult wage;
    wage.hourlyApplies = c.hourlyApplies;
    wage.dailyApplies = c.dailyApplies;
    wage.hourlyRate = c.hourlyRate;
    wage.dailyAmount = c.dailyAmount;
    WageLabels got = FillWageLabels(Worker(c.show, c.workerHourly, c.workerDaily), wage);
    EXPECT_EQ(got.visible, c.labels.visible) << c.what;
    EXPECT_EQ(got.caption, c.labels.caption) << c.what;
    EXPECT_EQ(got.value, c.labels.value) << c.what;
  }
}

TEST(CorrectionFields, TextsAndVisibility) {
  // Minutes become at least three digits of hours and two of minutes: 450 = 7 h 30 m gives
  // "007:30". 65535 = 1092 × 60 + 15 gives "1092:15".
  EXPECT_EQ(CorrectionText(450), "007:30");
  EXPECT_EQ(CorrectionText(0), "000:00");
  EXPECT_EQ(CorrectionText(65535), "1092:15");
  auto month = std::make_unique<TMonthRec>();
  month->fixEnabled = true;
  month->fix100 = 10800;
  month->fix125 = 450;
  month->fixDeficit = 90;
  CorrectionFields f;
  // 10800 minutes is 180:00. The deficit of 90 is shown with a minus sign as "-001:30", and the
  // unset fix150 shows "000:00".
  WriteCorrectionFields(f, *month);
  EXPECT_TRUE(f.written);
  EXPECT_TRUE(f.enabled);
  EXPECT_EQ(f.fix100, "180:00");
  EXPECT_EQ(f.fix125, "007:30");
  EXPECT_EQ(f.fix150, "000:00");
  EXPECT_EQ(f.deficit, "-001:30");

  // A true third argument hides the fields and disables the check box; fixEnabled false hides them
  // too.
  ApplyCorrectionVisibility(f, *month, false);
  EXPECT_TRUE(f.visible);
  EXPECT_TRUE(f.checkBoxEnabled);
  ApplyCorrectionVisibility(f, *month, true);
  EXPECT_FALSE(f.visible);
  EXPECT_FALSE(f.checkBoxEnabled);
  month->fixEnabled = false;
  ApplyCorrectionVisibility(f, *month, false);
  EXPECT_FALSE(f.visible);
}

}  // namespace
}  // namespace dz
