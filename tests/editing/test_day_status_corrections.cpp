// The day remark editor's save and the monthly corrections: the S and F
// records written, what is carried unchanged, and the inputs refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/corrections.h"
#include "editing/day_status.h"
#include "editing/edit_context.h"
#include "session/session.h"
#include "store/cp1255.h"
#include "support/fixture_builder.h"
#include "support/read_file.h"
#include "support/recording_dialogs.h"

namespace dz {
namespace {

using test::PunchFields;

// First day of April 2013; it is both the period's start and the key of the month file read by
// File().
constexpr const char* kApril = "01/04/13";

// Records are read every 32 bytes, keeping the first 30 of each slot. A 64-byte file gives the
// records at 0 and 32. A tail shorter than 30 bytes is ignored.
std::vector<std::string> Records(const std::filesystem::path& file) {
  std::string bytes = test::ReadWholeFile(file);
  std::vector<std::string> lines;
  for (size_t i = 0; i + 30 <= bytes.size(); i += 32) lines.push_back(bytes.substr(i, 30));
  return lines;
}

// The remark (12 stored characters) of an S record.
std::string RemarkOf(const std::string& s) {
  // The 12 remark characters are stored in four 3-character pieces at positions 2, 9, 22 and 25.
  // Joining them gives the remark in order.
  return s.substr(2, 3) + s.substr(9, 3) + s.substr(22, 3) + s.substr(25, 3);
}

class DayStatusTest : public ::testing::Test {
 protected:
  // Worker 1 (card 7) may update (rights 1) and started on 01/01/13.
  void SetUp() override { fx.Worker(1).Active().Name("דוד").Card1("7").Password("1").Start("010113").UpdateRights(1); }
  PunchFields P(char kind, std::string date, std::string time) {
    PunchFields p;
    // Every punch made here is for card 0007 and marked as typed by hand unless a test clears
    // manual afterwards.
    p.kind = kind, p.card = "0007", p.date = std::move(date), p.time = std::move(time), p.manual = true;
    return p;
  }
  // Each call builds a new Session and HeadlessMonth on the current fixture, with the clock fixed
  // at 15/05/2013 and worker 1's April. The returned context belongs to month and is replaced by
  // the next Open.
  EditContext& Open() {
    s = std::make_unique<Session>();
    EXPECT_TRUE(fx.Load(s->settings).ok);
    s->clock = &clock;
    s->CurrentWorker = 1;
    s->period = Period{kApril, "30/04/13"};
    month = std::make_unique<HeadlessMonth>(*s, dialogs);
    month->Open();
    return month->Context();
  }
  std::vector<std::string> File() const { return Records(fx.MonthFile(kApril)); }
  // Day 2 (02/04/13) as the editor loads it, its remark replaced.
  EditResult SaveRemark(EditContext& ctx, const std::string& remark) {
    // The day's status is loaded from the session on every call, so a second save starts from the
    // record the first one wrote.
    DayStatus st = LoadDayStatus(*s, "02/04/13", 2);
    EXPECT_TRUE(st.opened);
    st.remark = remark;
    return SaveDayStatus(ctx, st);
  }

