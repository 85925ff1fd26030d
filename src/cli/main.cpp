// dadezu-report: the month report of the attendance workstation without
// windows, for scripts, payroll exports and acceptance tests.
//
//   dadezu-report month   --data DIR --worker N --month MM/YYYY [--today DD/MM/YY] [--format text|json]
//   dadezu-report summary --data DIR --month MM/YYYY [--today DD/MM/YY] [--format csv|json]
//   dadezu-report workers --data DIR [--format text|json]
//   dadezu-report demo-data --out DIR [--today DD/MM/YY]
//
// Exit status: 0 success; 2 a bad option, an unusable data directory or
// settings files that fail to load (one line on stderr); 1 an unexpected
// failure.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "report/summary_table.h"

namespace {

using dz::cli::Format;

int Fail(const std::string& message) {
  std::cerr << "dadezu-report: " << dz::cli::OneLine(message) << "\n";
  return 2;
}

Format FormatOf(const std::string& name) {
  if (name == "json") return Format::Json;
  if (name == "csv") return Format::Csv;
  return Format::Text;
}

int Run(int argc, char** argv) {
  CLI::App app{"Attendance month reports of a DIRavov data directory, without windows.", "dadezu-report"};
  app.require_subcommand(1, 1);

  std::string data, monthText, todayText, out;
  std::string monthFormat = "text", summaryFormat = "csv", workersFormat = "text";
  int worker = 0;

  CLI::App* month = app.add_subcommand("month", "One worker's month: grid, days, totals, wage, summary line.");
  month->add_option("--data", data, "The data directory (where zv_log.INI is)")->required();
  month->add_option("--worker", worker, "Worker number 1..200")->required();
  month->add_option("--month", monthText, "The chosen month, MM/YYYY")->required();
  month->add_option("--today", todayText, "Today's date DD/MM/YY (default: the system date)");
  month->add_option("--format", monthFormat, "text or json")->check(CLI::IsMember({"text", "json"}));

  CLI::App* summary = app.add_subcommand("summary", "The summary line of every worker who may log in.");
  summary->add_option("--data", data, "The data directory (where zv_log.INI is)")->required();
  summary->add_option("--month", monthText, "The chosen month, MM/YYYY")->required();
  summary->add_option("--today", todayText, "Today's date DD/MM/YY (default: the system date)");
  summary->add_option("--format", summaryFormat, "csv or json")->check(CLI::IsMember({"csv", "json"}));

  CLI::App* workers = app.add_subcommand("workers", "The workers table.");
  workers->add_option("--data", data, "The data directory (where zv_log.INI is)")->required();
  workers->add_option("--format", workersFormat, "text or json")->check(CLI::IsMember({"text", "json"}));

  CLI::App* demo = app.add_subcommand("demo-data", "Writes a complete demo data directory.");
  demo->add_option("--out", out, "The directory to write (created when missing)")->required();
  demo->add_option("--today", todayText, "Today's date DD/MM/YY: the months written end on it");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    return Fail(e.what());
  }

  std::unique_ptr<dz::Clock> clock = std::make_unique<dz::SystemClock>();
  if (!todayText.empty()) {
    dz::CivilDate date;
    if (!dz::cli::ParseTodayArgument(todayText, date)) return Fail("--today must be a date DD/MM/YY");
    clock = std::make_unique<dz::FixedClock>(date);
  }
  int chosenMonth = 0, chosenYear = 0;
  if ((month->parsed() || summary->parsed()) && !dz::ParseMonthYear(monthText, chosenMonth, chosenYear))
    return Fail("--month must be MM/YYYY (a year 1980..2079)");

  if (month->parsed()) {
    if (worker < 1 || worker > dz::kMaxWorkers) return Fail("--worker must be a worker number 1..200");
    return dz::cli::RunMonth(data, worker, monthText, *clock, FormatOf(monthFormat));
  }
  if (summary->parsed()) return dz::cli::RunSummary(data, monthText, *clock, FormatOf(summaryFormat));
  if (workers->parsed()) return dz::cli::RunWorkers(data, FormatOf(workersFormat));
  if (demo->parsed()) return dz::cli::RunDemoData(out, *clock);
  return Fail("a subcommand is required");
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes as on every other system: UTF-8 lines ending in "\n",
  // whatever the console's code page (no "\r\n" translation).
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "dadezu-report: " << dz::cli::OneLine(e.what()) << "\n";
    return 1;
  } catch (...) {
    std::cerr << "dadezu-report: unexpected failure\n";
    return 1;
  }
}
