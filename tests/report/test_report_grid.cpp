// The report grid: rows and separators, slot marks, column 0 and column 8
// texts, the day-row map, project marks and the cell looks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "report/report_grid.h"
#include "store/bytes.h"
#include "store/cp1255.h"

namespace dz {
namespace {

// Every cell of a separator row holds this text, so building it once as a std::string lets each
// column be compared with plain string equality.
const std::string kSep(kSeparatorText);

// Each test gets a fresh Settings and TMonthRec. The helpers write punch slots into the month,
// register projects in the secondary3 block, and build a grid for a period.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<Settings>();
    month = std::make_unique<TMonthRec>();
    // Later tests set options on settings->agreements[1]; those options reach worker 1 only
    // because this byte ties worker 1 to that agreement.
    WriteU8(settings->main, zv::kWorkers + wk::kAgreement, 1);  // worker 1 on agreement 1
  }
  // A new GridSource is built on each call from whatever *month is at that moment, so a test that
  // swaps in a new month record must call Src() again afterwards.
  GridSource Src() { return GridSource{*month, *settings, 1}; }
  // A new grid for each call, so rows and looks from an earlier fill never carry over.
  ReportGrid Fill(std::string start, std::string end) {
    ReportGrid grid;
    FillReportGrid(grid, Src(), Period{start, end});
    return grid;
  }
  // The day index is the day of the month as the tests use it (1..31), and k is the slot number;
  // only slots 1..6 reach the grid.
  TPunchSlot& Slot(int day, int k) { return month->days[day].hatamot[k]; }
  void Punch(int day, int k, char kind, std::string time) {
    Slot(day, k).kind = kind;
    Slot(day, k).time = std::move(time);
  }
  // Records are 1-based: record 1 starts at offset 0 and record 2 at kProjectSize. The code, the
  // name in the stored encoding and the colour go at fixed offsets inside the record.
  // BuildProjectMap must run after the write, or lookups by code would not see the new record.
  void SetProject(int record, int code, uint32_t colour, std::string name) {
    size_t base = zv3::kProjectSize * size_t(record - 1);
    WriteU8(settings->secondary3, base, 1);
    WriteU16(settings->secondary3, base + 1, uint16_t(code));
    WriteLpString(settings->secondary3, base + 3, 32, ToStored(name));
    WriteU32(settings->secondary3, base + 44, colour);
    settings->BuildProjectMap();
  }

  std::unique_ptr<Settings> settings;
  std::unique_ptr<TMonthRec> month;
};

// 1 March 2015 is a Sunday, so the table has header row 0, days 1..7 in rows 1..7, a separator at
// row 8, and so on. That gives 31 day rows + 1 header + 4 separators = 36 rows.
TEST_F(GridTest, ThirtyOneDaysFromSundayHaveSeparatorsAfterEachSaturday) {
  // Error code 3 puts the missing-exit text in column 0, which is checked for rows 33..35.
  for (int d = 29; d <= 31; ++d) month->dayError[d] = 3;
  ReportGrid grid = Fill("01/03/15", "31/03/15");  // 1 March 2015 is a Sunday
  ASSERT_EQ(grid.RowCount(), 36);
  EXPECT_EQ(grid.separators, 4);
  EXPECT_TRUE(grid.fixedHeader);
  // Each separator row follows a Saturday row and maps to day 0 and date "00/00/00", so lookups on
  // it never reach a day.
  for (int row : {8, 16, 24, 32}) {
    EXPECT_TRUE(grid.IsSeparatorRow(row)) << row;
    for (int col = 0; col < kGridColumns; ++col) EXPECT_EQ(grid.rows[row][col], kSep);
    EXPECT_EQ(grid.map.DateOfRow(row), "00/00/00");
    EXPECT_EQ(grid.map.DayOfRow(row), 0);
  }
  // Column 1 holds "[dd/mm]" and a weekday letter. Day 8 lands on row 9 because the first
  // separator pushes every later day down one row.
  EXPECT_EQ(grid.rows[1][1], "[01/03] א");
  EXPECT_EQ(grid.rows[7][1], "[07/03] ש");
  EXPECT_EQ(grid.rows[9][1], "[08/03] א");
  EXPECT_EQ(grid.rows[35][1], "[31/03] ג");
  for (int row = 33; row <= 35; ++row) EXPECT_EQ(grid.rows[row][0], "חסר יציאה") << row;
  // A day's row is the day plus the separators before it: 29 + 4 = 33.
  EXPECT_EQ(grid.map.RowOfDay(29), 33);
  EXPECT_EQ(grid.map.RowOfDay(31), 35);
  EXPECT_EQ(grid.map.DayOfRow(35), 31);
  EXPECT_EQ(grid.map.DateOfRow(35), "31/03/15");
  EXPECT_EQ(grid.map.RowOfDay(32), 0);  // lookups stop at day 31
  // Out-of-range days and rows give 0 instead of failing.
  EXPECT_EQ(grid.map.RowOfDay(0), 0);
  EXPECT_EQ(grid.map.DayOfRow(-1), 0);
  EXPECT_EQ(grid.map.DayOfRow(100), 0);
}

