// The editing core on a month built in code: what each edit writes into the
// month file (the bytes), what the user is told, and that the month shown
// afterwards is the file's truth.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editing/absence_reports.h"
#include "editing/cell_edit.h"
#include "editing/corrections.h"
#include "editing/day_status.h"
#include "editing/edit_context.h"
#include "session/session.h"
#include "store/agreement.h"
#include "support/failing_file_access.h"
#include "support/fixture_builder.h"
#include "support/read_file.h"
#include "support/recording_dialogs.h"

namespace dz {
namespace {

using test::PunchFields;

// April 2013: the 1st is a Monday; row 7 is the separator after Saturday
// the 6th, so the 7th is on row 8.
constexpr const char* kApril = "01/04/13";

// The records (30 characters each) of a month file, in order.
std::vector<std::string> Records(const std::filesystem::path& file) {
  // Records are read every 32 bytes, keeping the first 30 of each slot. A 64-byte file gives the
  // records at 0 and 32.
  std::string bytes = test::ReadWholeFile(file);
  std::vector<std::string> lines;
  for (size_t i = 0; i + 30 <= bytes.size(); i += 32) lines.push_back(bytes.substr(i, 30));
  return lines;
}

class EditingCoreTest : public ::testing::Test {
 protected:
  // Two workers can update: card 7 is the one edited and card 8 is used as another worker's
  // record.
  void SetUp() override {
    fx.Worker(1).Active().Name("דוד").Card1("7").Password("1").Start("010113").UpdateRights(1);
    fx.Worker(2).Active().Name("רות").Card1("8").Password("2").Start("010113").UpdateRights(1);
  }
  // Punches default to card 0007, typed by hand, with value24 1; the delete cases describe that as
  // written on this workstation.
  PunchFields P(char kind, std::string date, std::string time, bool manual = true, int value24 = 1) {
    PunchFields p;
    p.kind = kind;
    p.card = "0007";
    p.date = std::move(date);
    p.time = std::move(time);
    p.manual = manual;
    p.value24 = value24;
    return p;
  }
  // Loads the fixture and shows April 2013 of worker 1.
  EditContext& Open() {
    s = std::make_unique<Session>();
    EXPECT_TRUE(fx.Load(s->settings).ok);
    s->clock = &clock;
    // The failing file access is used only when a test created it before calling Open.
    if (failing) s->files = failing.get();
    s->CurrentWorker = 1;
    s->period = Period{kApril, "30/04/13"};
    month = std::make_unique<HeadlessMonth>(*s, dialogs);
    month->Open();
    return month->Context();
  }
  // Reads the grid of the month currently shown, so after an edit it reflects the reloaded file.
  const ReportGrid& Grid() const { return month->View().grid; }
  std::vector<std::string> File() const { return Records(fx.MonthFile(kApril)); }
  // The grid row of a date; "" names the separator row after Saturday the 6th.
  int Row(const char* date) const { return *date ? GridRowOfDate(Grid(), date) : 7; }

  test::FixtureBuilder fx;
  FixedClock clock{CivilDate{2013, 5, 15}};
  RecordingDialogs dialogs;
  std::unique_ptr<test::FailingFileAccess> failing;
  std::unique_ptr<Session> s;
  std::unique_ptr<HeadlessMonth> month;
  // Holds the clipboard and the dropped-key state between edit calls.
  EditState state;
};

// ---- paste (a copied time becomes a new punch) ----

struct PasteCase {
  const char* name;
  const char* targetDate;
  int column;
  int updateRights;
  const char* endOfWork;
  EditOutcome outcome;
  const char* message;   // shown through ShowOk, "" for none
  const char* appended;  // the record appended, "" for none
};

class PasteTest : public EditingCoreTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, CopiedTimeIntoACell) {
  const PasteCase& c = GetParam();
  // The same 08:00-16:00 pair on 01/04 in every case, so the file holds two records before the
  // paste.
  fx.Punch(P('B', kApril, "08:00"));
  fx.Punch(P('E', kApril, "16:00"));
  fx.Worker(1).UpdateRights(c.updateRights).End(c.endOfWork);
  EditContext& ctx = Open();
  const std::vector<std::string> before = File();

