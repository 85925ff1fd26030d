// The month road as the window and dadezu-report run it.
//
//   WorkerMonthRoad  one worker-month with warm files: index rescan, the
//                    three-pass load, the after-midnight carry, the engine,
//                    wage, summary line and the view model (grid, panel)
//   SummaryLargeFile the summary of 200 workers over a month file of
//                    1,000,000 records, from a fresh session (settings load
//                    and one scan of the file included)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "report/month_view.h"
#include "report/period.h"
#include "session/session.h"
#include "report/summary_table.h"
#include "store/time_rules.h"
#include "support/fixture_builder.h"

namespace {

constexpr int kWorkers = 200;

std::string CardOf(int worker) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", 1000 + worker);
  return buf;
}

// 200 active workers who may log in, agreement 1 with breaks and rounding.
void AddWorkers(dz::test::FixtureBuilder& fb) {
  for (int n = 1; n <= kWorkers; ++n)
    fb.Worker(n).Active().Name("עובד " + std::to_string(n)).Card1(CardOf(n)).Password("1").Agreement(1);
  fb.Agreement(1)
      .Byte('M', dz::ag::kOvertimeMode, 0)
      .Byte('M', dz::tr::kRulesEnabled, 1)
      .Window('M', dz::tr::kEntry1, 7, 30, 8, 10)
      .Time('M', dz::tr::kEntry1 + 4, 8, 0)
      .Byte('M', dz::tr::kEntry1Mode, 2)
      .Byte('M', dz::tr::kEntry1Mode + 3, 10)
      .Byte('M', dz::tr::kEntry1Mode + 4, 5)
      .Byte('D', dz::ag::kWorkWeek, 0x1F)
      .Break('S', dz::ag::kWorkdayBreak1, dz::BreakOrder::ThresholdMinutes, true, {{6.0f, 30.0f}, {4.0f, 15.0f}});
}

std::string Time(int minutes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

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
    std::mt19937 random(42);
    std::string bytes;
    bytes.reserve(size_t(1000000) * 32);
    for (int i = 0; i < 1000000; ++i) {
      int worker = 1 + int(random() % kWorkers);
      char date[16];
      std::snprintf(date, sizeof date, "%02d/12/13", 1 + int(random() % 31));
      bytes += dz::test::PunchLine({.kind = (i & 1) ? 'E' : 'B', .card = CardOf(worker), .date = date,
                                    .time = Time(int(random() % 1440))});
      bytes += "\r\n";
    }
    fb.AppendBytes("01/12/13", bytes);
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

}  // namespace

BENCHMARK_MAIN();