// No separator is added after a Saturday that is the last day of the period.
TEST_F(GridTest, NoSeparatorAfterALastSaturday) {
  struct Case {
    std::string start, end;
    int rows;
  };
  // February 2015 ends on a Saturday; so does 15/10/15 .. 14/11/15.
  for (const Case& c : {Case{"01/02/15", "28/02/15", 1 + 28 + 3}, Case{"15/10/15", "14/11/15", 1 + 31 + 4}}) {
    ReportGrid grid = Fill(c.start, c.end);
    ASSERT_EQ(grid.RowCount(), c.rows) << c.start;
    EXPECT_FALSE(grid.IsSeparatorRow(grid.RowCount() - 1)) << c.start;
    // Seven characters cover the bracketed "[dd/mm]" part of the last row's date text.
    EXPECT_EQ(grid.rows.back()[1].substr(0, 7), "[" + c.end.substr(0, 5) + "]");
  }
}

// An end date that does not exist never matches, so the walk stops at kGridMaxDays day rows.
// Header and separators are subtracted to count only day rows.
TEST_F(GridTest, WalkStopsOnAnEndThatIsNotADate) {
  ReportGrid grid = Fill("01/04/13", "31/04/13");  // never reached: stops after 33 days
  int dayRows = grid.RowCount() - 1 - grid.separators;
  EXPECT_EQ(dayRows, kGridMaxDays);
  // A start that does not parse still gives one day row after the header.
  ReportGrid broken = Fill("xx/04/13", "30/04/13");
  EXPECT_EQ(broken.RowCount(), 2);  // the first row is written, the date cannot advance
}

TEST_F(GridTest, SlotTextsAndMarks) {
  // The manual and night marks show here without any write, while writing 0 to their bytes further
  // down hides them.
  WriteU8(settings->main, zv::kShowPhoneMark, 1);
  struct Case {
    const char* what;
    TPunchSlot slot;
    std::string text;
  };
  // The fold expression applies each tweak to the slot in the order given.
  auto make = [](char kind, std::string time, auto&&... tweak) {
    TPunchSlot s;
    s.kind = kind;
    s.time = std::move(time);
    (tweak(s), ...);
    return s;
  };
  auto manual = [](TPunchSlot& s) { s.manual = 1; };
  auto phone = [](TPunchSlot& s) { s.sourceFlags = 0x40; };
  auto night = [](TPunchSlot& s) { s.night = 1; };
  auto pinned = [](TPunchSlot& s) { s.digit = '1'; };
  auto prev = [](TPunchSlot& s) { s.prevDay = 1; };
  // The cases encode the mark order. A pinned digit or a previous-day flag gives "!" and beats all
  // other marks; phone beats manual; manual beats night. Kind 'N' or an unknown kind gives "-"
  // whatever the time. The case labels read 88:03 and 88:99 as report codes: a code in the
  // catalogue shows its name with no mark, and one outside shows "***".
  const std::vector<Case> cases = {
      {"empty slot with a time", make('N', "08:00"), "-"},
      {"faulty kind", make('X', "08:00"), "-"},
      {"plain entry", make('B', "08:00"), "08:00"},
      {"manual", make('E', "16:30", manual), "*16:30"},
      {"manual and phone: phone only", make('B', "08:00", manual, phone), "~08:00"},
      {"night and manual: manual only", make('E', "02:00", manual, night), "*02:00"},
      {"night", make('E', "02:00", night), "^02:00"},
      {"pinned: ! only", make('B', "08:00", pinned, manual, phone, night), "!08:00"},
      {"previous day", make('E', "23:00", prev, manual), "!23:00"},
      {"report name, no mark", make('B', "88:03", manual, pinned), "חופש"},
      {"report code out of the catalogue", make('B', "88:99"), "***"},
  };
  for (const Case& c : cases) EXPECT_EQ(SlotCellText(c.slot, *settings), c.text) << c.what;

  // Marks switched off in the settings.
  WriteU8(settings->main, zv::kShowPhoneMark, 0);
  WriteU8(settings->main, zv::kShowManualMark, 0);
  WriteU8(settings->main, zv::kShowNightMark, 0);
  // With all three marks off, only the time is left.
  EXPECT_EQ(SlotCellText(make('B', "08:00", manual, phone, night), *settings), "08:00");
  WriteU8(settings->main, zv::kShowNightMark, 1);
  // Once only the night mark is on, it shows even though the manual and phone flags, which
  // normally win, are set.
  EXPECT_EQ(SlotCellText(make('B', "08:00", manual, phone, night), *settings), "^08:00");
}

