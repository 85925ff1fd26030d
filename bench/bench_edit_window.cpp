// One edit in the window, from the key press to the repainted grid: Ctrl+V
// of a copied time into an empty cell of the report screen (the write, the
// reload of the month and the grid painted again), on the demo month and on
// a month file of 1,000,000 records. Runs offscreen.
//
//   WindowPaste/demo    the demo data directory of dadezu-report demo-data
//   WindowPaste/large   worker 17's month among 1,000,000 records
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "cli/commands.h"
#include "editing/edit_context.h"
#include "report/ui/month_painter.h"
#include "report/ui/month_window.h"
#include "session/session.h"
#include "support/fixture_builder.h"

namespace {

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

struct EditData {
  dz::test::FixtureBuilder fb;
  int worker = 1;
  int month = 1, year = 2015;
  dz::CivilDate today{2015, 2, 15};
  std::string copyDate, pasteDate;  // a day whose entry is copied, an empty day
};

EditData& Demo() {
  static std::unique_ptr<EditData> d = [] {
    auto e = std::make_unique<EditData>();
    dz::FixedClock clock(e->today);
    dz::cli::RunDemoData(e->fb.Dir(), clock);
    e->worker = 1, e->month = 2, e->year = 2015;
    e->copyDate = "02/02/15";
    e->pasteDate = "16/02/15";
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
        for (char kind : {'B', 'E'}) {
          const int minutes = 420 + 180 * pair + (kind == 'E' ? 150 : 0);
          bytes += dz::test::PunchLine(
              {.kind = kind, .card = CardOf(17), .date = date, .time = Time(minutes), .manual = true});
          bytes += "\r\n";
          ++written;
        }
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
    e->copyDate = "02/12/13";
    e->pasteDate = "16/12/13";
    return e;
  }();
  return *d;
}

void WindowPaste(benchmark::State& state, EditData& (*data)()) {
  EditData& d = data();
  dz::Session session;
  dz::FixedClock clock(d.today);
  if (!dz::LoadSettingsFiles(session.settings, d.fb.Dir()).ok) return state.SkipWithError("settings");
  session.clock = &clock;
  dz::Tform_browse_specific_worker screen(session);
  session.CurrentWorker = d.worker;
  dz::ChooseMonth(session, d.month, d.year);
  screen.PrepareOpen(false);
  screen.show();
  screen.ShowWorkerMonth({.firstOpen = true});  // the first scan of the file is not measured
  QTableWidget* grid = screen.findChild<QTableWidget*>("sg_file_list");
  const int copyRow = dz::TableRowOfGridRow(dz::GridRowOfDate(screen.View().grid, d.copyDate));
  const int pasteRow = dz::TableRowOfGridRow(dz::GridRowOfDate(screen.View().grid, d.pasteDate));
  grid->setCurrentCell(copyRow, 2);
  QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
  for (auto _ : state) {
    grid->setCurrentCell(pasteRow, 2);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    grid->viewport()->repaint();
    state.PauseTiming();
    if (grid->item(pasteRow, 2)->text() == "-") return state.SkipWithError("the paste wrote nothing");
    QTest::keyClick(grid, Qt::Key_Delete);  // the cell is empty again
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(WindowPaste, demo, Demo)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(WindowPaste, large, Large)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
