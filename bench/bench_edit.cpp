// One edit of the month, from the operation to the reloaded month (what the
// window repaints), as the report screen and dadezu-report edit run it.
//
//   EditAddPunch/demo   a time pasted into an empty cell of the demo month:
//                       the append, the index reading only the new record,
//                       the load, the engine and the view model
//   EditSwap/demo       the entry/exit swap (an overwrite in place) and the reload
//   EditAddPunch/large  the same on a month file of 1,000,000 records
//   EditSwap/large
//   OpenLarge           for comparison: the first showing of that month from
//                       a fresh session, which scans the whole file once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "cli/commands.h"
#include "editing/cell_edit.h"
#include "editing/edit_context.h"
#include "report/month_view.h"
#include "session/session.h"
#include "store/settings_writer.h"
#include "support/fixture_builder.h"

namespace {

class QuietDialogs : public dz::Dialogs {
 public:
  void ShowOk(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  void ShowTimed(const std::string&, const std::string&, int) override {}
  int AskShiftDate(const std::string&, const std::string&, const std::string&) override { return 0; }
};

std::string CardOf(int worker) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", 1000 + worker);
  return buf;
}

std::string Time(int minutes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

// Where an edit is benchmarked: a data directory, the worker and month shown,
// an empty cell for the paste and a punch for the swap.
struct EditData {
  dz::test::FixtureBuilder fb;
  int worker = 1;
  int month = 1, year = 2015;
  dz::CivilDate today{2015, 2, 15};
  std::string pasteDate, swapDate;
};

// The demo data directory of dadezu-report demo-data, February 2015.
EditData& Demo() {
  static std::unique_ptr<EditData> d = [] {
    auto e = std::make_unique<EditData>();
    dz::FixedClock clock(e->today);
    dz::cli::RunDemoData(e->fb.Dir(), clock);
    e->worker = 1, e->month = 2, e->year = 2015;
    e->pasteDate = "16/02/15";
    e->swapDate = "02/02/15";
    return e;
  }();
  return *d;
}

// 1,000,000 records in the month file of December 2013: worker 17's month of
// three pairs a workday among the punches of 199 other workers.
EditData& Large() {
  static std::unique_ptr<EditData> d = [] {
    auto e = std::make_unique<EditData>();
    for (int n = 1; n <= 200; ++n)
      e->fb.Worker(n)
          .Active()
          .Name("עובד " + std::to_string(n))
          .Card1(CardOf(n))
          .Password("1")
          .Start("010113")
          .UpdateRights(1)
          .Agreement(1);
    e->fb.WriteSettings();
    std::mt19937 random(42);
    std::string bytes;
    bytes.reserve(size_t(1000000) * 32);
    int written = 0;
    for (int day = 1; day <= 31; ++day) {
      char date[16];
      std::snprintf(date, sizeof date, "%02d/12/13", day);
      if (dz::WeekdayOf(date) >= 6 || day == 16) continue;
      for (int pair = 0; pair < 3; ++pair) {
        bytes += dz::test::PunchLine(
            {.kind = 'B', .card = CardOf(17), .date = date, .time = Time(420 + 180 * pair), .manual = true});
        bytes += "\r\n";
        bytes += dz::test::PunchLine(
            {.kind = 'E', .card = CardOf(17), .date = date, .time = Time(420 + 180 * pair + 150), .manual = true});
        bytes += "\r\n";
        written += 2;
      }
    }
    for (; written < 1000000; ++written) {
      int other = 1 + int(random() % 199);
      if (other >= 17) ++other;
      char date[16];
      std::snprintf(date, sizeof date, "%02d/12/13", 1 + int(random() % 31));
      bytes += dz::test::PunchLine(
          {.kind = (written & 1) ? 'E' : 'B', .card = CardOf(other), .date = date, .time = Time(int(random() % 1440))});
      bytes += "\r\n";
    }
    e->fb.AppendBytes("01/12/13", bytes);
    e->worker = 17, e->month = 12, e->year = 2013;
    e->today = dz::CivilDate{2013, 12, 20};
    e->pasteDate = "16/12/13";
    e->swapDate = "02/12/13";
    return e;
  }();
  return *d;
}

struct Screen {
  dz::Session s;
  dz::FixedClock clock;
  QuietDialogs dialogs;
  std::unique_ptr<dz::HeadlessMonth> month;
  dz::EditState state;

  explicit Screen(EditData& d) : clock(d.today) {
    if (!dz::LoadSettingsFiles(s.settings, d.fb.Dir()).ok) return;
    s.clock = &clock;
    s.CurrentWorker = d.worker;
    dz::ChooseMonth(s, d.month, d.year);
    month = std::make_unique<dz::HeadlessMonth>(s, dialogs);
    month->Open();  // the first scan of the file is not measured
  }
  int Row(const std::string& date) const { return dz::GridRowOfDate(month->View().grid, date); }
};

void EditAddPunch(benchmark::State& state, EditData& (*data)()) {
  Screen screen(data());
  if (!screen.month) return state.SkipWithError("settings");
  dz::EditContext& ctx = screen.month->Context();
  const int row = screen.Row(data().pasteDate);
  for (auto _ : state) {
    screen.state.clipboard = {row, 2, "09:00", dz::CellClipboard::Copy};
    dz::EditResult r = dz::PasteCell(ctx, screen.state, {row, 2, 1});
    if (!r.Written()) return state.SkipWithError(("paste: " + r.message).c_str());
    state.PauseTiming();
    dz::DeleteTimeInCell(ctx, screen.state, {row, 2, 1});  // the cell is empty again
    state.ResumeTiming();
  }
}

void EditSwap(benchmark::State& state, EditData& (*data)()) {
  Screen screen(data());
  if (!screen.month) return state.SkipWithError("settings");
  dz::EditContext& ctx = screen.month->Context();
  const int row = screen.Row(data().swapDate);
  const int day = dz::DayOfGridRow(screen.s, screen.month->View().grid, row);
  const int32_t position = screen.s.month.days.at(day).hatamot.at(1).position;  // the day's first punch
  for (auto _ : state) {
    // The punch turns from entry to exit and back; find its cell first.
    int column = 2;
    for (int c = 2; c <= 7; ++c)
      if (screen.s.month.days.at(day).hatamot.at(c - 1).position == position) column = c;
    char kind = screen.s.month.days.at(day).hatamot.at(column - 1).kind == 'B' ? 'E' : 'B';
    dz::EditResult r = dz::SwapPunchKind(ctx, {row, column, 1}, kind);
    if (!r.Written()) return state.SkipWithError(("swap: " + r.message).c_str());
  }
}

void OpenLarge(benchmark::State& state) {
  EditData& d = Large();
  for (auto _ : state) {
    Screen screen(d);
    benchmark::DoNotOptimize(screen.month.get());
  }
}

BENCHMARK_CAPTURE(EditAddPunch, demo, Demo)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(EditSwap, demo, Demo)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(EditAddPunch, large, Large)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(EditSwap, large, Large)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(OpenLarge)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
