/*
 * Tests how an agreement's time rules adjust clocked entry and exit times, and how they check
 * early-entry and lateness windows. The fixture writes rule bytes into the agreement's main record
 * at offsets from `tr`: the enable flag, windows of packed from/to/target times, mode and
 * tolerance bytes, and weekday masks. The tests then compare the strings that AdjustEntryTime,
 * AdjustExitTime and the window checks return. The four rounding steps and WeekdayAllowed are also
 * checked directly through tables. Each test gets a fresh fixture, so rules are enabled unless the
 * test clears the flag.
 */
#include "store/time_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/bytes.h"

namespace dz {
namespace {

// Sets the low seven bits; the WeekdayAllowed test shows that day d is tested against bit d-1 (day
// 1 is 0x01, day 7 is 0x40).
constexpr uint8_t kEveryDay = 0x7F;

// An agreement whose main record carries only the time rules a test sets.
class TimeRules : public ::testing::Test {
 protected:
  // Rules start enabled, so each test only has to write its windows;
  // RulesOffLeaveEveryTimeUnchanged clears the flag again.
  void SetUp() override { WriteU8(a.M.span(), tr::kRulesEnabled, 1); }

  // A window is three two-byte packed times at off, off+2 and off+4; the target defaults to a
  // value-initialized PackedTime for tests that only round.
  void Window(size_t off, PackedTime from, PackedTime to, PackedTime target = {}) {
    WritePacked(a.M.span(), off, from);
    WritePacked(a.M.span(), off + 2, to);
    WritePacked(a.M.span(), off + 4, target);
  }
  // mode byte then tolerances: half-hour up, half-hour down, hour up, hour down
  void Mode(size_t modeOff, WindowMode mode, uint8_t halfUp = 0, uint8_t halfDown = 0, uint8_t hourUp = 0,
            uint8_t hourDown = 0) {
    WriteU8(a.M.span(), modeOff, uint8_t(mode));
    WriteU8(a.M.span(), modeOff + 1, halfUp);
    WriteU8(a.M.span(), modeOff + 2, halfDown);
    WriteU8(a.M.span(), modeOff + 3, hourUp);
    WriteU8(a.M.span(), modeOff + 4, hourDown);
  }
  void Mask(size_t off, uint8_t mask) { WriteU8(a.M.span(), off, mask); }
  // Applies the rules (apply = true) and keeps only the time, ignoring prevDay; the weekday
  // defaults to 1.
  std::string Entry(std::string_view t, int weekday = 1) { return AdjustEntryTime(a, t, weekday, true).time; }