  test::FixtureBuilder fx;
  FixedClock clock{CivilDate{2013, 5, 15}};
  RecordingDialogs dialogs;
  std::unique_ptr<Session> s;
  std::unique_ptr<HeadlessMonth> month;
};

// One remark typed into the editor and what the status record must hold afterwards.
struct RemarkCase {
  const char* name;
  const char* typed;   // UTF-8
  const char* stored;  // the 12 stored characters as UTF-8, nullptr: refused
};

class RemarkTest : public DayStatusTest, public ::testing::WithParamInterface<RemarkCase> {};

TEST_P(RemarkTest, RemarkTextIsStoredOrRefused) {
  const RemarkCase& c = GetParam();
  EditContext& ctx = Open();
  EditResult r = SaveRemark(ctx, c.typed);
  // A refused remark shows the character message, and the month file stays empty because no record
  // existed before.
  if (!c.stored) {
    EXPECT_EQ(r.outcome, EditOutcome::Refused);
    EXPECT_EQ(dialogs.LastText(), kRemarkCharacterMessage);
    EXPECT_TRUE(File().empty());
    return;
  }
  ASSERT_TRUE(r.Written()) << r.message;
  auto after = File();
  ASSERT_EQ(after.size(), 1u);
  // FromStored turns the stored bytes into UTF-8 for comparison with the case. The result's record
  // is expected in that same decoded form.
  EXPECT_EQ(FromStored(RemarkOf(after[0])), c.stored);
  EXPECT_EQ(r.writes[0].record, FromStored(after[0]));
}

// Short text is padded with spaces to 12 and long text is cut to 12. A character outside the code
// page, a line break or bytes that are not UTF-8 refuse the whole save. An odd character past the
// twelfth is dropped unchecked.
INSTANTIATE_TEST_SUITE_P(Cases, RemarkTest,
                         ::testing::Values(RemarkCase{"Hebrew", "חופש מוקדם", "חופש מוקדם  "},
                                           RemarkCase{"CutToTwelve", "abcdefghijklmno", "abcdefghijkl"},
                                           RemarkCase{"HebrewCutToTwelve", "אבגדהוזחטיכלמנס", "אבגדהוזחטיכל"},
                                           RemarkCase{"LatinDigitsPunctuation", "Dr. 8:30, ok!", "Dr. 8:30, ok"},
                                           RemarkCase{"Empty", "", "            "},
                                           RemarkCase{"OutsideTheCodePage", "שלום ☺", nullptr},
                                           RemarkCase{"LineBreak", "a\r\nb", nullptr},
                                           RemarkCase{"NotUtf8", "\xff\xfe", nullptr},
                                           // Past the twelfth character nothing is stored, so nothing is checked.
                                           RemarkCase{"OddCharacterPastTwelve", "abcdefghijkl☺", "abcdefghijkl"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first save appends at byte 0 and records that position for day 2. The second save rewrites
// that record instead of appending. The grid's column 8 shows the new padded remark after the
// reload.
TEST_F(DayStatusTest, SecondSaveOverwritesTheSameRecord) {
  EditContext& ctx = Open();
  ASSERT_TRUE(SaveRemark(ctx, "one").Written());
  EXPECT_EQ(s->month.statusPosition.at(2), 0);
  ASSERT_TRUE(SaveRemark(ctx, "two").Written());
  auto after = File();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(FromStored(RemarkOf(after[0])), "two         ");
  EXPECT_EQ(month->View().grid.Text(GridRowOfDate(month->View().grid, "02/04/13"), 8), "two         ");
}

struct CarryCase {
  const char* name;
  // Written as 0 into the record and then blanked in the line when -1.
  int minutes;  // the time digits of the S record; -1: three blanks
  int options;
  int statusCode;
  const char* digits;  // positions 2, 17, 20 after the save
};

class CarryTest : public DayStatusTest, public ::testing::WithParamInterface<CarryCase> {};

// A status record for day 2 is written first with given options, day type and time digits; saving
// only a new remark must keep them.
TEST_P(CarryTest, OptionsDayTypeAndFixedStandardAreCarried) {
  const CarryCase& c = GetParam();
  test::StatusFields st;
  st.card = "0007", st.date = "02/04/13", st.status = c.statusCode, st.flags = c.options;
  // A blank case writes 0 minutes and then blanks the three digits, so the line differs from 00:00
  // only by those characters.
  st.minutes = c.minutes < 0 ? 0 : c.minutes;
  std::string line = test::StatusLine(st);
  // Indexes 1, 16 and 19 are the time digits the case comment calls positions 2, 17 and 20.
  if (c.minutes < 0) line[1] = line[16] = line[19] = ' ';
  fx.AppendLine("02/04/13", line);
  EditContext& ctx = Open();
  ASSERT_TRUE(SaveRemark(ctx, "x").Written());
  auto after = File();
  ASSERT_EQ(after.size(), 1u);
  const std::string& r = after[0];
  // The first character of the record is '0' plus the status code.
  EXPECT_EQ(r.substr(0, 1), std::string(1, char('0' + c.statusCode)));
  // The options are two uppercase hex digits at indexes 12-13, so 0x20 reads "20" and 0xFF reads
  // "FF".
  EXPECT_EQ(r.substr(12, 2), std::string(1, "0123456789ABCDEF"[c.options >> 4]) + "0123456789ABCDEF"[c.options & 15]);
  EXPECT_EQ(r.substr(1, 1) + r.substr(16, 1) + r.substr(19, 1), c.digits);
}

// 480 minutes with option 0x20 keeps its digits. 1440 minutes keeps the options but blanks the
// digits. Blank input stays blank. 0xFF with day type 11 keeps every option and the digits.
INSTANTIATE_TEST_SUITE_P(Cases, CarryTest,
                         ::testing::Values(CarryCase{"FixedStandard0800", 480, 0x20, 0, "1E0"},
                                           // 24:00 is no standard: the options stay, the digits go blank.
                                           CarryCase{"FixedStandard2400", 1440, 0x21, 3, "   "},
                                           // Blank digits are no standard, never 00:00.
                                           CarryCase{"BlankDigitsStayBlank", -1, 0x20, 0, "   "},
                                           CarryCase{"AllOptionsAndDayType11", 600, 0xFF, 11, "258"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayStatusTest, BlankFixedStandardDoesNotZeroTheDay) {
  // Option 0x20 with blank digits: the day keeps its usual standard.
  test::StatusFields st;
  // Option 0x20 normally marks a fixed standard, but here the digits are blank.
  st.card = "0007", st.date = "02/04/13", st.flags = 0x20;
  std::string line = test::StatusLine(st);
  line[1] = line[16] = line[19] = ' ';
  fx.AppendLine("02/04/13", line);
  Open();
  // An empty string in fixedStandard means the day has no fixed standard. Both the month and the
  // editor must read it as such.
  EXPECT_EQ(s->month.fixedStandard.at(2), "");
  EXPECT_EQ(LoadDayStatus(*s, "02/04/13", 2).fixedStandard, "");
}

// The status editor opens only on a time typed by hand. Column 2 holds the manual 08:00. Column 3
// holds the clock's 16:00, column 4 is empty and column 8 is the remark; the last three are
// refused with the same message.
TEST_F(DayStatusTest, F6OpensOnAPunchEnteredByHand) {
  fx.Punch(P('B', "02/04/13", "08:00"));
  PunchFields clockPunch = P('E', "02/04/13", "16:00");
  clockPunch.manual = false;
  fx.Punch(clockPunch);
  EditContext& ctx = Open();
  int row = GridRowOfDate(month->View().grid, "02/04/13");
  DayStatus st;
  OpenDayStatus(ctx, {row, 2, 1}, st);
  EXPECT_TRUE(st.opened);
  EXPECT_EQ(st.date, "02/04/13");
  EXPECT_EQ(st.day, 2);
  // No dialog is shown when the editor opens.
  EXPECT_TRUE(dialogs.shown.empty());
  for (int column : {3, 4, 8}) {
    OpenDayStatus(ctx, {row, column, 1}, st);
    EXPECT_FALSE(st.opened) << column;
    EXPECT_EQ(dialogs.LastText(), "חובה לבחור תא שעודכן\r\nכדי לכתוב הערה ליום") << column;
  }
}

// With card "0" a status record has no card to carry, so the save is refused with kNoCardReason
// and nothing is written.
TEST_F(DayStatusTest, CardZeroWritesNoStatus) {
  fx.Worker(1).Card1("0");
  EditContext& ctx = Open();
  EditResult r = SaveRemark(ctx, "x");
  EXPECT_EQ(r.outcome, EditOutcome::Refused);
  EXPECT_EQ(r.message, kNoCardReason);
  EXPECT_TRUE(File().empty());
}

TEST_F(DayStatusTest, HelpersOfTheEditor) {
  EXPECT_EQ(DayStatusCaption("02/12/13"), "02/12/13 יום שני");
  EXPECT_EQ(TrimRemark("  abc  "), "abc");
  // CheckFixedStandard trims spaces and then accepts only HH:MM with hours 00-23 and minutes
  // 00-59. "8:00", "24:00", "23:60", a dash or letters all give "".
  for (auto [in, out] : {std::pair{"08:00", "08:00"},
                         {" 08:00 ", "08:00"},
                         {"24:00", ""},
                         {"23:60", ""},
                         {"8:00", ""},
                         {"08-00", ""},
                         {"", ""},
                         {"ab:cd", ""}})
    EXPECT_EQ(CheckFixedStandard(in), out) << in;
  // With an empty Session and a date not in dd/mm/yy form, nothing opens.
  EXPECT_FALSE(LoadDayStatus(Session{}, "2/4/13", 2).opened);
}

TEST_F(DayStatusTest, InformationOnTheCurrentCell) {
  // The settings show the phone mark, and clock 3 is named.
  fx.Set().Byte(zv::kShowPhoneMark, 1).ClockName(3, "שער");
  PunchFields phone = P('B', "02/04/13", "08:00");
  // Flag 0x40 makes this a phone punch from clock 3 that was not typed by hand.
  phone.manual = false, phone.flags = 0x40, phone.clock = 3;
  fx.Punch(phone);
  fx.Punch(P('E', "02/04/13", "16:00"));
  Open();
  const ReportGrid& g = month->View().grid;
  int row = GridRowOfDate(g, "02/04/13");
  DayStatus st = LoadDayStatus(*s, "02/04/13", 2);
  CellInformation clockCell = DescribeCell(*s, g, st, row, 2);
  EXPECT_FALSE(clockCell.typedByHand);
  EXPECT_TRUE(clockCell.fromClock);
  // The clock text is the clock's name followed by its number.
  EXPECT_EQ(clockCell.clockText, "שער 3");
  CellInformation handCell = DescribeCell(*s, g, st, row, 3);
  EXPECT_TRUE(handCell.typedByHand);
  EXPECT_FALSE(handCell.fromClock);
  EXPECT_FALSE(handCell.corrected);
  // Column 4 of the day holds no time, so none of the three marks is set.
  CellInformation empty = DescribeCell(*s, g, st, row, 4);
  EXPECT_FALSE(empty.typedByHand || empty.fromClock || empty.corrected);
}

// ---- monthly corrections ----

class CorrectionsTest : public DayStatusTest {};

TEST_F(CorrectionsTest, ChangedFieldOverwritesTheRecordAndTheMonthShowsIt) {
  test::FixFields f;
  // A correction record for card 0007 in month 4, with 600 minutes in fix100 and 0 in fix125.
  f.card = "0007", f.month = 4, f.fix100 = 600, f.fix125 = 0;
  fx.Fix(kApril, f);
  EditContext& ctx = Open();
  ASSERT_TRUE(month->View().totals.corrections.visible);
  auto fields = CorrectionFieldTexts(s->month);
  // 600 minutes shows as "010:00" in the first field. The fifth field is a deficit and shows a
  // leading minus.
  EXPECT_EQ(fields[0], "010:00");
  EXPECT_EQ(fields[4], "-000:00");
  fields[1] = "007:30";
  // The true argument says the corrections row is shown; the edited field list is saved as a
  // whole.
  EditResult r = SaveCorrections(ctx, true, fields);
  ASSERT_TRUE(r.Written()) << r.message;
  auto after = File();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0],
            "1"
            "0258"
            "0007"
            "01C2"
            "0000"
            "0000"
            "0000"
            "04"
            "01"
            "F");
  // "007:30" is 7 × 60 + 30 = 450 minutes, and the month and the totals row both show it after the
  // reload.
  EXPECT_EQ(s->month.fix125, 450);
  EXPECT_EQ(month->View().totals.corrections.fix125, "007:30");
  // Leaving a field unchanged still rewrites the same record.
  ASSERT_TRUE(SaveCorrections(ctx, true, CorrectionFieldTexts(s->month)).Written());
  // The unchanged save leaves the bytes equal to the first save.
  EXPECT_EQ(File(), after);
}

struct FieldCase {
  const char* text;
  bool deficit;
  int minutes;  // -1: refused
};

// 255:59 is the largest value, 255 × 60 + 59 = 15359. An hour of 256 or a minutes part over 59 is
// refused. A deficit field takes a leading minus. Underscores are skipped, so "0_7:3_" reads as
// 7:03. Empty text is 0.
TEST_F(CorrectionsTest, FieldTexts) {
  for (const FieldCase& c :
       {FieldCase{"007:30", false, 450}, FieldCase{"255:59", false, 15359}, FieldCase{"256:00", false, -1},
        FieldCase{"000:256", false, -1}, FieldCase{"-012:00", true, 720}, FieldCase{"-256:00", true, -1},
        FieldCase{"0_7:3_", false, 7 * 60 + 3}, FieldCase{"", false, 0}}) {
    int minutes = -1;
    bool ok = CorrectionFieldMinutes(c.text, c.deficit, minutes);
    // Refused texts are compared as -1 whatever minutes was left holding.
    EXPECT_EQ(ok ? minutes : -1, c.minutes) << c.text;
  }
}

TEST_F(CorrectionsTest, RefusedWithoutWriting) {
  test::FixFields f;
  f.card = "0007", f.month = 4;
  fx.Fix(kApril, f);
  EditContext& ctx = Open();
  auto fields = CorrectionFieldTexts(s->month);
  // 300 hours is past the 255:59 limit.
  fields[2] = "300:00";
  EditResult r = SaveCorrections(ctx, true, fields);
  EXPECT_EQ(r.outcome, EditOutcome::Refused);
  EXPECT_EQ(dialogs.LastText(), kCorrectionRangeMessage);
  EXPECT_EQ(File().size(), 1u);
  // The file still holds only the original correction record, unchanged.
  EXPECT_EQ(File()[0], test::FixLine(f));
}

TEST_F(CorrectionsTest, NothingWhileTheMonthHasDayErrors) {
  test::FixFields f;
  f.card = "0007", f.month = 4;
  fx.Fix(kApril, f);
  // A day with an unfinished pair gives the month day errors, which hide the corrections and block
  // saving them.
  fx.Punch(P('B', "02/04/13", "08:00"));  // an entry without an exit
  EditContext& ctx = Open();
  ASSERT_TRUE(month->View().hasDayErrors);
  EXPECT_FALSE(month->View().totals.corrections.visible);
  const auto before = File();
  EditResult r = SaveCorrections(ctx, true, CorrectionFieldTexts(s->month));
  EXPECT_EQ(r.message, kDayHasErrorsReason);
  EXPECT_EQ(File(), before);
}

TEST_F(CorrectionsTest, HiddenWithoutACorrectionInForce) {
  EditContext& ctx = Open();
  EXPECT_FALSE(month->View().totals.corrections.visible);
  // With the shown flag false and no correction record, the save is refused and no file is
  // created.
  EditResult r = SaveCorrections(ctx, false, CorrectionFieldTexts(s->month));
  EXPECT_EQ(r.outcome, EditOutcome::Refused);
  EXPECT_TRUE(File().empty());
}

}  // namespace
}  // namespace dz
