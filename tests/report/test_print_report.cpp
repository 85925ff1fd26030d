// The printed monthly report as a table: heading texts and merges, the
// mirrored copy of the grid, cut remarks, the looks of the cells, the print
// font rule and the totals footer.
#include <gtest/gtest.h>

#include <memory>

#include "report/month_view.h"
#include "report/print_report.h"
#include "session/session.h"
#include "store/bytes.h"
#include "support/fixture_builder.h"

namespace dz {
namespace {

using test::PunchFields;

PunchFields P(char kind, std::string date, std::string time) {
  return test::PunchOf(kind, "0007", std::move(date), std::move(time));
}

// Each test writes its files through fx, then Show loads them into a new session kept in s, and
// Print builds the printed table from that session and a view, so Show has to run before Print.
class PrintReportTest : public ::testing::Test {
 protected:
  // The heading texts checked in HeadingTextsAndMerges come from these values: sort code 42 and
  // payroll number 9001 go into the worker line, and the id goes in only when it is not zero.
  void SetUp() override {
    fx.Worker(1).Active().Name("דוד לוי").Card1("7").Password("1").SortCode(42).PayrollNumber(9001).IdNumber(
        123456782);
    fx.Set().FirmName("מאפיית השקמה").CompanyName(2, "השקמה - חנות");
    fx.Agreement(1).Name("הסכם בוקר");
  }
  // Shows December 2013 (starts on a Sunday: 31 days, 4 separators, 36 grid rows).
  MonthView Show() {
    // Each call starts a new session, so it reads the fixture files as they are after the test
    // changed them. The loops that change fx between cases depend on this.
    s = std::make_unique<Session>();
    EXPECT_TRUE(fx.Load(s->settings).ok);
    s->clock = &clock;
    s->CurrentWorker = 1;
    ChooseMonth(*s, 12, 13);
    return ShowWorkerMonth(*s, {.firstOpen = true});
  }
  // Month and year2 are fixed to December 2013 to match Show. In the font cases, displayPoints is
  // the size the print font falls back to: case {0, 12, 8, 8} gives 8.
  PrintReport Print(const MonthView& view, bool totals = false, int displayPoints = 8) {
    return BuildPrintReport(*s, view, {.month = 12, .year2 = 13, .displayPoints = displayPoints, .withTotals = totals});
  }

