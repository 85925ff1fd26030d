// The engine on a busy month: 31 days of two and three pairs, entry
// rounding, breaks, the shift-boundary split, the Friday quota and the
// offset of overtime against the deficit.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/month_model.h"
#include "engine/month_totals.h"
#include "engine/pairing.h"
#include "engine/wage.h"
#include "store/settings.h"
#include "store/settings_writer.h"
#include "store/time_rules.h"
#include "store/values.h"

namespace {

using namespace dz;

// Builds the single-worker settings of agreement 1 and a March 2013 month of punches; both
// benchmarks start from it.
struct BusyMonth {
  Settings settings;
  // The engine context holds a reference to this record, and the counters are read from it after
  // the timed loop.
  std::unique_ptr<TMonthRec> month = std::make_unique<TMonthRec>();
  const std::string start = "01/03/13", end = "31/03/13";

  BusyMonth() {
    SettingsWriter w(settings);
    w.Worker(1).Active().Name("דנה").Agreement(1).HourlyWage(Money(45)).WageMode(128).Travel(Money(12));
    AgreementWriter a = w.Agreement(1);
    a.Byte('M', ag::kOvertimeMode, 0).Byte('D', ag::kWorkWeek, 0x1F).Byte('M', ag::kReportProperties, 0);
    // entry window 1: 07:30-08:10 rounded to the hour (10 minutes up, 5 down)
    a.Byte('M', tr::kRulesEnabled, 1).Time('M', tr::kEntry1, 7, 30).Time('M', tr::kEntry1 + 2, 8, 10);
    a.Byte('M', tr::kEntry1Mode, 2).Byte('M', tr::kEntry1Mode + 3, 10).Byte('M', tr::kEntry1Mode + 4, 5);
    a.Break('S', ag::kWorkdayBreak1, BreakOrder::ThresholdMinutes, true, {{4, 15}, {6, 30}});
    a.Break('S', ag::kWorkdayBreak2, BreakOrder::ThresholdMinutes, true, {{4, 15}});
    a.Window('D', ag::kWorkdayWindow, 6, 0, 13, 59).Window('S', ag::kWorkdayShift2, 14, 0, 22, 0);
    a.Byte('M', ag::kSplitEnabled, 1)
        .Window('S', ag::kSplitWorkday, 6, 0, 14, 0)
        .Window('S', ag::kSplitWorkday + 4, 14, 0, 22, 0)
        .Window('S', ag::kSplitWorkday + 8, 22, 0, 6, 0);
    a.Byte('M', ag::kFridayQuota, 2).Byte('M', ag::kFridayQuotaOn, 1).Time('S', ag::kFridayStandard, 6, 0);
    a.Byte('M', ag::kOffsetEnabled, 1).Byte('M', ag::kOffsetMode, 0);
    a.Byte('M', ag::kCorrectionTable, 1)
        .Time('M', ag::kCorrectionTable + 1, 8, 50)
        .Time('M', ag::kCorrectionTable + 3, 9, 10)
        .Time('M', ag::kCorrectionTable + 5, 9, 0);
    // Runs only after every agreement field is written, so the merge sees the whole agreement.
    settings.MergeAgreements();
    settings.RefreshEmployment();

    TMonthRec& m = *month;
    // The tables are reset before BuildPeriodDates fills dayDate from start and end, which the
    // loop below reads.
    ResetDays(m);
    ResetDayTables(m);
    ResetCarry(m);
    ResetCorrections(m);
    BuildPeriodDates(m, start, end);
    for (int d = 1; d <= 31; ++d) {
      const std::string& date = m.dayDate.at(d);
      // Days for which WeekdayOf returns 7 get no punches.
      if (WeekdayOf(date) == 7) continue;
      // Fills one numbered slot of day d with its kind, time and the day's date; the slots used
      // here run from 1 upwards.
      auto punch = [&](int slot, char kind, const char* time) {
        TPunchSlot& s = m.days.at(d).hatamot.at(slot);
        s.kind = kind;
        s.time = time;
        s.date = date;
      };
      // Even days: 252 + 219 + 163 = 634 minutes before any rounding or break, with the entry at
      // 07:52 inside the rounding window.
      if (d % 2 == 0) {  // three pairs
        punch(1, 'B', "07:52"), punch(2, 'E', "12:04");
        punch(3, 'B', "12:31"), punch(4, 'E', "16:10");
        punch(5, 'B', "17:02"), punch(6, 'E', "19:45");
      } else {  // two pairs, the first across the 14:00 boundary
        // Odd days: 07:55-15:30 is 455 minutes across the 06:00-14:00 and 14:00-22:00 split
        // windows, then 140 more minutes.
        punch(1, 'B', "07:55"), punch(2, 'E', "15:30");
        punch(3, 'B', "16:00"), punch(4, 'E', "18:20");
      }
    }
  }
};

void BM_ComputeMonth(benchmark::State& state) {
  BusyMonth b;
  // MoveReportPunch and SortDayPairs run once, outside the timing, so only ComputeMonth is
  // measured on the prepared month.
  EngineContext ctx(b.settings, *b.month, 1, b.start, b.end, "15/04/13");
  MoveReportPunch(ctx);
  SortDayPairs(ctx);
  bool ok = false;
  for (auto _ : state) {
    MonthResult r = ComputeMonth(ctx);
    ok = r.ok;
    benchmark::DoNotOptimize(r);
  }
  const TCalculatedSummaryTime& s = b.month->summary;
  // Holds the result of the last iteration only.
  state.counters["ok"] = ok;
  state.counters["worked"] = s.worked;
  state.counters["overtime"] = s.overtime;
  state.counters["standard"] = b.month->monthlyStandard;
}
BENCHMARK(BM_ComputeMonth)->Unit(benchmark::kMicrosecond);

// The whole engine road of one display: context, ordering, month, wage and
// summary line.
void BM_EngineRoad(benchmark::State& state) {
  BusyMonth b;
  TMesakemStruc line;
  for (auto _ : state) {
    // A fresh context each iteration puts the ordering steps inside the timing; the month record
    // and line are reused.
    EngineContext ctx(b.settings, *b.month, 1, b.start, b.end, "15/04/13");
    MoveReportPunch(ctx);
    SortDayPairs(ctx);
    MonthResult r = ComputeMonth(ctx);
    bool shown = ComputeWage(ctx);
    FillSummaryLine(ctx, line);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_EngineRoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
