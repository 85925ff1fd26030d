// The printed monthly report as a PDF.
//
//   MonthPdfCommandLine  `dadezu-report month --format pdf --out FILE` on the
//                        demo data, as a script runs it: process start, the
//                        settings load, the month road, the offscreen Qt
//                        start-up and the PDF written and renamed
//   MonthPdfInProcess    the print model and the PDF of the same month in a
//                        running process (road, model, painting, writing)
// The counter `pdf_bytes` is the size of the file written.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "report/month_view.h"
#include "report/print_report.h"
#include "report/ui/pdf_writer.h"
#include "session/session.h"
#include "support/fixture_builder.h"

namespace {

namespace fs = std::filesystem;

// The demo data directory of January 2014, written once by dadezu-report.
struct Demo {
  dz::test::FixtureBuilder scratch;
  fs::path data, program;
  Demo() {
    program = fs::path(DZ_BENCH_BIN) / "dadezu-report";
    data = scratch.Dir() / "demo";
    const std::string cmd = "'" + program.string() + "' demo-data --out '" + data.string() + "' --today 20/01/14 >/dev/null";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
};

Demo& TheDemo() {
  static Demo demo;
  return demo;
}

void MonthPdfCommandLine(benchmark::State& state) {
  Demo& demo = TheDemo();
  const fs::path out = demo.scratch.Dir() / "month.pdf";
  const std::string cmd = "'" + demo.program.string() + "' month --data '" + demo.data.string() +
                          "' --worker 1 --month 12/2013 --today 20/01/14 --format pdf --out '" + out.string() + "'";
  for (auto _ : state) {
    const int raw = std::system(cmd.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
      state.SkipWithError("dadezu-report failed");
      break;
    }
  }
  state.counters["pdf_bytes"] = double(fs::exists(out) ? fs::file_size(out) : 0);
}
BENCHMARK(MonthPdfCommandLine)->Unit(benchmark::kMillisecond);

void MonthPdfInProcess(benchmark::State& state) {
  Demo& demo = TheDemo();
  const fs::path out = demo.scratch.Dir() / "in-process.pdf";
  dz::FixedClock clock{{2014, 1, 20}};
  dz::Session s;
  s.clock = &clock;
  if (!dz::LoadSettingsFiles(s.settings, demo.data).ok) std::abort();
  s.CurrentWorker = 1;
  for (auto _ : state) {
    dz::ChooseMonth(s, 12, 2013);
    dz::MonthView view = dz::ShowWorkerMonth(s, {.firstOpen = true});
    dz::PrintReport report = dz::BuildPrintReport(s, view, {.month = 12, .year2 = 13, .displayPoints = 8});
    if (!dz::WritePrintReportsPdf({report}, out).ok) {
      state.SkipWithError("the PDF was not written");
      break;
    }
  }
  state.counters["pdf_bytes"] = double(fs::exists(out) ? fs::file_size(out) : 0);
}
BENCHMARK(MonthPdfInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
