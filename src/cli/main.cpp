// dadezu-report: the month report of the attendance workstation without
// windows, for scripts, payroll exports and acceptance tests.
//
//   dadezu-report month   --data DIR --worker N --month MM/YYYY [--today DD/MM/YY] [--format text|json]
//   dadezu-report summary --data DIR --month MM/YYYY [--today DD/MM/YY] [--format csv|json]
//   dadezu-report workers --data DIR [--format text|json]
//   dadezu-report demo-data --out DIR [--today DD/MM/YY]
//   dadezu-report month ... --format pdf --out FILE [--with-totals]
//   dadezu-report summary ... --format pdf --out FILE [--with-totals]   (a page per worker)
//   dadezu-report edit --data DIR --worker N --month MM/YYYY [--today DD/MM/YY] [--format text|json] ACTION
//     add          --date DD/MM/YYYY --slot S --time HH:MM [--shift-date 0|1|2]
//     withdraw     --date DD/MM/YYYY --slot S
//     swap         --date DD/MM/YYYY --slot S
//     report       --date DD/MM/YYYY --code C [--slot S]
//     remark       --date DD/MM/YYYY --text TEXT
//     corrections  [--fix100 HHH:MM] [--fix125 HHH:MM] [--fix150 HHH:MM] [--fix200 HHH:MM] [--deficit HHH:MM]
//
// Exit status: 0 success (edit: a record was written); 3 (edit) the change was
// refused or changed nothing; 2 a bad option, an unusable data directory or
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

  std::string data, monthText, todayText, out, pdfOut;
  bool withTotals = false;
  std::string monthFormat = "text", summaryFormat = "csv", workersFormat = "text";
  int worker = 0;

  CLI::App* month = app.add_subcommand("month", "One worker's month: grid, days, totals, wage, summary line.");
  month->add_option("--data", data, "The data directory (where zv_log.INI is)")->required();
  month->add_option("--worker", worker, "Worker number 1..200")->required();
  month->add_option("--month", monthText, "The chosen month, MM/YYYY")->required();
  month->add_option("--today", todayText, "Today's date DD/MM/YY (default: the system date)");
  month->add_option("--format", monthFormat, "text, json or pdf")->check(CLI::IsMember({"text", "json", "pdf"}));
  month->add_option("--out", pdfOut, "The PDF file to write (--format pdf)");
  month->add_flag("--with-totals", withTotals, "PDF: the month's totals and signature lines under the grid");

  CLI::App* summary = app.add_subcommand("summary", "The summary line of every worker who may log in.");
  summary->add_option("--data", data, "The data directory (where zv_log.INI is)")->required();
  summary->add_option("--month", monthText, "The chosen month, MM/YYYY")->required();
  summary->add_option("--today", todayText, "Today's date DD/MM/YY (default: the system date)");
  summary->add_option("--format", summaryFormat, "csv, json or pdf")->check(CLI::IsMember({"csv", "json", "pdf"}));
  summary->add_option("--out", pdfOut, "The PDF file to write (--format pdf): a page per worker");
  summary->add_flag("--with-totals", withTotals, "PDF: the month's totals and signature lines under each grid");

  CLI::App* workers = app.add_subcommand("workers", "The workers table.");
  workers->add_option("--data", data, "The data directory (where zv_log.INI is)")->required();
  workers->add_option("--format", workersFormat, "text or json")->check(CLI::IsMember({"text", "json"}));

  CLI::App* demo = app.add_subcommand("demo-data", "Writes a complete demo data directory.");
  demo->add_option("--out", out, "The directory to write (created when missing)")->required();
  demo->add_option("--today", todayText, "Today's date DD/MM/YY: the months written end on it");

  CLI::App* edit = app.add_subcommand("edit", "One change of a worker's month, as the report screen makes it.");
  std::string editFormat = "text";
  dz::cli::EditArguments editArgs;
  edit->add_option("--data", data, "The data directory (where zv_log.INI is)")->required();
  edit->add_option("--worker", worker, "Worker number 1..200")->required();
  edit->add_option("--month", monthText, "The chosen month, MM/YYYY")->required();
  edit->add_option("--today", todayText, "Today's date DD/MM/YY (default: the system date)");
  edit->add_option("--format", editFormat, "text or json")->check(CLI::IsMember({"text", "json"}));
  edit->require_subcommand(1, 1);
  auto dateOption = [&](CLI::App* action) {
    action->add_option("--date", editArgs.date, "The day, DD/MM/YYYY")->required();
  };
  auto slotOption = [&](CLI::App* action, bool required) {
    CLI::Option* o = action->add_option("--slot", editArgs.slot, "The cell: slot 1..6 of the day (column slot + 1)");
    if (required) o->required();
  };
  CLI::App* add = edit->add_subcommand("add", "A time pasted into an empty cell.");
  dateOption(add);
  slotOption(add, true);
  add->add_option("--time", editArgs.time, "The time, HH:MM")->required();
  add->add_option("--shift-date", editArgs.shiftDate, "The answer to the after-midnight question: 0, 1 or 2");
  CLI::App* withdraw = edit->add_subcommand("withdraw", "Delete on a cell: the punch is withdrawn.");
  dateOption(withdraw);
  slotOption(withdraw, true);
  CLI::App* swap = edit->add_subcommand("swap", "An entry turned into an exit, or back.");
  dateOption(swap);
  slotOption(swap, true);
  CLI::App* report = edit->add_subcommand("report", "An absence report inserted into the day.");
  dateOption(report);
  report->add_option("--code", editArgs.code, "The report code 1..71")->required();
  slotOption(report, false);
  CLI::App* remark = edit->add_subcommand("remark", "The day's remark.");
  dateOption(remark);
  remark->add_option("--text", editArgs.text, "The remark (at most 12 characters are stored)")->required();
  CLI::App* corrections = edit->add_subcommand("corrections", "The monthly hours corrections.");
  const char* fixNames[5] = {"--fix100", "--fix125", "--fix150", "--fix200", "--deficit"};
  std::array<std::string, 5> fixTexts;
  for (size_t i = 0; i < 5; ++i) corrections->add_option(fixNames[i], fixTexts[i], "HHH:MM");
  for (CLI::App* action : {add, withdraw, swap, report, remark, corrections}) action->fallthrough();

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
  if ((month->parsed() || summary->parsed() || edit->parsed()) &&
      !dz::ParseMonthYear(monthText, chosenMonth, chosenYear))
    return Fail("--month must be MM/YYYY (a year 1980..2079)");

  const bool pdf = (month->parsed() && monthFormat == "pdf") || (summary->parsed() && summaryFormat == "pdf");
  if (pdf && pdfOut.empty()) return Fail("--format pdf needs --out FILE");
  if (!pdf && (!pdfOut.empty() || withTotals)) return Fail("--out and --with-totals go with --format pdf");
  const dz::cli::PdfRequest pdfRequest{pdfOut, withTotals};

  if (month->parsed()) {
    if (worker < 1 || worker > dz::kMaxWorkers) return Fail("--worker must be a worker number 1..200");
    if (pdf) return dz::cli::RunMonthPdf(data, worker, monthText, *clock, pdfRequest);
    return dz::cli::RunMonth(data, worker, monthText, *clock, FormatOf(monthFormat));
  }
  if (summary->parsed() && pdf) return dz::cli::RunSummaryPdf(data, monthText, *clock, pdfRequest);
  if (edit->parsed()) {
    for (CLI::App* action : edit->get_subcommands())
      if (action->parsed()) editArgs.action = action->get_name();
    for (size_t i = 0; i < 5; ++i)
      if (corrections->count(fixNames[i]) > 0) editArgs.fix[i] = fixTexts[i];
    return dz::cli::RunEdit(data, worker, monthText, *clock, FormatOf(editFormat), editArgs);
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