// Slot k goes to column k+1. Slots left at their defaults give "-". Column 0 (no error) and column
// 8 (no remark) stay empty.
TEST_F(GridTest, SlotsOneToSixFillColumnsTwoToSeven) {
  Punch(1, 1, 'B', "08:00");
  Punch(1, 2, 'E', "12:00");
  Punch(1, 6, 'E', "20:00");
  Punch(1, 7, 'B', "21:00");  // slots 7..10 are never shown
  ReportGrid grid = Fill("01/03/15", "31/03/15");
  GridRow expected{"", "[01/03] א", "08:00", "12:00", "-", "-", "-", "20:00", ""};
  EXPECT_EQ(grid.rows[1], expected);
}

// The cases run from highest to lowest priority: day error code, "*****" total, project mix, early
// entry, late, and shift names. Each later flag is set together with a lower one to show which
// wins.
TEST_F(GridTest, DayErrorCellFollowsItsOrder) {
  settings->agreements[1].D.bytes[329] = 1;  // shift names in the grid
  // Projects in use, so the project-mix case can show.
  WriteU8(settings->main, zv::kProjectsInUse, 1);
  // A new month record clears every flag left by the previous case. Src() is called after the
  // swap, so it reads the new record.
  auto reset = [&] {
    month = std::make_unique<TMonthRec>();
  };
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"error code beats all", [&] { month->dayError[1] = 2; month->late[1] = 1; month->dayTotalText[1] = "*****"; },
       "חסר כניסה"},
      {"code 1", [&] { month->dayError[1] = 1; }, "שגיאה -->"},
      {"unknown code", [&] { month->dayError[1] = 7; }, "שגיאה -->"},
      {"total *****", [&] { month->dayTotalText[1] = "*****"; month->earlyEntry[1] = 1; }, "שגיאה -->"},
      {"project mix", [&] { month->project[1].projectMix = true; month->late[1] = 1; }, "! פרויקט !"},
      {"early entry before late", [&] { month->earlyEntry[1] = 1; month->late[1] = 1; }, "כ.מוקדמת"},
      {"late", [&] { month->late[1] = 1; month->days[1].totzaot[1].total = 60; }, "איחור"},
      {"shift names", [&] { month->days[1].totzaot[1].total = 60; month->days[1].totzaot[3].total = 1; },
       "בוקר+ערב"},
      {"nothing", [] {}, ""},
  };
  // Code 2 gives the missing-entry text; code 1 and any unknown code share the general error text.
  for (const Case& c : cases) {
    reset();
    c.setUp();
    EXPECT_EQ(DayErrorCellText(Src(), 1), c.text) << c.what;
  }
  // Without projects the mix flag is not shown.
  reset();
  month->project[1].projectMix = true;
  WriteU8(settings->main, zv::kProjectsInUse, 0);
  // The mix flag alone shows nothing while projects are off.
  EXPECT_EQ(DayErrorCellText(Src(), 1), "");
  // Without the agreement's option no shift name.
  settings->agreements[1].D.bytes[329] = 0;
  month->days[1].totzaot[1].total = 60;
  // A positive shift total yields no name once the agreement option is cleared.
  EXPECT_EQ(DayErrorCellText(Src(), 1), "");
}

