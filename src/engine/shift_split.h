// Shift-boundary split: for the duration of one calculation, a pair that runs
// from one split window into the next is cut at the end of the first window,
// so that each part is measured and tiered in its own shift.
#pragma once

#include <array>

#include "engine/engine.h"
#include "engine/month_model.h"

namespace dz {

struct SplitWindow {
  PackedTime start, end;
};
using SplitWindows = std::array<SplitWindow, 3>;

struct WindowChoice {
  int index = 0;  // 1..3; 0 when no window holds the time
  PackedTime end;
};

// The window of a time among the day's split windows: strictly inside a
// window wins at once, so does an entry at a window's start or an exit at a
// window's end; another boundary is remembered and stands when nothing better
// follows. A window whose start equals its end is not set and holds nothing.
WindowChoice FindWindow(PackedTime time, bool isEntry, const SplitWindows& windows);
// The minute after t, never beyond 24:00.
PackedTime PlusOneMinuteCapped(PackedTime t);

// The kind of a day as the split sees it before the day loop: the report
// punch of the day (first of entry slots 1, 3, 5) and the day type override.
struct SplitDayKind {
  int weekday = 0;
  bool reportFlag = false;
  int reportCode = 0;
  int override = 0;
};
SplitDayKind SplitKindOfDay(const EngineContext& ctx, int day);
// The split windows of a day by its kind; false when the day has none (a
// weekday that is not a workday, or no weekday).
bool SplitWindowsOfDay(const EngineContext& ctx, const SplitDayKind& kind, SplitWindows& out);

// Over the period's days (at most the 32 whose slots the calculation backs
// up): splits pair 1 and then pair 2 of each day without option 0x08, when
// the agreement switches the split on (M279).
void SplitAtShiftEnd(EngineContext& ctx);

}  // namespace dz