  // The manual punch shows with a leading "*".
  ASSERT_EQ(Grid().Text(Row(kApril), 2), "*08:00");
  CopyCell(ctx, state, {Row(kApril), 2, 1}, false);
  ASSERT_EQ(state.clipboard.text, "08:00");  // the manual mark is not copied
  EditResult r = PasteCell(ctx, state, {Row(c.targetDate), c.column, 1});

  EXPECT_EQ(r.outcome, c.outcome);
  EXPECT_EQ(dialogs.LastText(), c.message);
  std::vector<std::string> after = File();
  // An appended record lands after the two existing ones at bytes 0 and 32, that is at 64, in
  // April 2013's file m1304.wrk.
  if (*c.appended) {
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), c.appended);
    ASSERT_EQ(r.writes.size(), 1u);
    EXPECT_EQ(r.writes[0].file, "m1304.wrk");
    EXPECT_EQ(r.writes[0].position, 64);
    EXPECT_EQ(r.writes[0].record, c.appended);
    EXPECT_EQ(StripCellMarks(Grid().Text(Row(c.targetDate), c.column)), "08:00");  // reloaded
  } else {
    EXPECT_EQ(after, before);
    EXPECT_TRUE(r.writes.empty());
  }
}

// Pasting into another day's empty entry or exit column appends a manual B or E record. A cell
// that already holds a time and a view-only worker are refused silently. The separator row leaves
// everything unchanged. A day after the 020413 end date is refused with a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteTest,
    ::testing::Values(PasteCase{"EmptyEntryOfAnotherDay", "03/04/13", 2, 1, "", EditOutcome::Written, "",
                                "0100000070000103-04-130110800B"},
                      PasteCase{"EmptyExitCell", "03/04/13", 3, 1, "", EditOutcome::Written, "",
                                "0100000070000103-04-130110800E"},
                      PasteCase{"CellHoldingATime", kApril, 3, 1, "", EditOutcome::Refused, "", ""},
                      PasteCase{"SeparatorRow", "", 2, 1, "", EditOutcome::Unchanged, "", ""},
                      PasteCase{"ViewOnlyWorker", "03/04/13", 2, 0, "", EditOutcome::Refused, "", ""},
                      PasteCase{"AfterTheEndOfWork", "03/04/13", 2, 1, "020413", EditOutcome::Refused,
                                "אנא בדוק תאריך תחילת וסיום עבודה בהגדרות העובד", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingCoreTest, PasteIntoSeparatorRowDropsKeysUntilAnotherCell) {
  fx.Punch(P('B', kApril, "08:00"));
  EditContext& ctx = Open();
  // Delete on the separator row only marks keys as dropped.
  DeleteTimeInCell(ctx, state, {7, 2, 1});
  EXPECT_TRUE(KeyDropped(state));
  // While keys are dropped, this copy leaves the clipboard empty and shows nothing.
  CopyCell(ctx, state, {Row(kApril), 2, 1}, false);
  EXPECT_EQ(state.clipboard.mode, CellClipboard::Empty);
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---- copy and cut ----

TEST_F(EditingCoreTest, CopyOfAnEmptyCellIsToldAndEmptiesTheClipboard) {
  fx.Punch(P('B', kApril, "08:00"));
  EditContext& ctx = Open();
  // A successful copy comes first, to show that copying an empty cell afterwards also clears the
  // clipboard.
  CopyCell(ctx, state, {Row(kApril), 2, 1}, false);
  ASSERT_EQ(state.clipboard.mode, CellClipboard::Copy);
  EditResult r = CopyCell(ctx, state, {Row(kApril), 4, 1}, true);
  EXPECT_EQ(r.message, "לא ניתן להעביר/להעתיק תא ריק");
  EXPECT_EQ(state.clipboard.mode, CellClipboard::Empty);
}

TEST_F(EditingCoreTest, CutMovesNothing) {
  fx.Punch(P('B', kApril, "08:00"));
  EditContext& ctx = Open();
  const auto before = File();
  // Cut on 01/04 column 2. A paste on another day is refused with a message and the cut stays. A
  // paste on the same day changes nothing but ends the cut, and the file is never written.
  CopyCell(ctx, state, {Row(kApril), 2, 1}, true);
  EditResult other = PasteCell(ctx, state, {Row("02/04/13"), 2, 1});
  EXPECT_EQ(other.message, "ניתן להעביר נתון באותו יום בלבד");
  EXPECT_EQ(state.clipboard.mode, CellClipboard::Cut);
  EditResult same = PasteCell(ctx, state, {Row(kApril), 4, 1});
  EXPECT_EQ(same.outcome, EditOutcome::Unchanged);
  EXPECT_EQ(state.clipboard.mode, CellClipboard::Empty);
  EXPECT_EQ(File(), before);
}

// ---- the after-midnight question ----

struct NightCase {
  const char* name;
  int answer;
  bool dayBeforeFull;  // the day before already has exits in slots 2, 4 and 6
  const char* message;
  const char* appended;
};

class NightTest : public EditingCoreTest, public ::testing::WithParamInterface<NightCase> {};

TEST_P(NightTest, ExitAtOrBeforeTheLimit) {
  const NightCase& c = GetParam();
  // The agreement allows shifts past midnight with a limit of 06:00.
  fx.Agreement(1).Byte('M', ag::kAfterMidnight, 1).Time('M', ag::kAfterMidnightHour, 6, 0);
  fx.Worker(1).Agreement(1);
  fx.Punch(P('B', "02/04/13", "22:00"));
  // Fills 01/04, the day before 02/04, with three complete pairs.
  if (c.dayBeforeFull) {
    for (auto [b, e] : {std::pair{"06:00", "07:00"}, {"08:00", "09:00"}, {"10:00", "11:00"}}) {
      fx.Punch(P('B', kApril, b));
      fx.Punch(P('E', kApril, e));
    }
  }
  EditContext& ctx = Open();
  const auto before = File();
  dialogs.shiftAnswers = {c.answer};
  // Clipboard filled by hand with 02:00 from 05/04 in copy mode, so no CopyCell call is needed.
  state.clipboard = {Row("05/04/13"), 2, "02:00", CellClipboard::Copy};
  // Pasting 02:00 into the exit column after a 22:00 entry asks which date the exit belongs to.
  PasteCell(ctx, state, {Row("02/04/13"), 3, 1});

  ASSERT_EQ(dialogs.shiftQuestions.size(), 1u);
  EXPECT_EQ(dialogs.shiftQuestions[0].date, "02/04/13");
  EXPECT_EQ(dialogs.shiftQuestions[0].otherDate, "03/04/13");
  EXPECT_EQ(dialogs.shiftQuestions[0].time, "02:00");
  EXPECT_EQ(dialogs.LastText(), c.message);
  auto after = File();
  if (*c.appended) {
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), c.appended);
  } else {
    EXPECT_EQ(after, before);
  }
}

