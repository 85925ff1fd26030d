// Agreement entry and exit time rules.
#include "store/time_rules.h"

#include <cstdio>

#include "store/values.h"

namespace dz {

namespace {

std::string HourText(int hour, int minute) {
  if (hour >= 0 && hour < 100 && minute >= 0 && minute < 100) {
    const char t[5] = {char('0' + hour / 10), char('0' + hour % 10), ':', char('0' + minute / 10),
                       char('0' + minute % 10)};
    return std::string(t, 5);
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2d:%.2d", hour, minute);
  return buf;
}

bool IsReportCell(std::string_view time) { return time.size() >= 2 && time[0] == '8' && time[1] == '8'; }

// A window's from, to and target, read at `off`.
struct Window {
  PackedTime from, to, target;
};

// Whether the window at `off` applies at `t` (from <= t <= to, a bound with
// hour 24 or more reading as midnight, and the weekday in its mask), read
// only as far as needed; the whole window into `w` when it applies.
bool ReadIfApplies(const Agreement& a, size_t off, int64_t t, int weekday, uint8_t mask, Window& w) {
  if (!WeekdayAllowed(weekday, mask)) return false;
  const PackedTime from = a.M.Time(off);
  if (!(PackedTimeValue(from) <= t)) return false;
  const PackedTime to = a.M.Time(off + 2);
  if (!(t <= PackedTimeValue(to))) return false;
  w = Window{from, to, a.M.Time(off + 4)};
  return true;
}

// A window with a mode: replace by target (0), or round (1, 2) with the
// tolerances that follow the mode byte. Returns the result, or nullopt to go
// on with the next window. `replaced` tells whether the target was taken.
std::optional<std::string> ApplyModeWindow(const Agreement& a, const Window& w, size_t modeOff, int minute,
                                           int hour, bool& replaced) {
  replaced = false;
  switch (a.M.U8(modeOff)) {
    case uint8_t(WindowMode::Replace):
      replaced = true;
      return PackedTimeText(w.target);
    case uint8_t(WindowMode::HalfHour):
      if (auto r = RoundUpHalfHour(a.M.U8(modeOff + 1), minute, hour)) return r;
      return RoundDownHalfHour(a.M.U8(modeOff + 2), minute, hour);
    case uint8_t(WindowMode::FullHour):
      if (auto r = RoundUpHour(a.M.U8(modeOff + 3), minute, hour)) return r;
      return RoundDownHour(a.M.U8(modeOff + 4), minute, hour);
    default:
      return std::nullopt;
  }
}

struct ModeWindowAt {
  size_t window, mode, mask;
};

struct FixedWindowAt {
  size_t window, mask;
};

// The common road of entry and exit: rounding windows in order, then fixed
// replacements in order. `prevDayWindow` is the index of the rounding window
// whose replacement of an hour-0 time by an hour-23 target moves the entry
// to the previous day (-1 for none).
template <size_t NM, size_t NF>
AdjustedEntry Adjust(const Agreement& a, std::string_view time, int weekday, bool apply,
                     const ModeWindowAt (&modeWindows)[NM], const FixedWindowAt (&fixedWindows)[NF],
                     int prevDayWindow) {
  AdjustedEntry out;
  // An exit or entry at 24:00 is treated as 23:59 and given back as 24:00
  // when no rule changes it.
  const bool endOfDay = time == "24:00";
  const std::string_view work = endOfDay ? std::string_view("23:59") : time;
  auto unchanged = [&] {
    out.time = std::string(time);
    return out;
  };
  if (!apply || a.M.U8(tr::kRulesEnabled) == 0 || time.empty() || IsReportCell(time)) return unchanged();

  const int hour = HourOfText(work), minute = MinuteOfText(work);
  const int64_t t = SafeEncodeTime(hour, minute);

  for (size_t i = 0; i < NM; ++i) {
    Window w;
    if (!ReadIfApplies(a, modeWindows[i].window, t, weekday, a.M.U8(modeWindows[i].mask), w)) continue;
    bool replaced = false;
    if (auto r = ApplyModeWindow(a, w, modeWindows[i].mode, minute, hour, replaced)) {
      out.time = *r;
      if (replaced && int(i) == prevDayWindow && hour == 0 && w.target.hour == 23) out.prevDay = true;
      return out;
    }
  }
  for (size_t i = 0; i < NF; ++i) {
    Window w;
    if (ReadIfApplies(a, fixedWindows[i].window, t, weekday, a.M.U8(fixedWindows[i].mask), w)) {
      out.time = PackedTimeText(w.target);
      return out;
    }
  }
  return unchanged();
}

constexpr ModeWindowAt kEntryModeWindows[] = {
    {tr::kEntry1, tr::kEntry1Mode, tr::kEntry1Mask},
    {tr::kEntry2, tr::kEntry2Mode, tr::kEntry2Mask},
    {tr::kEntry3, tr::kEntry3Mode, tr::kEntry3Mask},
};
constexpr FixedWindowAt kEntryFixedWindows[] = {{tr::kEntry4, tr::kEntry4Mask}};

constexpr ModeWindowAt kExitModeWindows[] = {
    {tr::kExit1, tr::kExit1Mode, tr::kExit1Mask},
    {tr::kExit2, tr::kExit2Mode, tr::kExit2Mask},
};
constexpr FixedWindowAt kExitFixedWindows[] = {{tr::kExit3, tr::kExit3Mask}, {tr::kExit4, tr::kExit4Mask}};

bool InWindow(const Agreement& a, size_t off, std::string_view entryTime, int weekday) {
  if (entryTime.empty() || IsReportCell(entryTime)) return false;
  if (a.M.U8(off) == 0 && a.M.U8(off + 1) == 0 && a.M.U8(off + 2) == 0 && a.M.U8(off + 3) == 0) return false;
  if (!WeekdayAllowed(weekday, a.M.U8(tr::kEarlyLateMask))) return false;
  PackedTime from = a.M.Time(off), to = a.M.Time(off + 2);
  int64_t t = SafeEncodeTime(HourOfText(entryTime), MinuteOfText(entryTime));
  return SafeEncodeTime(from.hour, from.minute) <= t && t <= SafeEncodeTime(to.hour, to.minute);
}

}  // namespace

bool WeekdayAllowed(int weekday, uint8_t mask) {
  if (weekday <= 0 || weekday > 7) return true;
  return (mask >> (weekday - 1)) & 1;
}

std::optional<std::string> RoundUpHalfHour(int tolerance, int minute, int hour) {
  if (minute > 30 && minute >= 60 - tolerance && hour <= 23) return HourText(hour + 1, 0);
  if (minute <= 30 && minute >= 30 - tolerance) return HourText(hour, 30);
  return std::nullopt;
}

std::optional<std::string> RoundDownHalfHour(int tolerance, int minute, int hour) {
  if (minute >= 30 && minute <= 30 + tolerance) return HourText(hour, 30);
  if (minute < 30 && minute <= tolerance) return HourText(hour, 0);
  return std::nullopt;
}

std::optional<std::string> RoundUpHour(int tolerance, int minute, int hour) {
  if (minute >= 60 - tolerance && hour <= 23) return HourText(hour + 1, 0);
  return std::nullopt;
}

std::optional<std::string> RoundDownHour(int tolerance, int minute, int hour) {
  if (minute <= tolerance) return HourText(hour, 0);
  return std::nullopt;
}

AdjustedEntry AdjustEntryTime(const Agreement& a, std::string_view time, int weekday, bool apply) {
  return Adjust(a, time, weekday, apply, kEntryModeWindows, kEntryFixedWindows, 0);
}

std::string AdjustExitTime(const Agreement& a, std::string_view time, int weekday) {
  return Adjust(a, time, weekday, true, kExitModeWindows, kExitFixedWindows, -1).time;
}

bool InEarlyEntryWindow(const Agreement& a, std::string_view entryTime, int weekday) {
  return InWindow(a, tr::kEarlyEntryWindow, entryTime, weekday);
}

bool InLatenessWindow(const Agreement& a, std::string_view entryTime, int weekday) {
  return InWindow(a, tr::kLatenessWindow, entryTime, weekday);
}

}  // namespace dz