// A shift counts only when its total is above zero; both 0 and -5 are left out. All three shifts
// together use a shorter joined form.
TEST_F(GridTest, ShiftNames) {
  struct Case {
    bool s1, s2, s3;
    std::string text;
  };
  const std::vector<Case> cases = {
      {false, false, false, ""},          {true, false, false, "בוקר"},     {false, true, false, "משמרת 2"},
      {false, false, true, "ערב"},        {true, true, false, "בוקר+2"},    {false, true, true, "2+ערב"},
      {true, false, true, "בוקר+ערב"},    {true, true, true, "בקר/2/ערב"},
  };
  for (const Case& c : cases) {
    Tsug_yom day;
    day.totzaot[1].total = c.s1 ? 30 : 0;
    day.totzaot[2].total = c.s2 ? 30 : -5;  // a negative total does not count
    day.totzaot[3].total = c.s3 ? 30 : 0;
    EXPECT_EQ(ShiftNameText(day), c.text) << c.s1 << c.s2 << c.s3;
  }
}

// Option 0x10 shows "! 100%" only when the remark is blank; empty and twelve spaces both count as
// blank. Option 0x20 shows the fixed standard trimmed, after "!". A day-type override shows its
// name after "!", and a missing name or an override out of range leaves "!" alone. A remark held
// in the stored encoding comes back as readable Hebrew.
TEST_F(GridTest, RemarkColumn) {
  struct Case {
    const char* what;
    std::string remark;
    uint8_t options;
    int typeOverride;
    std::string fixedStandard;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"plain remark", "abc", 0, 0, "", "abc"},
      {"100% only with a remark shows the remark", "abc", 0x10, 0, "", "abc"},
      {"100% only, empty remark", "", 0x10, 0, "", "! 100%"},
      {"100% only, twelve blanks", std::string(12, ' '), 0x10, 0, "", "! 100%"},
      {"fixed standard", "", 0x20, 0, " 07:30 ", "!07:30"},
      {"holiday override", "", 0, 9, "", "!חג"},
      {"weekday override", "", 0x01, 3, "", "!יום ג'"},
      {"option without a name", "", 0x02, 0, "", "!"},
      {"override out of range", "", 0, 12, "", "!"},
      {"Hebrew remark", ToStored("מחלה"), 0x10, 0, "", "מחלה"},
  };
  for (const Case& c : cases) {
    month->remark[2] = c.remark;
    month->options[2] = c.options;
    month->typeOverride[2] = c.typeOverride;
    month->fixedStandard[2] = c.fixedStandard;
    EXPECT_EQ(RemarkCellText(*month, 2), c.text) << c.what;
  }
}

// Day 3 lies before the first separator, so it is row 3. Its error paints column 0 white on red
// with a titled hint and a picture, and column 1 carries the explanation. Row 4 and header row 0
// keep the default look.
TEST_F(GridTest, ErrorCellsAreWhiteOnRedWithAHint) {
  month->dayError[3] = 3;
  ReportGrid grid = Fill("01/03/15", "31/03/15");
  const CellLook& look = grid.looks[3][0];
  EXPECT_EQ(look.text, kWhite);
  EXPECT_EQ(look.background, kRed);
  EXPECT_EQ(look.hintTitle, "  03/03 שגיאה ביום    ");
  EXPECT_TRUE(look.hintPicture);
  EXPECT_NE(grid.looks[3][1].hintText.find("חסרה שעת כניסה או יציאה"), std::string::npos);
  EXPECT_TRUE(grid.looks[4][0].hintTitle.empty());
  EXPECT_FALSE(grid.looks[4][0].background.has_value());
  EXPECT_TRUE(grid.looks[0][0] == CellLook{});
}

// Early entry gives blue text on white; late gives magenta text.
TEST_F(GridTest, ColumnZeroColours) {
  month->earlyEntry[1] = 1;
  month->late[2] = 1;
  ReportGrid grid = Fill("01/03/15", "31/03/15");
  EXPECT_EQ(grid.looks[1][0].text, kBlue);
  EXPECT_EQ(grid.looks[1][0].background, kWhite);
  EXPECT_EQ(grid.looks[2][0].text, kMagenta);
}