  test::FixtureBuilder fx;
  FixedClock clock{CivilDate{2014, 1, 15}};
  std::unique_ptr<Session> s;
};

TEST_F(PrintReportTest, HeadingTextsAndMerges) {
  struct Case {
    const char* what;
    int company;
    int32_t id;
    bool error;
    std::string warning, companyText, workerLine;
  };
  const std::string line = "שם עובד : דוד לוי  קוד עובד:42";
  const std::string payroll = "  מס. עובד בתוכנת שכר:9001";
  // The id case puts " ת.ז:123456782 " between the worker line and the payroll text. The id-0 case
  // leaves it out and adds an entry without an exit, which turns on the red warning.
  const Case cases[] = {
      {"no company, id, no error", 0, 123456782, false, "", "מאפיית השקמה", line + " ת.ז:123456782 " + payroll},
      {"company 2, id 0, an error", 2, 0, true, "   שגיאות בשעות נא לבדוק!", "השקמה - חנות", line + payroll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fx.Worker(1).Company(c.company).IdNumber(c.id);
    // Punches stay in fx across iterations, so the error case has to come last.
    if (c.error) fx.Punch(P('B', "03/12/13", "08:00"));  // no exit
    MonthView view = Show();
    PrintReport r = Print(view);
    EXPECT_EQ(r.monthHasErrors, c.error);
    EXPECT_EQ(r.Text(1, 0), c.warning);
    EXPECT_EQ(r.Text(1, 5), c.companyText);
    EXPECT_EQ(r.Text(2, 5), "דוח שעות חודשי 12/13");
    EXPECT_EQ(r.Text(3, 1), c.workerLine);
    EXPECT_EQ(r.Text(4, 5), "הסכם עבודה : הסכם בוקר");
    // Rows 0 and 5 are empty spacers in all nine columns.
    for (int col : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
      EXPECT_EQ(r.Text(0, col), "");
      EXPECT_EQ(r.Text(5, col), "");
    }
  }
  // The worker line is read at row 3, column 1, and its merge is {1, 3, 12, 1}, so each merge
  // gives column, row, width and height. Spacer row 5 spans 15 columns, and the other heading rows
  // are split into two five-column halves.
  const std::vector<CellMerge> heading{{0, 0, 5, 1}, {5, 0, 5, 1}, {0, 1, 5, 1}, {5, 1, 5, 1}, {0, 2, 5, 1},
                                       {5, 2, 5, 1}, {1, 3, 12, 1}, {0, 4, 5, 1}, {5, 4, 5, 1}, {0, 5, 15, 1}};
  EXPECT_EQ(Print(Show()).merges, heading);
}

TEST_F(PrintReportTest, GridIsCopiedMirroredWithCutRemarks) {
  fx.Punch(P('B', "01/12/13", "08:00")).Punch(P('E', "01/12/13", "16:00"));
  // The last day has three pairs: its third exit sits under the remark's neighbour.
  fx.Punch(P('B', "31/12/13", "06:00")).Punch(P('E', "31/12/13", "08:00"));
  fx.Punch(P('B', "31/12/13", "09:00")).Punch(P('E', "31/12/13", "12:00"));
  fx.Punch(P('B', "31/12/13", "13:00")).Punch(P('E', "31/12/13", "17:30"));
  MonthView view = Show();
  // 36 grid rows are the title row, plus 31 days, plus 4 separators.
  ASSERT_EQ(view.grid.RowCount(), 36);
  const std::string longRemark = "אבגדהוזחטיכלמנסעפצקר";  // 20 characters
  view.grid.rows[0][8] = "הערות ארוכות מאוד לכותרת";
  view.grid.rows[1][8] = "  " + longRemark;
  view.grid.rows[35][8] = longRemark;
  PrintReport r = Print(view);
  // 42 printed rows are 6 heading rows plus the 36 grid rows.
  ASSERT_EQ(r.RowCount(), 42);

  // Grid cell (row, c) is printed at (row + 6, 8 - c), with a leading space. A separator becomes "
  // -------". Remarks in column 8 go through PrintRemarkText, except in the title row and the last
  // row.
  for (int row = 0; row < 36; ++row) {
    for (int c = 0; c < kGridColumns; ++c) {
      SCOPED_TRACE(testing::Message() << "grid row " << row << " col " << c);
      const std::string& grid = view.grid.Text(row, c);
      std::string expected = grid == kSeparatorText ? " -------" : " " + grid;
      if (c == 8 && row != 0 && row != 35) expected = PrintRemarkText(expected);
      EXPECT_EQ(r.Text(row + 6, kGridColumns - 1 - c), expected);
    }
  }
  struct Cell {
    int row, col;
    std::string text;
  };
  // Example: "  " plus the 20-letter remark on grid row 1 is printed at (7, 0) as its first 12
  // letters, with the spaces dropped. The separator's remark cell also loses its space.
  const Cell cells[] = {
      {6, 8, " שגיאות"},    {6, 0, " הערות ארוכות מאוד לכותרת"},  // the header keeps its remark whole
      {7, 6, " 08:00"},     {7, 5, " 16:00"},                     {7, 7, " [01/12] א"},
      {7, 0, "אבגדהוזחטיכל"},                                       // trimmed, 12 characters
      {14, 7, " -------"},  {14, 0, "-------"},                   // the separator after Saturday 7/12
      {41, 0, " " + longRemark},                                  // the last row's remark is not cut
      {41, 1, " 17:30"},    {41, 2, " 13:00"},                    // the last day's third pair
  };
  for (const Cell& cell : cells) EXPECT_EQ(r.Text(cell.row, cell.col), cell.text) << cell.row << "," << cell.col;
  // No merge reaches into the copied grid: the last row's third exit is printed.
  for (const CellMerge& m : r.merges) EXPECT_LT(m.row, kPrintHeadingRows);
  EXPECT_EQ(r.MergeAt(41, 1), nullptr);
  EXPECT_EQ(r.MergeAt(41, 0), nullptr);
}

TEST_F(PrintReportTest, LooksOfTheCells) {
  fx.Punch(P('B', "03/12/13", "08:00"));  // an error day
  MonthView view = Show();
  PrintReport r = Print(view);
  // Grid column 7 is printed in column 9 - 1 - 7 = 1, on row 2 + 6 = 8. This gives the "+" case
  // its cell (8, 1).
  view.grid.rows[2][7] = "+12:00";  // a "+" in the printed column 1
  PrintReport plus = Print(view);
  // The same shaded cell uses kPrintShade on screen and kPrintShadePrinting when printed. This
  // covers both the titles and the separators.
  const Rgb screen = kPrintShade, paper = kPrintShadePrinting;
  struct Case {
    const char* what;
    const PrintReport* report;
    int row, col;
    bool printing;
    PrintLook look;
  };
  // Sizes: spacer rows take the display size 8, heading rows 12, title rows 10, and day rows 9,
  // because day rows are never printed below 9 points.
  const Case cases[] = {
      {"spacer row 0", &r, 0, 3, false, {.points = 8, .borders = false}},
      {"spacer row 5", &r, 5, 0, false, {.points = 8, .borders = false}},
      {"company", &r, 1, 5, false, {.points = 12, .bold = true, .borders = false}},
      {"warning on red", &r, 1, 0, false, {.points = 12, .bold = true, .text = kWhite, .background = kRed, .borders = false}},
      {"worker line", &r, 3, 1, true, {.points = 12, .bold = true, .borders = false}},
      {"titles shaded", &r, 6, 4, false, {.points = 10, .bold = true, .background = screen}},
      {"titles shaded when printing", &r, 6, 4, true, {.points = 10, .bold = true, .background = paper}},
      {"day time cell", &r, 9, 6, false, {.points = 9, .leftToRight = true}},
      {"empty slot in column 1 goes right", &r, 9, 1, false, {.points = 9, .align = PrintAlign::Right, .leftToRight = true}},
      {"day remark", &r, 9, 0, false, {.points = 9}},
      {"separator in the shade", &r, 14, 3, false, {.points = 9, .text = screen, .background = screen, .leftToRight = true}},
      {"separator when printing", &r, 14, 8, true, {.points = 9, .text = paper, .background = paper}},
      {"a plus goes left", &plus, 8, 1, false, {.points = 9, .align = PrintAlign::Left, .leftToRight = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintCellLook(*c.report, c.row, c.col, c.printing), c.look) << c.what;

  // The warning on black when the settings byte says so.
  s->settings.main[kPrintWarningOnBlack] = 1;
  // The report is built again after the byte changes, because the warning colour is taken from the
  // settings when the report is built.
  EXPECT_EQ(PrintCellLook(Print(view), 1, 0, false).background, kBlack);
}

TEST_F(PrintReportTest, RowHeightsOfTheHeading) {
  struct Case {
    const char* what;
    bool error;
    const char* firm;
    std::optional<int> row1;
  };
  // Row 1 gets height 1 only when there is neither a warning nor a firm name. Otherwise it keeps
  // the default height (nullopt), as rows 2 and 7 do.
  const Case cases[] = {
      {"warning and firm", true, "מאפייה", std::nullopt},
      {"firm only", false, "מאפייה", std::nullopt},
      {"neither", false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FixtureBuilder local;
    local.Worker(1).Active().Name("א").Card1("7").Password("1");
    local.Set().FirmName(c.firm);
    // An exit with no entry also counts as a month error, so it brings up the warning row.
    if (c.error) local.Punch(P('E', "04/12/13", "16:00"));  // an exit without an entry
    s = std::make_unique<Session>();
    ASSERT_TRUE(local.Load(s->settings).ok);
    s->clock = &clock;
    ChooseMonth(*s, 12, 13);
    PrintReport r = Print(ShowWorkerMonth(*s, {.firstOpen = true}));
    EXPECT_EQ(PrintRowHeight(r, 0), 1);
    EXPECT_EQ(PrintRowHeight(r, 1), c.row1);
    EXPECT_EQ(PrintRowHeight(r, 2), std::nullopt);
    EXPECT_EQ(PrintRowHeight(r, 5), 1);
    EXPECT_EQ(PrintRowHeight(r, 7), std::nullopt);
  }
}

TEST_F(PrintReportTest, PrintFontRule) {
  struct Case {
    uint8_t gridFont;  // byte 1400
    int32_t size;      // offset 1135
    int display, expected;
  };
  // With byte 1, the stored size is used when it is from 6 to 16, and anything else gives 9: sizes
  // 5, 17 and -1 all give 9. With bytes 0 and 2 the display size passed in is used (8 and 11).
  const Case cases[] = {
      {1, 12, 8, 12}, {1, 6, 8, 6},   {1, 16, 8, 16}, {1, 5, 8, 9}, {1, 17, 8, 9},
      {1, -1, 8, 9},  {0, 12, 8, 8},  {2, 12, 11, 11},
  };
  MonthView view = Show();
  for (const Case& c : cases) {
    s->settings.main[zv::kPrintFixedFont] = c.gridFont;
    // A negative size is stored as its unsigned bit pattern. For example, -1 is written as
    // 0xFFFFFFFF and then falls outside 6..16.
    WriteU32(s->settings.main, zv::kPrintFont, uint32_t(c.size));
    EXPECT_EQ(PrintBaseFontSize(s->settings, c.display), c.expected) << int(c.gridFont) << " " << c.size;
    // Day rows are never printed below 9 points.
    EXPECT_EQ(PrintCellLook(Print(view, false, c.display), 8, 2, false).points, std::max(9, c.expected));
  }
}

TEST_F(PrintReportTest, TotalsFooterOnlyWhenAsked) {
  fx.Punch(P('B', "01/12/13", "08:00")).Punch(P('E', "01/12/13", "17:00"));
  fx.Punch(P('B', "02/12/13", "88:03"));  // a vacation day
  MonthView view = Show();
  PrintReport plain = Print(view);
  EXPECT_EQ(plain.footerStart, -1);
  // Without totals, the report is just the heading rows plus the grid rows.
  EXPECT_EQ(plain.RowCount(), kPrintHeadingRows + view.grid.RowCount());

  PrintReport footer = Print(view, true);
  // The footer starts after the last grid row, with at least one row between them.
  ASSERT_GT(footer.footerStart, plain.RowCount());
  EXPECT_EQ(footer.Text(footer.footerStart, 0), "סיכום חודשי");
  const std::vector<PrintTotalsItem> items = PrintTotalsItems(*s, view);
  EXPECT_EQ(items[0].label, "סה\"כ שעות");
  EXPECT_EQ(items[0].value, view.summaryLine[6]);
  // Every item is printed as label and value; the vacation of the panel too.
  bool vacation = false;
  for (size_t i = 0; i < items.size(); ++i) {
    // kPrintTotalsPerRow items fit on each footer row. Item i has its label at column 7 - 3 × (i
    // mod per-row) and its value one column to the left. Item 0 therefore sits at columns 7 and 6,
    // on row footerStart + 1.
    const int row = footer.footerStart + 1 + int(i) / kPrintTotalsPerRow;
    const int label = 7 - 3 * int(i % kPrintTotalsPerRow);
    EXPECT_EQ(footer.Text(row, label), items[i].label + ":");
    EXPECT_EQ(footer.Text(row, label - 1), items[i].value);
    EXPECT_TRUE(PrintCellLook(footer, row, label - 1, false).leftToRight);
    EXPECT_FALSE(PrintCellLook(footer, row, label, false).leftToRight);
    // The first row of the panel's absence table (vacation) has to appear among the items with the
    // same value. This ties the footer to the on-screen totals.
    if (items[i].label == view.totals.absence.rows[0][0]) vacation = items[i].value == view.totals.absence.rows[0][1];
  }
  EXPECT_TRUE(vacation);
  // The last two rows hold the worker's and then the manager's signature line, and the last row
  // has no borders.
  EXPECT_EQ(footer.Text(footer.RowCount() - 2, 0), kPrintWorkerSignature);
  EXPECT_EQ(footer.Text(footer.RowCount() - 1, 0), kPrintManagerSignature);
  EXPECT_FALSE(PrintCellLook(footer, footer.RowCount() - 1, 0, false).borders);
}

}  // namespace
}  // namespace dz
