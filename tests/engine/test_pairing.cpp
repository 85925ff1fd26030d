// Punch pairing and day validation: report punches into pair 1, pairs in
// time order, missing punches, night pairs and their shift, error texts and
// the "?" of uncertain totals.
#include <gtest/gtest.h>

#include <vector>

#include "engine/daily_hours.h"
#include "engine/month_totals.h"
#include "engine/pairing.h"
#include "engine_fixture.h"
#include "store/report_catalogue.h"
#include "store/time_rules.h"

namespace dz {
namespace {

using test::HM;

// `Time` maps an empty slot to "" so that empty slots and expected empty strings compare equal.
class PairingTest : public test::EngineFixture {
 protected:
  std::string Time(int day, int slot) { return Slot(day, slot).IsEmpty() ? "" : Slot(day, slot).time; }
};

// The report punch in slot 5 swaps with entry 1. The exits then shift one pair down: 12:00 moves
// to slot 4 and 17:00 to slot 6, which leaves the report's pair without an exit in slot 2. Entry 3
// stays in place.
TEST_F(PairingTest, MoveReportPunchPutsTheReportInPairOneAndExitsOnePairDown) {
  Pair(3, 1, "08:00", "12:00");
  Pair(3, 2, "13:00", "17:00");
  Punch(3, 5, 'B', "88:03");
  MoveReportPunch(*m, 30);
  EXPECT_EQ(Time(3, 1), "88:03");
  EXPECT_EQ(Time(3, 5), "08:00");  // the former entry 1
  EXPECT_EQ(Time(3, 3), "13:00");
  EXPECT_EQ(Time(3, 2), "");
  EXPECT_EQ(Time(3, 4), "12:00");
  EXPECT_EQ(Time(3, 6), "17:00");
}

// A day without a report punch keeps its slots exactly as they were.
TEST_F(PairingTest, MoveReportPunchLeavesDaysWithoutReports) {
  Pair(4, 1, "08:00", "12:00");
  MoveReportPunch(*m, 30);
  EXPECT_EQ(Time(4, 1), "08:00");
  EXPECT_EQ(Time(4, 2), "12:00");
}

// Odd slots hold entries and even slots hold exits. Exits are punched with the day's own date
// unless a case gives one.
struct SortCase {
  const char* name;
  std::vector<std::pair<int, std::string>> entries;  // slot, time
  std::vector<std::pair<int, std::string>> exits;    // slot, time (day's date)
  std::vector<std::string> expected;                 // slots 1..6 after the sort
};

// Entries and exits are ordered separately within their own slots. An empty entry ends the run of
// entries, so 07:00 in slot 5 does not move past an empty slot 3. An exit can move into slot 2
// even though entry 1 stays empty.
TEST_F(PairingTest, SortDayPairsTable) {
  const std::vector<SortCase> cases = {
      {"entries 09 07 08", {{1, "09:00"}, {3, "07:00"}, {5, "08:00"}}, {}, {"07:00", "", "08:00", "", "09:00", ""}},
      // An empty entry 3 reads as nothing, not as 00:00: a one-pair day stays.
      {"one pair", {{1, "08:00"}}, {{2, "16:00"}}, {"08:00", "16:00", "", "", "", ""}},
      {"empty entry 3 between", {{1, "08:00"}, {5, "07:00"}}, {}, {"08:00", "", "", "", "07:00", ""}},
      {"exits of one date in order", {{1, "08:00"}, {3, "13:00"}}, {{2, "17:00"}, {4, "12:00"}},
       {"08:00", "12:00", "13:00", "17:00", "", ""}},
      {"entry 1 empty stays empty", {{3, "08:00"}}, {{4, "12:00"}}, {"", "12:00", "08:00", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make("01/04/13", "30/04/13");
    for (auto& [slot, t] : c.entries) Punch(2, slot, 'B', t);
    for (auto& [slot, t] : c.exits) Punch(2, slot, 'E', t);
    SortDayPairs(*m, 30);
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(Time(2, s), c.expected[size_t(s - 1)]) << "slot " << s;
  }
}

// The first half puts an undated 17:00 exit behind a dated 12:00 one. The second half keeps an
// exit dated the next day in slot 2.
TEST_F(PairingTest, SortDayPairsExitDates) {
  // An exit without a date goes after one with a date; different dates stay.
  Punch(2, 1, 'B', "08:00");
  Punch(2, 3, 'B', "09:00");
  Punch(2, 2, 'E', "17:00", "");
  // The date is cleared explicitly so that the exit really has no date.
  Slot(2, 2).date.clear();
  Punch(2, 4, 'E', "12:00");
  SortDayPairs(*m, 30);
  EXPECT_EQ(Time(2, 2), "12:00");
  EXPECT_EQ(Time(2, 4), "17:00");

  Make("01/04/13", "30/04/13");
  Punch(2, 1, 'B', "08:00");
  Punch(2, 3, 'B', "22:00");
  Punch(2, 2, 'E', "05:00", DateOf(3));
  Punch(2, 4, 'E', "12:00");
  SortDayPairs(*m, 30);
  EXPECT_EQ(Time(2, 2), "05:00");
  EXPECT_EQ(Time(2, 4), "12:00");
}

// A digit on any slot pins the day, so its entries stay unsorted. On a report day, slot 1 keeps
// the report and only entries 3 and 5 are ordered.
TEST_F(PairingTest, SortDayPairsSkipsPinnedDaysAndReportEntries) {
  Punch(2, 1, 'B', "09:00");
  Punch(2, 3, 'B', "07:00");
  Slot(2, 3).digit = '2';
  SortDayPairs(*m, 30);
  EXPECT_EQ(Time(2, 1), "09:00");

  Make("01/04/13", "30/04/13");
  Report(2, rc::kVacation);
  Punch(2, 3, 'B', "09:00");
  Punch(2, 5, 'B', "07:00");
  SortDayPairs(*m, 30);
  EXPECT_EQ(Time(2, 1), "88:03");
  EXPECT_EQ(Time(2, 3), "07:00");
  EXPECT_EQ(Time(2, 5), "09:00");
}

// A missing exit in pair 1 flags the day but does not stop the pairing. Pair 2 is still adjusted,
// and its 15:00 exit is stored.
TEST_F(PairingTest, MissingExitKeepsExaminingLaterPairs) {
  Punch(2, 1, 'B', "08:00");
  Pair(2, 2, "13:00", "15:00");
  PairOutcome out = PairDay(*ctx, 2, 2, true);
  EXPECT_TRUE(out.error);
  EXPECT_EQ(m->dayError.at(2), kMissingExit);
  EXPECT_TRUE(ctx->pairAdjusted.at(2).at(2));
  EXPECT_EQ(m->days.at(2).yetsia.at(2), (PackedTime{15, 0}));
}

// The first run fills `sach_yom` with 6:00. That is what the second run, after entry 1 is
// withdrawn, must not reuse.
TEST_F(PairingTest, MissingEntryStopsThePairing) {
  PlainDaily();
  Pair(2, 1, "08:00", "12:00");
  Pair(2, 2, "13:00", "15:00");
  ComputeMonth(*ctx);
  EXPECT_EQ(m->days.at(2).sach_yom, HM(6, 0));

  Slot(2, 1) = TPunchSlot{};  // the entry of pair 1 withdrawn
  MonthResult r = ComputeMonth(*ctx);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(m->dayError.at(2), kMissingEntry);
  EXPECT_FALSE(ctx->pairAdjusted.at(2).at(2));
  // The complete pair the pairing never reached is not measured from a reset
  // entry of 00:00 to the exit of the previous calculation.
  EXPECT_EQ(m->days.at(2).sach_yom, 0);
  // A day that stops at a missing entry counts neither as worked nor as reported.
  EXPECT_EQ(m->summary.daysWorkedOrReported, 0);
}

// A vacation report punch alone gives report code 3. The code is stored both live and saved, and
// the day is marked as reported with no error.
TEST_F(PairingTest, ReportPunchMakesAReportDayWithoutError) {
  Report(2, rc::kVacation);
  PairOutcome out = PairDay(*ctx, 2, 2, true);
  EXPECT_FALSE(out.error);
  EXPECT_TRUE(out.reportFlag);
  EXPECT_EQ(out.reportCode, 3);
  EXPECT_EQ(m->reportCode.at(2), 3);
  EXPECT_EQ(m->reportCodeSaved.at(2), 3);
  EXPECT_TRUE(m->days.at(2).yom_divuah);
  EXPECT_EQ(m->dayError.at(2), kNoError);
}

// Two exits with no entry are the wrong kinds for a pair, and the day is in error.
TEST_F(PairingTest, WrongKindsMakeAFaultyDay) {
  Punch(2, 1, 'E', "08:00");
  Punch(2, 2, 'E', "12:00");
  EXPECT_TRUE(PairDay(*ctx, 2, 2, true).error);
}

// A type override on a day with no punches yields a report of its own, code 8 for override 9.
TEST_F(PairingTest, TypeOverrideWithoutPunchesGivesItsReport) {
  m->typeOverride.at(2) = 9;  // holiday
  PairOutcome out = PairDay(*ctx, 2, 2, true);
  EXPECT_TRUE(out.reportFlag);
  EXPECT_EQ(out.reportCode, 8);
  EXPECT_EQ(m->reportCode.at(2), 8);
}

struct NightCase {
  const char* name;
  bool afterMidnight;
  uint8_t options;
  const char* entry;
  const char* exit;
  int exitDay;  // day of the exit's date
  int expected;
};

// Each case sums shifts 1..3 of day 4 in minutes. A night pair with the option gives 480. Without
// it, the pair is measured backwards: 06:00 - 22:00 = -960. The over-24 option adds a full day
// when the exit is dated the next day: 1440 + 60 = 1500.
TEST_F(PairingTest, PairDurationTable) {
  const std::vector<NightCase> cases = {
      {"night with the after-midnight option", true, 0, "22:00", "06:00", 5, 480},
      {"night without it", false, 0, "22:00", "06:00", 5, -960},
      {"over 24 hours on a same-date pair", true, dayopt::kOver24, "07:00", "08:00", 4, 60},
      {"over 24 hours through midnight", true, dayopt::kOver24, "07:00", "08:00", 5, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make("01/04/13", "30/04/13");
    PlainDaily();
    M8(ag::kAfterMidnight, c.afterMidnight ? 1 : 0);
    m->options.at(4) = c.options;
    Pair(4, 1, c.entry, c.exit, DateOf(c.exitDay));
    PairDay(*ctx, 4, 5, true);
    int total = 0;
    for (int s = 1; s <= 3; ++s) total += m->days.at(4).totzaot.at(s).total;
    EXPECT_EQ(total, c.expected);
  }
}

// The negative night duration makes the day faulty, so neither the worked time nor tier 1 takes
// anything from it.
TEST_F(PairingTest, NegativeNightPairMakesTheDayFaulty) {
  PlainDaily();
  Pair(4, 1, "22:00", "06:00", DateOf(5));
  MonthResult r = ComputeMonth(*ctx);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(m->dayError.at(4), kFaultyDay);
  EXPECT_EQ(m->dayTotalText.at(4), "*****");
  EXPECT_EQ(m->summary.worked, 0);
  EXPECT_EQ(m->summary.tiers[1], 0);  // a faulty day adds no tiers
}

// The 05:00 entry comes before Saturday shift 1 opens at 06:00, so the whole 2:00 pair and its
// first entry go to shift 3 rather than shift 1.
TEST_F(PairingTest, EntryBeforeTheFirstWindowGoesToTheNightShift) {
  PlainDaily();
  DTime(ag::kSaturdayWindow, 6, 0);  // Saturday shift 1 06:00-14:00
  DTime(ag::kSaturdayWindow + 2, 14, 0);
  STime(ag::kSaturdayShift2, 14, 0);  // shift 2 14:00-22:00
  STime(ag::kSaturdayShift2 + 2, 22, 0);
  STime(ag::kSaturdayShift3, 22, 0);  // shift 3 22:00-06:00
  STime(ag::kSaturdayShift3 + 2, 6, 0);
  Pair(6, 1, "05:00", "07:00");  // 06/04/13, a Saturday
  PairDay(*ctx, 6, 7, true);
  const Tsug_yom& day = m->days.at(6);
  EXPECT_EQ(day.totzaot.at(3).total, 120);
  EXPECT_EQ(day.totzaot.at(3).firstEntry, (PackedTime{5, 0}));
  EXPECT_EQ(day.totzaot.at(1).total, 0);
}

// Shift 2's window is left at 00:00-00:00 and matches nothing. The 00:00 entry therefore lands in
// shift 3, not shift 2.
TEST_F(PairingTest, EntryAtMidnightIsNotHeldByAnUndefinedShift) {
  PlainDaily();
  DTime(ag::kWorkdayWindow, 6, 0);
  DTime(ag::kWorkdayWindow + 2, 14, 0);  // shift 2 stays 00:00-00:00: no window
  Pair(2, 1, "00:00", "02:00");
  PairDay(*ctx, 2, 2, true);
  EXPECT_EQ(m->days.at(2).totzaot.at(2).total, 0);
  EXPECT_EQ(m->days.at(2).totzaot.at(3).total, 120);
}

// When errors are ignored, a lone entry counts as the fixed 8:30. The day has no error and the
// month is ok.
TEST_F(PairingTest, IgnoreErrorsCountsTheFixedHours) {
  PlainDaily();
  M8(ag::kIgnoreErrors, 1);
  M8(ag::kFixedHour, 8);
  M8(ag::kFixedMinute, 30);
  Punch(2, 1, 'B', "08:00");
  MonthResult r = ComputeMonth(*ctx);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(m->dayError.at(2), kNoError);
  EXPECT_EQ(m->days.at(2).sach_yom, HM(8, 30));
  EXPECT_EQ(m->dayTotalText.at(2), "08:30");
  EXPECT_EQ(m->summary.worked, HM(8, 30));
}

// 07:52 and 17:04 fall inside rule windows 1 and snap to 08:00 and 17:00, giving 9:00. Day 3 keeps
// its raw 9:12. The 08:30 entry falls in the lateness window and 07:30 in the early-entry window,
// while day 2's 07:52 falls in neither.
TEST_F(PairingTest, TimeRulesAndTheHoursCorrectionOption) {
  PlainDaily();
  M8(tr::kRulesEnabled, 1);
  MTime(tr::kEntry1, 7, 50), MTime(tr::kEntry1 + 2, 8, 10), MTime(tr::kEntry1 + 4, 8, 0);  // entry window 1 -> 08:00
  MTime(tr::kExit1, 16, 55), MTime(tr::kExit1 + 2, 17, 10), MTime(tr::kExit1 + 4, 17, 0);  // exit window 1 -> 17:00
  MTime(tr::kLatenessWindow, 8, 1), MTime(tr::kLatenessWindow + 2, 9, 0);                  // lateness window
  MTime(tr::kEarlyEntryWindow, 7, 0), MTime(tr::kEarlyEntryWindow + 2, 7, 45);             // early-entry window
  Pair(2, 1, "07:52", "17:04");
  Pair(3, 1, "07:52", "17:04");
  m->options.at(3) = dayopt::kNoHoursCorrection;  // no entry or exit rules that day
  Pair(4, 1, "08:30", "17:00");
  Pair(7, 1, "07:30", "17:00");
  ComputeMonth(*ctx);
  EXPECT_EQ(m->days.at(2).knisa.at(1), (PackedTime{8, 0}));
  EXPECT_EQ(m->days.at(2).yetsia.at(1), (PackedTime{17, 0}));
  EXPECT_EQ(m->days.at(2).sach_yom, HM(9, 0));
  EXPECT_EQ(m->days.at(3).sach_yom, HM(9, 12));
  EXPECT_EQ(m->late.at(4), 1);
  EXPECT_EQ(m->late.at(2), 0);
  EXPECT_EQ(m->earlyEntry.at(7), 1);
  EXPECT_EQ(m->earlyEntry.at(2), 0);
}

// Codes 1 and 7 share the general error text, and code 0 gives an empty text. `IsTimeText` accepts
// time texts and the empty text but not error texts.
TEST_F(PairingTest, ErrorTextsAndTimeTexts) {
  EXPECT_EQ(ErrorText(0), "");
  EXPECT_EQ(ErrorText(1), "שגיאה -->");
  EXPECT_EQ(ErrorText(2), "חסר כניסה");
  EXPECT_EQ(ErrorText(3), "חסר יציאה");
  EXPECT_EQ(ErrorText(7), "שגיאה -->");
  EXPECT_FALSE(IsTimeText("חסר יציאה"));
  EXPECT_FALSE(IsTimeText("שגיאה -->"));
  EXPECT_TRUE(IsTimeText("08:00"));
  EXPECT_TRUE(IsTimeText(""));
}

// The third date passed to `Make` is the day whose open exit is not uncertain. A missing exit on
// day 10 keeps the month not ok but adds no "?". The same error on day 9 adds it, and ignoring
// errors removes it again.
TEST_F(PairingTest, MissingExitOfTodayIsNotUncertain) {
  Make("01/04/13", "30/04/13", "10/04/13");
  PlainDaily();
  Punch(10, 1, 'B', "08:00");
  MonthResult r = ComputeMonth(*ctx);
  EXPECT_FALSE(r.ok);  // the month still has an open error
  EXPECT_FALSE(HasDayErrors(*ctx));
  EXPECT_EQ(m->summary.totalText, "00:00");
  EXPECT_TRUE(AnyDayError(*m));

  Punch(9, 1, 'B', "08:00");
  r = ComputeMonth(*ctx);
  EXPECT_TRUE(HasDayErrors(*ctx));
  EXPECT_EQ(m->summary.totalText, "00:00?");
  EXPECT_EQ(MarkUncertain(*ctx, m->summary.totalText), "00:00?");

  M8(ag::kIgnoreErrors, 1);  // ignoring errors
  EXPECT_FALSE(HasDayErrors(*ctx));
}

// The mark is appended only when the flag is set and the text does not already end in "?".
TEST(MarkUncertain, AddsOneMark) {
  EXPECT_EQ(MarkUncertain("10:00", true), "10:00?");
  EXPECT_EQ(MarkUncertain("10:00?", true), "10:00?");
  EXPECT_EQ(MarkUncertain("10:00", false), "10:00");
}

}  // namespace
}  // namespace dz