// Only a report name in the first entry column is blue; a time or "-" gets no text colour.
TEST_F(GridTest, ReportNameInTheFirstEntryIsBlue) {
  Punch(1, 1, 'B', "88:01");
  Punch(2, 1, 'B', "08:00");
  ReportGrid grid = Fill("01/03/15", "31/03/15");
  EXPECT_EQ(grid.rows[1][2], "מחלה");
  EXPECT_EQ(grid.looks[1][2].text, kBlue);
  EXPECT_FALSE(grid.looks[2][2].text.has_value());
  EXPECT_FALSE(grid.looks[3][2].text.has_value());  // "-"
}

// Frame flag 0x01 frames the cell and gives it a gradient. The cell straight below gets a top
// border even when it is a separator row, as row 8 is here. The neighbouring column and the row
// above are untouched.
TEST_F(GridTest, FramedCellAndTheCellBelow) {
  Punch(7, 2, 'E', "17:00");  // 07/03/15 is a Saturday: the separator row lies below
  Slot(7, 2).frameFlags = 0x01;
  Punch(2, 4, 'E', "17:00");
  Slot(2, 4).frameFlags = 0x03;
  ReportGrid grid = Fill("01/03/15", "31/03/15");
  EXPECT_TRUE(grid.looks[7][3].frame);
  EXPECT_TRUE(grid.looks[7][3].gradient);
  EXPECT_TRUE(grid.looks[8][3].topBorder);
  EXPECT_FALSE(grid.looks[8][3].frame);
  EXPECT_TRUE(grid.looks[2][5].frame);
  EXPECT_TRUE(grid.looks[3][5].topBorder);
  EXPECT_FALSE(grid.looks[3][4].topBorder);
  EXPECT_FALSE(grid.looks[1][5].topBorder);
}

TEST_F(GridTest, ProjectColoursHintsAndMixMarks) {
  WriteU8(settings->main, zv::kProjectsInUse, 1);
  // The stored colour 0x000000 is black, and 0x00FFFF reads back as Rgb{255,255,0}.
  SetProject(1, 5, 0x000000, "בניין");           // black: white text
  SetProject(2, 6, 0x00FFFF, "פרויקט צפון");     // yellow: black text
  Punch(1, 1, 'B', "08:00");
  // value10 holds the project code of the punch.
  Slot(1, 1).value10 = 5;
  Punch(1, 2, 'E', "12:00");
  Slot(1, 2).value10 = 6;                       // pair of two projects
  Punch(2, 1, 'B', "08:00");
  Slot(2, 1).value10 = 5;
  Punch(2, 2, 'E', "12:00");
  Slot(2, 2).value10 = 5;
  // Day 3 mixes two codes too, but its error keeps it from being marked and keeps the error text
  // in column 0.
  month->dayError[3] = 3;
  Punch(3, 1, 'B', "08:00");
  Slot(3, 1).value10 = 5;
  Punch(3, 2, 'E', "12:00");
  Slot(3, 2).value10 = 6;                       // a day with an error is not marked

  ReportGrid grid;
  FillReportGrid(grid, Src(), Period{"01/03/15", "31/03/15"});
  // MarkProjectMix runs after the fill: it sets month->project flags and rewrites column 0 of rows
  // already built.
  MarkProjectMix(grid, *month, *settings, 1);

  // ProjectOfCell gives the 1-based project record, 0 for a time cell with no project, and -1 for
  // the header row, a separator row or a column that holds no slot.
  EXPECT_EQ(ProjectOfCell(grid, Src(), 1, 2), 1);
  EXPECT_EQ(ProjectOfCell(grid, Src(), 1, 3), 2);
  EXPECT_EQ(ProjectOfCell(grid, Src(), 1, 4), 0);
  EXPECT_EQ(ProjectOfCell(grid, Src(), 0, 2), -1);
  EXPECT_EQ(ProjectOfCell(grid, Src(), 8, 2), -1);
  EXPECT_EQ(ProjectOfCell(grid, Src(), 1, 8), -1);

  EXPECT_TRUE(month->project[1].projectMix);
  EXPECT_FALSE(month->project[2].projectMix);
  EXPECT_FALSE(month->project[3].projectMix);
  EXPECT_EQ(grid.rows[1][0], "! פרויקט !");
  EXPECT_EQ(grid.looks[1][0].background, kLightRed);
  EXPECT_EQ(grid.rows[3][0], "חסר יציאה");

  // Text colour follows ContrastTextColour: white on black, black on yellow.
  EXPECT_EQ(grid.looks[1][2].background, kBlack);
  EXPECT_EQ(grid.looks[1][2].text, kWhite);
  EXPECT_EQ(grid.looks[1][3].background, (Rgb{255, 255, 0}));
  EXPECT_EQ(grid.looks[1][3].text, kBlack);
  EXPECT_EQ(grid.looks[1][4].background, kWhite);  // no project
  EXPECT_FALSE(grid.looks[8][2].background.has_value());
  EXPECT_EQ(grid.looks[1][2].hintText, "בניין פרויקט");
  EXPECT_EQ(grid.looks[1][3].hintText, "פרויקט צפון");

  // The comment is appended after the project hint with CRLF separators, and a trailing line
  // holding one space.
  SetCellComment(grid, Src(), 1, 2, "note");
  EXPECT_EQ(grid.looks[1][2].hintText, "בניין פרויקט\r\nnote\r\n ");
}