  Agreement a;
};

// Each case passes tolerance, minute and hour to one step, and nullopt means the step declines.
// For example, up-half with tolerance 10 at 7:52 is 8 minutes short of 08:00 and rounds, while
// 7:49 is 11 short and declines; down-half with tolerance 5 takes 8:35 to 08:30 but declines at
// 8:36.
TEST(TimeRoundingSteps, Table) {
  using Step = std::optional<std::string> (*)(int, int, int);
  struct Case {
    const char* name;
    Step step;
    int tolerance, minute, hour;
    std::optional<std::string> result;
  };
  const std::vector<Case> cases = {
      {"up half", RoundUpHalfHour, 10, 52, 7, "08:00"},
      {"up half", RoundUpHalfHour, 10, 49, 7, std::nullopt},
      {"up half", RoundUpHalfHour, 10, 20, 7, "07:30"},
      {"up half", RoundUpHalfHour, 10, 19, 7, std::nullopt},
      {"up half", RoundUpHalfHour, 30, 0, 8, "08:30"},
      {"up half", RoundUpHalfHour, 20, 40, 23, "24:00"},
      {"up half", RoundUpHalfHour, 30, 40, 24, std::nullopt},  // no hour after 24
      {"down half", RoundDownHalfHour, 5, 35, 8, "08:30"},
      {"down half", RoundDownHalfHour, 5, 36, 8, std::nullopt},
      {"down half", RoundDownHalfHour, 5, 4, 8, "08:00"},
      {"down half", RoundDownHalfHour, 5, 6, 8, std::nullopt},
      {"up hour", RoundUpHour, 10, 50, 7, "08:00"},
      {"up hour", RoundUpHour, 10, 49, 7, std::nullopt},
      {"up hour", RoundUpHour, 20, 40, 23, "24:00"},
      {"up hour", RoundUpHour, 0, 0, 7, std::nullopt},
      {"down hour", RoundDownHour, 5, 5, 8, "08:00"},
      {"down hour", RoundDownHour, 5, 6, 8, std::nullopt},
      {"down hour", RoundDownHour, 0, 0, 8, "08:00"},
  };
  // Several cases share a name, so the message adds the inputs to identify the failing row.
  for (const auto& c : cases)
    EXPECT_EQ(c.step(c.tolerance, c.minute, c.hour), c.result)
        << c.name << " t=" << c.tolerance << " " << c.hour << ":" << c.minute;
}

// Days 1 to 7 are checked against the mask; any other day number passes even with a zero mask,
// while a zero mask rejects every real day.
TEST(TimeRoundingSteps, WeekdayAllowed) {
  EXPECT_TRUE(WeekdayAllowed(1, 0x01));
  EXPECT_FALSE(WeekdayAllowed(2, 0x01));
  EXPECT_TRUE(WeekdayAllowed(7, 0x40));
  EXPECT_FALSE(WeekdayAllowed(7, 0x3F));
  EXPECT_TRUE(WeekdayAllowed(0, 0));   // no weekday: always allowed
  EXPECT_TRUE(WeekdayAllowed(8, 0));
  EXPECT_TRUE(WeekdayAllowed(-3, 0));
  for (int day = 1; day <= 7; ++day) EXPECT_FALSE(WeekdayAllowed(day, 0)) << day;
}

// Both windows cover the whole day, so any change would show; with the flag cleared, every input,
// including "24:00", "88:05" and the empty string, comes back as given and prevDay stays false.
TEST_F(TimeRules, RulesOffLeaveEveryTimeUnchanged) {
  Window(tr::kEntry1, {0, 0}, {23, 59}, {8, 0});
  Mask(tr::kEntry1Mask, kEveryDay);
  Window(tr::kExit3, {0, 0}, {23, 59}, {17, 0});
  Mask(tr::kExit3Mask, kEveryDay);
  WriteU8(a.M.span(), tr::kRulesEnabled, 0);
  for (std::string t : {"07:52", "00:00", "24:00", "88:05", ""}) {
    AdjustedEntry e = AdjustEntryTime(a, t, 1, true);
    EXPECT_EQ(e.time, t);
    EXPECT_FALSE(e.prevDay);
    EXPECT_EQ(AdjustExitTime(a, t, 1), t);
  }
  // and with the rules on, `apply` false does the same
  WriteU8(a.M.span(), tr::kRulesEnabled, 1);
  // With apply false the rules are skipped even though they are enabled; the next line shows the
  // same input becomes 08:00 when apply is true.
  EXPECT_EQ(AdjustEntryTime(a, "07:52", 1, false).time, "07:52");
  EXPECT_EQ(Entry("07:52"), "08:00");
}

// The window runs from 07:30 to 08:10, with the hour rounded up within 10 minutes or down within
// 5. So 07:52 (8 short of 08:00) rounds up, 08:04 (4 past) rounds down, and 08:07 (7 past) is left
// alone.
TEST_F(TimeRules, FullHourRoundingInEntryWindow1) {
  Window(tr::kEntry1, {7, 30}, {8, 10});
  Mode(tr::kEntry1Mode, WindowMode::FullHour, 0, 0, 10, 5);
  Mask(tr::kEntry1Mask, kEveryDay);
  EXPECT_EQ(Entry("07:52"), "08:00");
  EXPECT_EQ(Entry("08:04"), "08:00");
  EXPECT_EQ(Entry("08:07"), "08:07");  // both steps decline, no other window
  EXPECT_EQ(Entry("07:20"), "07:20");  // outside the window
  EXPECT_EQ(Entry("08:11"), "08:11");
}

// With a half-hour up tolerance of 30, a time already on the hour still moves up to the next half
// hour, as in the table's 08:00 case.
TEST_F(TimeRules, HalfHourRoundingTakesZeroMinutesUp) {
  Window(tr::kEntry2, {7, 0}, {9, 0});
  Mode(tr::kEntry2Mode, WindowMode::HalfHour, 30, 0);
  Mask(tr::kEntry2Mask, kEveryDay);
  EXPECT_EQ(Entry("08:00"), "08:30");
}

// Windows 1, 3 and 4 overlap and are tried in that order. At 07:38, window 1 declines (22 minutes
// short of 08:00 and 38 past 07:00), and window 3 rounds down because it is 8 past 07:30. At
// 07:20, window 3 also declines (20 past 07:00 is more than 10), so window 4's target 07:45
// replaces it.
TEST_F(TimeRules, DecliningWindowPassesToTheNext) {
  Window(tr::kEntry1, {7, 0}, {9, 0});
  Mode(tr::kEntry1Mode, WindowMode::FullHour, 0, 0, 5, 5);
  Mask(tr::kEntry1Mask, kEveryDay);
  Window(tr::kEntry3, {7, 0}, {9, 0});
  Mode(tr::kEntry3Mode, WindowMode::HalfHour, 0, 10);
  Mask(tr::kEntry3Mask, kEveryDay);
  Window(tr::kEntry4, {7, 0}, {9, 0}, {7, 45});
  Mask(tr::kEntry4Mask, kEveryDay);
  EXPECT_EQ(Entry("07:57"), "08:00");  // window 1
  EXPECT_EQ(Entry("07:38"), "07:30");  // window 1 declines, window 3 rounds down
  EXPECT_EQ(Entry("07:20"), "07:45");  // both decline, window 4 replaces
  EXPECT_EQ(Entry("10:00"), "10:00");
}

// Mode byte 7 is not a WindowMode value; the window neither rounds nor uses its 06:00 target, and
// the time comes back unchanged.
TEST_F(TimeRules, UnknownModeGoesOn) {
  Window(tr::kEntry1, {7, 0}, {9, 0}, {6, 0});
  WriteU8(a.M.span(), tr::kEntry1Mode, 7);
  Mask(tr::kEntry1Mask, kEveryDay);
  EXPECT_EQ(Entry("08:00"), "08:00");
}

// Replacing 00:10 with 23:50 in entry window 1 sets prevDay, so the entry belongs to the day
// before.
TEST_F(TimeRules, ReplacementBeforeMidnightMovesToPreviousDay) {
  Window(tr::kEntry1, {0, 0}, {0, 30}, {23, 50});
  Mode(tr::kEntry1Mode, WindowMode::Replace);
  Mask(tr::kEntry1Mask, kEveryDay);
  AdjustedEntry e = AdjustEntryTime(a, "00:10", 3, true);
  EXPECT_EQ(e.time, "23:50");
  EXPECT_TRUE(e.prevDay);

  // only window 1 moves the day
  Window(tr::kEntry1, {}, {}, {});
  Window(tr::kEntry2, {0, 0}, {0, 30}, {23, 50});
  Mode(tr::kEntry2Mode, WindowMode::Replace);
  Mask(tr::kEntry2Mask, kEveryDay);
  e = AdjustEntryTime(a, "00:10", 3, true);
  EXPECT_EQ(e.time, "23:50");
  EXPECT_FALSE(e.prevDay);
}

// An hour of 24 in a bound reads as midnight, so a window from 06:00 to 24:00 covers no time,
// while one from 24:00 to 08:00 covers 00:00 through 08:00.
TEST_F(TimeRules, BoundsWithHour24ReadAsMidnight) {
  Window(tr::kEntry4, {6, 0}, {24, 0}, {7, 0});
  Mask(tr::kEntry4Mask, kEveryDay);
  EXPECT_EQ(Entry("06:30"), "06:30");  // a "to" of 24:00 never lets a window apply
  EXPECT_EQ(Entry("23:59"), "23:59");
  Window(tr::kEntry4, {24, 0}, {8, 0}, {7, 0});
  EXPECT_EQ(Entry("00:00"), "07:00");  // a "from" of 24:00 covers every time up to "to"
  EXPECT_EQ(Entry("06:15"), "07:00");
  EXPECT_EQ(Entry("08:01"), "08:01");
}

// All-day windows would replace any real time, as 12:00 becoming 07:00 shows, yet "88:05" and the
// empty cell are returned as given for both entries and exits.
TEST_F(TimeRules, AbsenceReportsAndEmptyCellsAreNeverChanged) {
  Window(tr::kEntry4, {0, 0}, {23, 59}, {7, 0});
  Mask(tr::kEntry4Mask, kEveryDay);
  Window(tr::kExit4, {0, 0}, {23, 59}, {17, 0});
  Mask(tr::kExit4Mask, kEveryDay);
  EXPECT_EQ(Entry("88:05"), "88:05");
  EXPECT_EQ(AdjustExitTime(a, "88:05", 1), "88:05");
  EXPECT_EQ(Entry(""), "");
  EXPECT_EQ(AdjustExitTime(a, "", 1), "");
  EXPECT_EQ(Entry("12:00"), "07:00");
}

// A zero mask blocks the window on days 1 to 7, but day 0 is not a weekday and passes, so the
// replacement still happens there.
TEST_F(TimeRules, WeekdayMaskOfZeroDisablesTheWindow) {
  Window(tr::kEntry4, {0, 0}, {23, 59}, {7, 0});
  Mask(tr::kEntry4Mask, 0);
  for (int day = 1; day <= 7; ++day) EXPECT_EQ(Entry("12:00", day), "12:00") << day;
  EXPECT_EQ(Entry("12:00", 0), "07:00");  // no weekday given
  Mask(tr::kEntry4Mask, 1 << 5);          // Friday only
  EXPECT_EQ(Entry("12:00", 6), "07:00");
  EXPECT_EQ(Entry("12:00", 5), "12:00");
}

TEST_F(TimeRules, EndOfDayExit) {
  // 24:00 is worked as 23:59 and comes back as 24:00 when nothing changes it
  EXPECT_EQ(AdjustExitTime(a, "24:00", 1), "24:00");
  Window(tr::kExit1, {23, 0}, {23, 59});
  Mode(tr::kExit1Mode, WindowMode::FullHour, 0, 0, 5, 0);
  Mask(tr::kExit1Mask, kEveryDay);
  // The 24:00 exit is worked as 23:59, which is 1 minute short of 24:00 and within the up
  // tolerance of 5; 23:40 is 20 short and declines.
  EXPECT_EQ(AdjustExitTime(a, "24:00", 1), "24:00");  // 23:59 rounds up to 24:00
  EXPECT_EQ(AdjustExitTime(a, "23:40", 1), "23:40");
  Mode(tr::kExit1Mode, WindowMode::Replace);
  WritePacked(a.M.span(), tr::kExit1 + 4, {23, 30});
  // In Replace mode the new 23:30 target wins over keeping 24:00.
  EXPECT_EQ(AdjustExitTime(a, "24:00", 1), "23:30");
  // No entry window is set, so the entry 24:00 is unchanged.
  EXPECT_EQ(Entry("24:00"), "24:00");
}

// Exit windows are tried in order 1 to 4. 16:52 is 8 short of 17:00; 12:40 is 10 past 12:30,
// within the down tolerance of 15. 14:40 falls in both window 3 and window 4, and window 3's
// target is used; 15:30 is only in window 4.
TEST_F(TimeRules, ExitWindowsInOrder) {
  Window(tr::kExit1, {16, 50}, {17, 10});
  Mode(tr::kExit1Mode, WindowMode::FullHour, 0, 0, 10, 10);
  Mask(tr::kExit1Mask, kEveryDay);
  Window(tr::kExit2, {12, 0}, {13, 0});
  Mode(tr::kExit2Mode, WindowMode::HalfHour, 0, 15);
  Mask(tr::kExit2Mask, kEveryDay);
  Window(tr::kExit3, {14, 0}, {15, 0}, {14, 30});
  Mask(tr::kExit3Mask, kEveryDay);
  Window(tr::kExit4, {14, 0}, {16, 0}, {16, 0});
  Mask(tr::kExit4Mask, kEveryDay);
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"17:04", "17:00"}, {"16:52", "17:00"}, {"12:40", "12:30"}, {"12:10", "12:00"},
      {"12:20", "12:20"},  // both half-hour steps decline
      {"14:40", "14:30"},  // exit window 3 before exit window 4
      {"15:30", "16:00"}, {"18:00", "18:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdjustExitTime(a, c.in, 2), c.out) << c.in;
  // exit windows never move the day, entry windows do not act on exits
  Window(tr::kEntry4, {0, 0}, {23, 59}, {7, 0});
  Mask(tr::kEntry4Mask, kEveryDay);
  // An all-day entry window with target 07:00 leaves the 18:00 exit unchanged.
  EXPECT_EQ(AdjustExitTime(a, "18:00", 2), "18:00");
}

// Each of the two windows is a from/to pair at offset and offset+2, and both share kEarlyLateMask;
// the cases show that both bounds are inclusive (05:00 and 07:00, 08:05 and 10:00).
TEST_F(TimeRules, EarlyEntryAndLatenessWindows) {
  Mask(tr::kEarlyLateMask, kEveryDay);
  EXPECT_FALSE(InEarlyEntryWindow(a, "06:00", 1));  // an unset window
  WritePacked(a.M.span(), tr::kEarlyEntryWindow, {5, 0});
  WritePacked(a.M.span(), tr::kEarlyEntryWindow + 2, {7, 0});
  WritePacked(a.M.span(), tr::kLatenessWindow, {8, 5});
  WritePacked(a.M.span(), tr::kLatenessWindow + 2, {10, 0});
  struct Case {
    std::string time;
    bool early, late;
  };
  const std::vector<Case> cases = {
      {"04:59", false, false}, {"05:00", true, false}, {"07:00", true, false}, {"07:01", false, false},
      {"08:05", false, true},  {"10:00", false, true}, {"10:01", false, false}, {"88:06", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InEarlyEntryWindow(a, c.time, 1), c.early) << c.time;
    EXPECT_EQ(InLatenessWindow(a, c.time, 1), c.late) << c.time;
  }
  // 0x3E clears bit 0, so day 1 fails and day 2 passes.
  Mask(tr::kEarlyLateMask, 0x3E);  // not on Sunday
  EXPECT_FALSE(InEarlyEntryWindow(a, "06:00", 1));
  EXPECT_TRUE(InEarlyEntryWindow(a, "06:00", 2));
  // a window from midnight: only its "to" byte set
  WritePacked(a.M.span(), tr::kEarlyEntryWindow, {0, 0});
  WritePacked(a.M.span(), tr::kEarlyEntryWindow + 2, {0, 30});
  EXPECT_TRUE(InEarlyEntryWindow(a, "00:15", 2));
  // a "to" of 24:00 reads as the end of the day here
  WritePacked(a.M.span(), tr::kLatenessWindow + 2, {24, 0});
  // Here a "to" of 24:00 covers 23:59 and 24:00, unlike the adjusting windows, where 24:00 reads
  // as midnight.
  EXPECT_TRUE(InLatenessWindow(a, "24:00", 2));
  EXPECT_TRUE(InLatenessWindow(a, "23:59", 2));
}

}  // namespace
}  // namespace dz
