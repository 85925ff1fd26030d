// The month road as the window and dadezu-report run it.
//
//   WorkerMonthRoad  one worker-month with warm files: index rescan, the
//                    three-pass load, the after-midnight carry, the engine,
//                    wage, summary line and the view model (grid, panel)
//   SummaryLargeFile the summary of 200 workers over a month file of
//                    1,000,000 records, from a fresh session (settings load
//                    and one scan of the file included)
//   MonthLargeFile   one worker's month over the same file from a fresh
//                    session, as dadezu-report month runs it (settings load,
//                    scan, load, engine, view model)
//   LoadWorkerLarge  the load of one worker's month (300 records) over the
//                    same file with the index warm: rescan and load only
//
// The files are left alone for a moment after they are written, as files
// that no one is writing are: the loader serves records from memory only
// for a file whose times have settled.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "report/month_loader.h"
#include "report/month_view.h"
#include "report/period.h"
#include "session/session.h"
#include "report/summary_table.h"
#include "store/time_rules.h"
#include "support/fixture_builder.h"
#include "data/large_month.h"

namespace {

using dz::bench::AddWorkers;
using dz::bench::CardOf;
using dz::bench::kWorkers;
using dz::bench::Time;

// A busy month for every worker: three pairs on each workday of December 2013.
struct RoadData {
  dz::test::FixtureBuilder fb;
  RoadData() {
    AddWorkers(fb);
    fb.WriteSettings();
    std::mt19937 random(7);
    for (int day = 1; day <= 31; ++day) {
      char date[16];
      std::snprintf(date, sizeof date, "%02d/12/13", day);
      if (dz::WeekdayOf(date) >= 6) continue;
      for (int n = 1; n <= kWorkers; ++n) {
        int at = 7 * 60 + int(random() % 40);
        for (int pair = 0; pair < 3; ++pair) {
          fb.Punch({.kind = 'B', .card = CardOf(n), .date = date, .time = Time(at)});
          at += 150 + int(random() % 30);
          fb.Punch({.kind = 'E', .card = CardOf(n), .date = date, .time = Time(at)});
          at += 20 + int(random() % 10);
        }
      }
    }
    dz::bench::Settle();
  }
};

void WorkerMonthRoad(benchmark::State& state) {
  static RoadData data;
  auto session = std::make_unique<dz::Session>();
  dz::Session& s = *session;
  if (!dz::LoadSettingsFiles(s.settings, data.fb.Dir()).ok) return state.SkipWithError("settings");
  dz::FixedClock today({2013, 12, 20});
  s.clock = &today;
  s.CurrentWorker = 17;
  dz::ChooseMonth(s, 12, 2013);
  dz::ShowWorkerMonth(s, {.firstOpen = true});  // the first scan is not measured
  for (auto _ : state) {
    dz::MonthView view = dz::ShowWorkerMonth(s);
    benchmark::DoNotOptimize(view.grid.rows.size());
  }
}
BENCHMARK(WorkerMonthRoad)->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly(true);

// 1,000,000 punches of 200 workers in one month file.
struct LargeData {
  dz::test::FixtureBuilder fb;
  LargeData() {
    AddWorkers(fb);
    fb.WriteSettings();
    dz::bench::AppendLargeMonth(fb, 1000000);
    dz::bench::Settle();
  }
};

void SummaryLargeFile(benchmark::State& state) {
  static LargeData data;
  dz::FixedClock today({2013, 12, 20});
  for (auto _ : state) {
    auto session = std::make_unique<dz::Session>();
    dz::Session& s = *session;
    if (!dz::LoadSettingsFiles(s.settings, data.fb.Dir()).ok) return state.SkipWithError("settings");
    s.clock = &today;
    auto rows = dz::CollectSummaryRows(s, 12, 2013);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(SummaryLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void MonthLargeFile(benchmark::State& state) {
  static LargeData data;
  dz::FixedClock today({2013, 12, 20});
  for (auto _ : state) {
    auto session = std::make_unique<dz::Session>();
    dz::Session& s = *session;
    if (!dz::LoadSettingsFiles(s.settings, data.fb.Dir()).ok) return state.SkipWithError("settings");
    s.clock = &today;
    s.CurrentWorker = 17;
    dz::ChooseMonth(s, 12, 2013);
    dz::MonthView view = dz::ShowWorkerMonth(s, {.firstOpen = true});
    benchmark::DoNotOptimize(view.grid.rows.size());
  }
}
BENCHMARK(MonthLargeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void LoadWorkerLarge(benchmark::State& state) {
  static LargeData data;
  auto session = std::make_unique<dz::Session>();
  dz::Session& s = *session;
  if (!dz::LoadSettingsFiles(s.settings, data.fb.Dir()).ok) return state.SkipWithError("settings");
  dz::FixedClock today({2013, 12, 20});
  s.clock = &today;
  s.CurrentWorker = 17;
  dz::ChooseMonth(s, 12, 2013);
  dz::ShowWorkerMonth(s, {.firstOpen = true});  // the first scan is not measured
  int placed = 0;
  for (auto _ : state) {
    dz::MonthLoadResult r = dz::LoadWorkerMonth(s, s.period.start, s.period.end);
    placed = r.recordsRead;
    // Read-only: GCC may write a register back through the "+m,r" operand
    // of the writable form, which left `placed` as garbage.
    benchmark::DoNotOptimize(static_cast<const int&>(placed));
  }
  if (placed != dz::kMaxItems) state.SkipWithError(("the worker's list is not full: " + std::to_string(placed)).c_str());
}
BENCHMARK(LoadWorkerLarge)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