// kProjectsInUse is never written here, so even a registered project leaves the time cell with no
// colour and no hint.
TEST_F(GridTest, ProjectsOffLeaveTimeCellsUncoloured) {
  SetProject(1, 5, 0x0000FF, "x");
  Punch(1, 1, 'B', "08:00");
  Slot(1, 1).value10 = 5;
  ReportGrid grid = Fill("01/03/15", "31/03/15");
  EXPECT_FALSE(grid.looks[1][2].background.has_value());
  EXPECT_TRUE(grid.looks[1][2].hintText.empty());
}

TEST(DayRowMap, MapsTheDayAfterTheEndAndResets) {
  DayRowMap map;
  // The map also covers the day after the end: the Saturday 7th gets row 7, and the 8th stays
  // unmapped.
  BuildDayRowMap(map, "01/03/15", "06/03/15");  // Sunday .. Friday; the 7th (Saturday) is mapped too
  EXPECT_EQ(map.RowOfDay(7), 7);
  EXPECT_EQ(map.RowOfDay(8), 0);
  EXPECT_EQ(map.dayDate[7], "07/03/15");
  // A second build resets the whole map first, so row 4 from the earlier walk reads "00/00/00"
  // again.
  BuildDayRowMap(map, "02/03/15", "03/03/15");
  EXPECT_EQ(map.DateOfRow(4), "00/00/00");  // reset before the walk
  EXPECT_EQ(map.DateOfRow(1), "02/03/15");
  EXPECT_EQ(map.DateOfRow(47), "00/00/00");
  EXPECT_EQ(map.DateOfRow(48), "00/00/00");
}

TEST(Colours, ContrastRule) {
  struct Case {
    Rgb background, text;
  };
  // The text colour flips between grey 127 (white text) and grey 128 (black text). Pure green
  // takes black text, while red and blue take white.
  for (const Case& c : {Case{kWhite, kBlack}, Case{kBlack, kWhite}, Case{kRed, kWhite}, Case{Rgb{0, 255, 0}, kBlack},
                        Case{Rgb{128, 128, 128}, kBlack}, Case{Rgb{127, 127, 127}, kWhite}, Case{kBlue, kWhite}})
    EXPECT_EQ(ContrastTextColour(c.background), c.text) << int(c.background.r) << "," << int(c.background.g);
  // The stored colour keeps red in the lowest byte, then green and blue: 0x00FF8040 is r 0x40, g
  // 0x80, b 0xFF. StoredOfRgb reverses this.
  EXPECT_EQ(RgbOfStored(0x00FF8040), (Rgb{0x40, 0x80, 0xFF}));
  EXPECT_EQ(StoredOfRgb(Rgb{0x40, 0x80, 0xFF}), 0x00FF8040u);
}

}  // namespace
}  // namespace dz
