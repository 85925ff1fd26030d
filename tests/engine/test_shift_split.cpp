// Shift-boundary split: which pairs are cut at a window's end, where the
// created punches go and which windows a day uses.
#include <gtest/gtest.h>

#include <vector>

#include "engine/month_totals.h"
#include "engine/shift_split.h"
#include "engine_fixture.h"
#include "store/report_catalogue.h"

namespace dz {
namespace {

using test::HM;

class ShiftSplitTest : public test::EngineFixture {
 protected:
  // Workday split windows 06:00-14:00, 14:00-22:00, 22:00-06:00, split on.
  void Windows() {
    PlainDaily();
    M8(ag::kSplitEnabled, 1);
    // Each window takes two time fields two offsets apart, start then end, so window k sits at
    // kSplitWorkday + 4(k-1). The third window runs from 22:00 over midnight to 06:00. The commas
    // only chain the calls.
    STime(ag::kSplitWorkday, 6, 0), STime(ag::kSplitWorkday + 2, 14, 0);
    STime(ag::kSplitWorkday + 4, 14, 0), STime(ag::kSplitWorkday + 6, 22, 0);
    STime(ag::kSplitWorkday + 8, 22, 0), STime(ag::kSplitWorkday + 10, 6, 0);
  }
  // "time@day" of slots 1..6 of a day ("" for an empty slot); the day is
  // the offset of the slot's date from the given day.
  std::vector<std::string> Slots(int day) {
    std::vector<std::string> out;
    for (int s = 1; s <= 6; ++s) {
      const TPunchSlot& p = Slot(day, s);
      if (p.IsEmpty()) {
        out.push_back("");
        continue;
      }
      // A slot dated on the given day gets no suffix, one dated the next day gets "+1" and any
      // other date gets "?". An exit written on the wrong day therefore fails the comparison: an
      // exit at 02:00 on day 3, read for day 2, shows as "E02:00+1".
      std::string at = p.date == DateOf(day) ? "" : (p.date == DateOf(day + 1) ? "+1" : "?");
      out.push_back(std::string(1, p.kind) + p.time + at);
    }
    return out;
  }
};

// One case: a single pair in slots 1-2 of day 2, with exitDay putting its exit on day 2 or 3 and
// options becoming day 2's day options. The expected list holds all six slots of day 2 after the
// split.
struct SplitCase {
  const char* name;
  const char* entry;
  const char* exit;
  int exitDay;  // 0 same day, 1 next day
  uint8_t options;
  std::vector<std::string> expected;
};

TEST_F(ShiftSplitTest, SplitDecisions) {
  // A pair is cut where its entry's window ends if the exit lies beyond that end: 10:00-18:00
  // starts in 06:00-14:00, so it becomes 10:00-14:00 and 14:00-18:00. An entry at 23:00 is in the
  // night window that ends at 06:00 the next day, and that end is cut only with kNightSplit.
  const std::vector<SplitCase> cases = {
      {"across the 14:00 boundary", "10:00", "18:00", 0, 0,
       {"B10:00", "E14:00", "B14:00", "E18:00", "", ""}},
      {"through two boundaries", "10:00", "23:00", 0, 0,
       {"B10:00", "E14:00", "B14:00", "E22:00", "B22:00", "E23:00"}},
      {"through midnight, the entry's window ends before it", "20:00", "02:00", 1, 0,
       {"B20:00", "E22:00", "B22:00", "E02:00+1", "", ""}},
      {"night window ends past midnight: no split", "23:00", "07:00", 1, 0,
       {"B23:00", "E07:00+1", "", "", "", ""}},
      {"night split asked for", "23:00", "07:00", 1, dayopt::kNightSplit,
       {"B23:00", "E06:00+1", "B06:00+1", "E07:00+1", "", ""}},
      {"inside the night window", "23:00", "02:00", 1, 0, {"B23:00", "E02:00+1", "", "", "", ""}},
      {"inside one window", "08:00", "13:00", 0, 0, {"B08:00", "E13:00", "", "", "", ""}},
      {"split switched off for the day", "10:00", "18:00", 0, dayopt::kNoShiftSplit,
       {"B10:00", "E18:00", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The month and the windows are made anew for each case, so the slots and day option left by
    // one case do not carry into the next.
    Make("01/04/13", "30/04/13");
    Windows();
    m->options.at(2) = c.options;
    // The exit is dated day 2 + exitDay, which is why the cases past midnight expect "+1" on it.
    Pair(2, 1, c.entry, c.exit, DateOf(2 + c.exitDay));
    SplitAtShiftEnd(*ctx);
    EXPECT_EQ(Slots(2), c.expected);
  }
}

// The split's second half takes slots 3-4, so the pair that was there moves to slots 5-6.
TEST_F(ShiftSplitTest, FormerPairTwoMovesToPairThree) {
  Windows();
  Pair(2, 1, "10:00", "18:00");
  Pair(2, 2, "19:00", "20:00");
  SplitAtShiftEnd(*ctx);
  EXPECT_EQ(Slots(2), (std::vector<std::string>{"B10:00", "E14:00", "B14:00", "E18:00", "B19:00", "E20:00"}));
}

// With a punch already in slot 5, the pair is not cut and its exit stays at 18:00.
TEST_F(ShiftSplitTest, NoRoomNoSplit) {
  Windows();
  Pair(2, 1, "10:00", "18:00");
  Punch(2, 5, 'B', "19:00");
  SplitAtShiftEnd(*ctx);
  EXPECT_EQ(Slot(2, 2).time, "18:00");
}

TEST_F(ShiftSplitTest, SplitSwitchedOffInTheAgreement) {
  Windows();
  M8(ag::kSplitEnabled, 0);
  Pair(2, 1, "10:00", "18:00");
  SplitAtShiftEnd(*ctx);
  EXPECT_EQ(Slot(2, 2).time, "18:00");
}

TEST_F(ShiftSplitTest, NonWorkdayHasNoWindows) {
  Windows();
  D8(ag::kWorkWeek, 0x1B);  // Tuesday is not a workday
  Pair(2, 1, "10:00", "18:00");
  SplitAtShiftEnd(*ctx);
  EXPECT_EQ(Slot(2, 2).time, "18:00");
}

TEST_F(ShiftSplitTest, HolidayDaysUseTheirOwnWindows) {
  struct Case {
    const char* name;
    int override;
    bool reportPunch;
  };
  for (const Case& c : {Case{"holiday report punch", 0, true}, Case{"holiday by the day type", 9, false}}) {
    SCOPED_TRACE(c.name);
    Make("01/04/13", "30/04/13");
    Windows();
    // The holiday windows are 08:00-12:00 and 12:00-20:00. The 10:00-16:00 pair is cut at 12:00,
    // where the workday windows would have cut it at 14:00.
    STime(ag::kSplitHoliday, 8, 0), STime(ag::kSplitHoliday + 2, 12, 0), STime(ag::kSplitHoliday + 4, 12, 0),
        STime(ag::kSplitHoliday + 6, 20, 0);
    // Index 3 is day 3, where the pair is. The value 9 is what the case name calls a holiday by
    // the day type.
    m->typeOverride.at(3) = c.override;
    if (c.reportPunch) {
      Report(3, rc::kHoliday);
      Pair(3, 2, "10:00", "16:00");
    } else {
      Pair(3, 1, "10:00", "16:00");
    }
    SplitAtShiftEnd(*ctx);
    // A report in pair 1 puts the worked pair in slots 3-4, so its exit and the created punches
    // sit two slots further on.
    const int exitSlot = c.reportPunch ? 4 : 2;
    EXPECT_EQ(Slot(3, exitSlot).time, "12:00");
    EXPECT_EQ(Slot(3, exitSlot + 1).time, "12:00");
    EXPECT_EQ(Slot(3, exitSlot + 2).time, "16:00");
  }
}

TEST_F(ShiftSplitTest, SpecialDayUsesTheSpecialWindows) {
  Windows();
  XTime(ag::kSpecialSplit1, 7, 0), XTime(ag::kSpecialSplit1 + 2, 11, 0), XTime(ag::kSpecialSplit2, 11, 0),
      XTime(ag::kSpecialSplit2 + 2, 19, 0);
  m->typeOverride.at(6) = 11;  // a Saturday calculated as special 1
  Pair(6, 1, "09:00", "13:00");
  SplitAtShiftEnd(*ctx);
  // The 09:00-13:00 pair is cut at 11:00, the end of the first special window. Under the workday
  // windows it lies inside 06:00-14:00 and would stay whole.
  EXPECT_EQ(Slot(6, 2).time, "11:00");
}

TEST_F(ShiftSplitTest, SplitPartsAreMeasuredInTheirShiftsAndUndoneAfter) {
  Windows();
  DTime(ag::kWorkdayWindow, 6, 0),
      DTime(ag::kWorkdayWindow + 2, 13, 59);  // shift windows hold their ends: 14:00 is shift 2's
  STime(ag::kWorkdayShift2, 14, 0), STime(ag::kWorkdayShift2 + 2, 22, 0);
  Pair(2, 1, "10:00", "18:00");
  MonthResult r = ComputeMonth(*ctx);
  ASSERT_TRUE(r.ok);
  // The two halves, 10:00-14:00 and 14:00-18:00, count 4:00 each in shifts 1 and 2, and the day
  // still totals 8:00.
  EXPECT_EQ(m->days.at(2).totzaot.at(1).total, HM(4, 0));
  EXPECT_EQ(m->days.at(2).totzaot.at(2).total, HM(4, 0));
  EXPECT_EQ(m->days.at(2).sach_yom, HM(8, 0));
  // After the month is computed, the slots hold the uncut pair again: the split exists only for
  // the measuring.
  EXPECT_EQ(Slots(2), (std::vector<std::string>{"B10:00", "E18:00", "", "", "", ""}));
}

// At a boundary, an entry belongs to the window starting there and an exit to the window ending
// there. So 14:00 is window 2 for an entry and window 1 for an exit, and 06:00 as an exit closes
// the night window 3. Indexes count from 1, and 0 means no window.
TEST(FindWindow, Boundaries) {
  const SplitWindows w = {SplitWindow{{6, 0}, {14, 0}}, SplitWindow{{14, 0}, {22, 0}}, SplitWindow{{22, 0}, {6, 0}}};
  struct Case {
    PackedTime t;
    bool entry;
    int index;
  };
  const std::vector<Case> cases = {
      {{14, 0}, true, 2}, {{14, 0}, false, 1}, {{6, 0}, true, 1},   {{6, 0}, false, 3},
      {{10, 0}, true, 1}, {{23, 0}, false, 3}, {{2, 0}, true, 3},   {{22, 0}, true, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindWindow(c.t, c.entry, w).index, c.index) << PackedTimeText(c.t) << (c.entry ? " entry" : " exit");
  EXPECT_EQ(FindWindow({14, 0}, true, w).end, (PackedTime{22, 0}));
  // Windows that are not set hold nothing.
  const SplitWindows none{};
  EXPECT_EQ(FindWindow({0, 0}, true, none).index, 0);
  // A boundary that matches no better window stands.
  const SplitWindows one = {SplitWindow{{6, 0}, {14, 0}}, SplitWindow{}, SplitWindow{}};
  // Only window 1 is set, so an entry at 14:00, which no window starts at, stays in window 1 whose
  // end it is.
  EXPECT_EQ(FindWindow({14, 0}, true, one).index, 1);
}

// A minute added to minute 59 carries into the hour, 23:59 becomes 24:00, and 24:00 stays as it
// is.
TEST(PlusOneMinuteCapped, Table) {
  struct Case {
    PackedTime in, out;
  };
  const std::vector<Case> cases = {
      {{10, 20}, {10, 21}}, {{10, 59}, {11, 0}}, {{23, 59}, {24, 0}}, {{24, 0}, {24, 0}}, {{0, 0}, {0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlusOneMinuteCapped(c.in), c.out) << PackedTimeText(c.in);
}

}  // namespace
}  // namespace dz