// Answer 1 appends the exit on 03/04 and answer 0 on 02/04. Answer 2 writes nothing. With the day
// before full, answer 0 is refused with a message.
INSTANTIATE_TEST_SUITE_P(Cases, NightTest,
                         ::testing::Values(NightCase{"NextDate", 1, false, "", "0100000070000103-04-130110200E"},
                                           NightCase{"SameDate", 0, false, "", "0100000070000102-04-130110200E"},
                                           NightCase{"DoNotChange", 2, false, "", ""},
                                           NightCase{"DayBeforeHasThreeExits", 0, true, "יציאה כבר מוגדרת", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingCoreTest, ShiftDateChoiceTexts) {
  // The three choices name the day of the week of each date. The third choice keeps the time as it
  // is.
  auto t = ShiftDateChoices("02/04/13", "03/04/13");  // Tuesday and Wednesday
  EXPECT_EQ(t[0], "יום ג' 02/04/13 - בוקר של שלישי");
  EXPECT_EQ(t[1], "יום ד' 03/04/13 - לילה של שלישי אחרי חצות");
  EXPECT_EQ(t[2], "לא לשנות את השעה");
  EXPECT_EQ(ShiftDateChoices("06/04/13", "07/04/13")[1], "יום א' 07/04/13 - לילה של שבת אחרי חצות");
}

// ---- Delete: withdrawing a punch ----

struct DeleteCase {
  const char* name;
  int column;
  int value24;  // position 24 of the record: "1" written on this workstation
  int updateRights;
  bool withdrawn;
  int beeps;
};

class DeleteTest : public EditingCoreTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, WithdrawsOnlyWhatMayBeChanged) {
  const DeleteCase& c = GetParam();
  // One manual entry at 08:30 on 05/04 whose value24 digit varies by case.
  fx.Punch(P('B', "05/04/13", "08:30", true, c.value24));
  fx.Worker(1).UpdateRights(c.updateRights);
  EditContext& ctx = Open();
  const auto before = File();
  const std::string shown = Grid().Text(Row("05/04/13"), c.column);
  // Deletion never removes the record. A withdrawn punch keeps its first 13 characters, date and
  // time, and its kind letter becomes D. The grid then shows "-" in column 2.
  EditResult r = DeleteTimeInCell(ctx, state, {Row("05/04/13"), c.column, 1});
  EXPECT_EQ(dialogs.beeps, c.beeps);
  auto after = File();
  ASSERT_EQ(after.size(), 1u);
  if (c.withdrawn) {
    EXPECT_EQ(after[0].substr(0, 13), before[0].substr(0, 13));
    EXPECT_EQ(after[0].substr(13), "105-04-130110830D");  // the time is kept
    EXPECT_EQ(Grid().Text(Row("05/04/13"), 2), "-");
  } else {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Grid().Text(Row("05/04/13"), c.column), shown);
  }
  // Columns 0 and 1 hold no time, so the result only returns the text already shown.
  if (c.column < 2) {
    EXPECT_TRUE(r.cellTextSet);
    EXPECT_EQ(r.cellText, shown);
  }
}

// Only a punch with value24 1 and update rights is withdrawn. value24 3 beeps once and stays. A
// view-only worker and the day and error columns change nothing without a beep.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteTest,
                         ::testing::Values(DeleteCase{"WrittenHere", 2, 1, 1, true, 0},
                                           DeleteCase{"FromAnotherProgram", 2, 3, 1, false, 1},
                                           DeleteCase{"ViewOnlyWorker", 2, 1, 0, false, 0},
                                           DeleteCase{"DayColumn", 1, 1, 1, false, 0},
                                           DeleteCase{"ErrorColumn", 0, 1, 1, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- writes that fail must not look like success ----

TEST_F(EditingCoreTest, FailedAppendIsToldAndTheMonthShowsTheFile) {
  fx.Punch(P('B', kApril, "08:00"));
  // With the failing file access in place, the write position can be chosen for failure.
  failing = std::make_unique<test::FailingFileAccess>();
  EditContext& ctx = Open();
  // The one existing record takes bytes 0-31.
  failing->FailWriteAt(32);  // the next append lands at byte 32
  state.clipboard = {Row(kApril), 2, "09:00", CellClipboard::Copy};
  EditResult r = PasteCell(ctx, state, {Row("02/04/13"), 2, 1});
  EXPECT_EQ(r.outcome, EditOutcome::Refused);
  EXPECT_EQ(dialogs.LastText(), "השינוי לא נשמר בקובץ");
  EXPECT_EQ(File().size(), 1u);
  // The paste is reported as not saved and the grid still shows "-", because the month is reread
  // from the file.
  EXPECT_EQ(Grid().Text(Row("02/04/13"), 2), "-");
}

TEST_F(EditingCoreTest, OverwriteLeftHalfWrittenIsToldWithItsPosition) {
  fx.Punch(P('B', kApril, "08:00"));
  failing = std::make_unique<test::FailingFileAccess>();
  EditContext& ctx = Open();
  // The device breaks in the middle of the rewrite and stays broken, so the
  // old bytes cannot be written back either.
  failing->SetPartialWrites(true);
  // Sticky failure keeps every later write failing, including the write-back of the old bytes.
  failing->SetWriteFailure(test::WriteFailure::Sticky);
  failing->FailWriteAt(27);  // the hour written, the minutes not
  EditResult r = RewritePunch(ctx, 2, Row(kApril), "09:15");
  EXPECT_EQ(r.outcome, EditOutcome::Refused);
  // damagedPosition is the byte offset of the record left half written; the message names it too.
  EXPECT_EQ(r.damagedPosition, 0);
  EXPECT_NE(dialogs.LastText().find("השינוי לא נשמר בקובץ"), std::string::npos);
  EXPECT_NE(dialogs.LastText().find("position 0 of"), std::string::npos);
  EXPECT_NE(dialogs.LastText().find("may be damaged"), std::string::npos);
}

TEST_F(EditingCoreTest, RecordChangedByAnotherProgramIsNotTouched) {
  fx.Punch(P('B', kApril, "08:00"));
  EditContext& ctx = Open();
  // Another program rewrites the file: worker 2's record now sits where
  // worker 1's punch was.
  PunchFields other = P('B', kApril, "07:00");
  other.card = "0008";
  // The file is recreated, so worker 2's record is at byte 0 while the open month still expects
  // worker 1's punch there.
  std::filesystem::remove(fx.MonthFile(kApril));
  fx.Punch(other);
  const auto before = File();
  EditResult r = DeleteTimeInCell(ctx, state, {Row(kApril), 2, 1});
  EXPECT_EQ(r.outcome, EditOutcome::Refused);
  EXPECT_EQ(dialogs.LastText(), "השינוי לא נשמר בקובץ");
  EXPECT_EQ(File(), before);
  // Swap on the same stale cell must not write either.
  SwapPunchKind(ctx, {Row(kApril), 2, 1}, 'E');
  EXPECT_EQ(File(), before);
}

// ---- entry/exit swap ----

TEST_F(EditingCoreTest, SwapTurnsAnEntryIntoAnExit) {
  fx.Punch(P('B', kApril, "08:00"));
  // Two entries on one day. The second shows in column 4, where a swap to an exit is offered.
  fx.Punch(P('B', kApril, "16:00"));
  EditContext& ctx = Open();
  // Swap is offered on the second entry but not on column 5 or on the separator row. The menu text
  // depends on the column.
  ASSERT_TRUE(SwapOffered(Grid(), Row(kApril), 4));
  EXPECT_EQ(SwapMenuText(4), "         העברה ליציאה");
  EXPECT_EQ(SwapMenuText(3), "         העברה לכניסה");
  EXPECT_FALSE(SwapOffered(Grid(), Row(kApril), 5));
  EXPECT_FALSE(SwapOffered(Grid(), 7, 2));
  EditResult r = SwapPunchKind(ctx, {Row(kApril), 4, 1}, 'E');
  ASSERT_TRUE(r.Written());
  auto after = File();
  const std::string second = test::PunchLine(P('B', kApril, "16:00"));
  EXPECT_EQ(after[1], second.substr(0, 29) + "E");  // only the kind letter changes
  EXPECT_EQ(after[0].back(), 'B');
  // After the reload, the 16:00 punch shows as an exit in column 3, still with the manual mark.
  EXPECT_EQ(Grid().Text(Row(kApril), 3), "*16:00");
}

TEST_F(EditingCoreTest, SwapIsRefusedToAViewOnlyWorker) {
  fx.Punch(P('B', kApril, "08:00"));
  fx.Worker(1).UpdateRights(0);
  EditContext& ctx = Open();
  const auto before = File();
  EditResult r = SwapPunchKind(ctx, {Row(kApril), 2, 1}, 'E');
  EXPECT_EQ(r.outcome, EditOutcome::Refused);
  EXPECT_EQ(r.message, kViewOnlyReason);
  EXPECT_EQ(File(), before);
}

// ---- absence reports ----

struct ReportCase {
  const char* name;
  const char* date;    // 02/04 has one pair (08:00-12:00), 03/04 a vacation
  int column;          // the cursor's column
  int code;            // the chooser's answer
  int expectedColumn;  // where the cursor ends
  const char* message;
  const char* punch;   // the report punch appended, "" for none
  bool statusWritten;  // a day status with option 0x02 follows
};

class ReportTest : public EditingCoreTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, Insertion) {
  const ReportCase& c = GetParam();
  fx.Punch(P('B', "02/04/13", "08:00"));
  fx.Punch(P('E', "02/04/13", "12:00"));
  // The 03/04 punch holds 88 followed by a report code in its time field, a report already on that
  // day.
  fx.Punch(P('B', "03/04/13", "88:03"));
  EditContext& ctx = Open();
  const auto before = File();
  dialogs.reportChoices = {c.code};
  GridCursor cursor{Row(c.date), c.column, 1};
  EditResult r = ChooseAndInsertReport(ctx, state, cursor);
  EXPECT_EQ(cursor.column, c.expectedColumn);
  EXPECT_EQ(dialogs.LastText(), c.message);
  auto after = File();
  // The file grows by the report punch and, when expected, a day status record after it.
  size_t added = (*c.punch ? 1 : 0) + (c.statusWritten ? 1 : 0);
  ASSERT_EQ(after.size(), before.size() + added);
  if (*c.punch) {
    EXPECT_EQ(after[before.size()], c.punch);
  }
  if (c.statusWritten) {
    const std::string& st = after.back();
    // The status record ends in "NS", carries card 0007 at 5-8 and options "02" at 12-13.
    EXPECT_EQ(st.substr(28), "NS");
    EXPECT_EQ(st.substr(5, 4), "0007");
    EXPECT_EQ(st.substr(12, 2), "02");                                        // option 0x02: no break deduction
    EXPECT_EQ(st.substr(1, 1) + st.substr(16, 1) + st.substr(19, 1), "   ");  // no fixed standard
  }
  // Written reports only the punch; a refused or cancelled choice writes nothing.
  EXPECT_EQ(r.Written(), *c.punch != 0);
}

// From the exit column 5 or the remark column 8, the cursor moves back to column 4. Code 34 keeps
// the break rule and writes no status record. Choice 0 writes nothing. A cell holding a time and
// the separator row are refused with the same message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTest,
    ::testing::Values(
        ReportCase{"FromExitColumnToTheEntryBefore", "02/04/13", 5, 1, 4, "", "0100000070000102-04-130118801B", true},
        ReportCase{"FromRemarkColumnToColumn4", "02/04/13", 8, 1, 4, "", "0100000070000102-04-130118801B", true},
        ReportCase{"CellHoldingATime", "02/04/13", 2, 1, 2, "ניתן להגדיר דיווח לתא ריק בלבד", "", false},
        ReportCase{"ReportAlreadyOnTheDay", "03/04/13", 4, 3, 4, "דיווח זה כבר קיים", "", false},
        ReportCase{"HoursReportKeepsTheBreakRule", "02/04/13", 6, 34, 6, "", "0100000070000102-04-130118834B", false},
        ReportCase{"NoChoice", "02/04/13", 6, 0, 6, "", "", false},
        ReportCase{"SeparatorRow", "", 2, 1, 2, "ניתן להגדיר דיווח לתא ריק בלבד", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingCoreTest, ReportCodesAbove59AreWrittenAndCounted) {
  fx.Punch(P('B', "02/04/13", "08:00"));
  fx.Punch(P('E', "02/04/13", "12:00"));
  EditContext& ctx = Open();
  // Each code goes on its own day.
  for (auto [code, date] : {std::pair{60, "03/04/13"}, {65, "04/04/13"}, {71, "05/04/13"}}) {
    SCOPED_TRACE(code);
    dialogs.reportChoices = {code};
    GridCursor cursor{Row(date), 5, 1};
    EditResult r = ChooseAndInsertReport(ctx, state, cursor);
    ASSERT_TRUE(r.Written()) << r.message;
    // The report's time field is "88" followed by the code, then kind B.
    EXPECT_EQ(r.writes[0].record.substr(25), "88" + std::to_string(code) + "B");
    // reportDays counts a whole day for each code written.
    EXPECT_EQ(s->month.summary.reportDays.at(code), 1.0f);
  }
}

TEST_F(EditingCoreTest, ReportOnDayWhoseThirdEntryHoldsAPunchRewritesIt) {
  PunchFields third = P('B', "02/04/13", "12:00");
  third.slot = 3;  // pinned to the third pair: column 6, columns 2..5 empty
  fx.Punch(third);
  EditContext& ctx = Open();
  ASSERT_EQ(StripCellMarks(Grid().Text(Row("02/04/13"), 6)), "12:00");
  dialogs.reportChoices = {34};
  GridCursor cursor{Row("02/04/13"), 2, 1};
  EditResult r = ChooseAndInsertReport(ctx, state, cursor);
  auto after = File();
  ASSERT_EQ(after.size(), 1u);
  // The existing record is rewritten in place rather than appended. Its pair digit 3 stays and the
  // time becomes 88 followed by code 34.
  EXPECT_EQ(after[0].substr(13), "102-04-133118834B");  // the pair digit is kept
  EXPECT_TRUE(r.Written());
}

TEST_F(EditingCoreTest, ChooserListsTheFixedOrderInFourColumns) {
  Settings settings;
  ASSERT_TRUE(fx.Load(settings).ok);
  // Each chooser column holds 20 positions. Column c, row r is position c × 20 + r + 1, so (3, 10)
  // is 71 and (3, 11) holds no code.
  EXPECT_EQ(ChooserCodeAt(0, 0), 3);
  EXPECT_EQ(ChooserCodeAt(0, 19), 11);  // position 20
  EXPECT_EQ(ChooserCodeAt(1, 0), 12);   // position 21 tops the second column
  EXPECT_EQ(ChooserCodeAt(3, 10), 67);  // position 71
  EXPECT_EQ(ChooserCodeAt(3, 11), 0);
  // A cell's text starts with its 1-based position, not its code.
  EXPECT_EQ(ChooserCellText(settings, 0, 0), "1.  חופש ");
  EXPECT_EQ(ChooserCellText(settings, 1, 0), "21.  כנס");
  EXPECT_EQ(ChooserCellText(settings, 3, 11), "");
  EXPECT_TRUE(KeepsBreakRule(34));
  EXPECT_FALSE(KeepsBreakRule(37));
}

TEST_F(EditingCoreTest, ViewOnlyWorkerReportsNothing) {
  fx.Worker(1).UpdateRights(0);
  EditContext& ctx = Open();
  dialogs.reportChoices = {3};
  GridCursor cursor{Row("02/04/13"), 2, 1};
  EditResult r = ChooseAndInsertReport(ctx, state, cursor);
  EXPECT_EQ(r.outcome, EditOutcome::Refused);
  // A view-only worker is refused before the chooser opens, and nothing is written.
  EXPECT_EQ(dialogs.reportChooserOpened, 0);
  EXPECT_TRUE(File().empty());
}

}  // namespace
}  // namespace dz
