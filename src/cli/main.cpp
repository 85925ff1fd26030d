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

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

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

// What the command line says, and the subcommands it was read with (null:
// not declared).
struct Options {
  std::string data, monthText, todayText, out, pdfOut;
  bool withTotals = false;
  std::string monthFormat = "text", summaryFormat = "csv", workersFormat = "text", editFormat = "text";
  int worker = 0;
  dz::cli::EditArguments editArgs;
  std::array<std::string, 5> fixTexts;
  CLI::App *month = nullptr, *summary = nullptr, *workers = nullptr, *demo = nullptr, *edit = nullptr,
           *corrections = nullptr;
};

constexpr std::array<const char*, 5> kSubcommands = {"month", "summary", "workers", "demo-data", "edit"};
constexpr std::array<const char*, 5> kFixNames = {"--fix100", "--fix125", "--fix150", "--fix200", "--deficit"};

// The command line of dadezu-report: every subcommand, or only `only`.
std::unique_ptr<CLI::App> Declare(Options& o, std::string_view only) {
  auto app = std::make_unique<CLI::App>("Attendance month reports of a DIRavov data directory, without windows.",
                                        "dadezu-report");
  app->require_subcommand(1, 1);
  auto wanted = [&](std::string_view name) { return only.empty() || only == name; };

  if (wanted("month")) {
    CLI::App* month = o.month = app->add_subcommand("month", "One worker's month: grid, days, totals, wage, summary line.");
    month->add_option("--data", o.data, "The data directory (where zv_log.INI is)")->required();
    month->add_option("--worker", o.worker, "Worker number 1..200")->required();
    month->add_option("--month", o.monthText, "The chosen month, MM/YYYY")->required();
    month->add_option("--today", o.todayText, "Today's date DD/MM/YY (default: the system date)");
    month->add_option("--format", o.monthFormat, "text, json or pdf")->check(CLI::IsMember({"text", "json", "pdf"}));
    month->add_option("--out", o.pdfOut, "The PDF file to write (--format pdf)");
    month->add_flag("--with-totals", o.withTotals, "PDF: the month's totals and signature lines under the grid");
  }

  if (wanted("summary")) {
    CLI::App* summary = o.summary = app->add_subcommand("summary", "The summary line of every worker who may log in.");
    summary->add_option("--data", o.data, "The data directory (where zv_log.INI is)")->required();
    summary->add_option("--month", o.monthText, "The chosen month, MM/YYYY")->required();
    summary->add_option("--today", o.todayText, "Today's date DD/MM/YY (default: the system date)");
    summary->add_option("--format", o.summaryFormat, "csv, json or pdf")->check(CLI::IsMember({"csv", "json", "pdf"}));
    summary->add_option("--out", o.pdfOut, "The PDF file to write (--format pdf): a page per worker");
    summary->add_flag("--with-totals", o.withTotals, "PDF: the month's totals and signature lines under each grid");
  }

  if (wanted("workers")) {
    CLI::App* workers = o.workers = app->add_subcommand("workers", "The workers table.");
    workers->add_option("--data", o.data, "The data directory (where zv_log.INI is)")->required();
    workers->add_option("--format", o.workersFormat, "text or json")->check(CLI::IsMember({"text", "json"}));
  }

  if (wanted("demo-data")) {
    CLI::App* demo = o.demo = app->add_subcommand("demo-data", "Writes a complete demo data directory.");
    demo->add_option("--out", o.out, "The directory to write (created when missing)")->required();
    demo->add_option("--today", o.todayText, "Today's date DD/MM/YY: the months written end on it");
  }

  if (wanted("edit")) {
    CLI::App* edit = o.edit = app->add_subcommand("edit", "One change of a worker's month, as the report screen makes it.");
    dz::cli::EditArguments& editArgs = o.editArgs;
    edit->add_option("--data", o.data, "The data directory (where zv_log.INI is)")->required();
    edit->add_option("--worker", o.worker, "Worker number 1..200")->required();
    edit->add_option("--month", o.monthText, "The chosen month, MM/YYYY")->required();
    edit->add_option("--today", o.todayText, "Today's date DD/MM/YY (default: the system date)");
    edit->add_option("--format", o.editFormat, "text or json")->check(CLI::IsMember({"text", "json"}));
    edit->require_subcommand(1, 1);
    auto dateOption = [&](CLI::App* action) {
      action->add_option("--date", editArgs.date, "The day, DD/MM/YYYY")->required();
    };
    auto slotOption = [&](CLI::App* action, bool required) {
      CLI::Option* slot = action->add_option("--slot", editArgs.slot, "The cell: slot 1..6 of the day (column slot + 1)");
      if (required) slot->required();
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
    CLI::App* corrections = o.corrections =
        edit->add_subcommand("corrections", "The monthly hours corrections.");
    for (size_t i = 0; i < 5; ++i) corrections->add_option(kFixNames[i], o.fixTexts[i], "HHH:MM");
    for (CLI::App* action : {add, withdraw, swap, report, remark, corrections}) action->fallthrough();
  }
  return app;
}

bool Parsed(const CLI::App* subcommand) { return subcommand && subcommand->parsed(); }

int Run(int argc, char** argv) {
  // Declaring every subcommand costs a short run a good part of its time:
  // a command line that names its subcommand first and asks for no help is
  // read with that subcommand alone. Whatever that reading refuses is read
  // again with all of them, which makes every message and help text.
  Options o;
  std::unique_ptr<CLI::App> app;
  if (argc > 1 && std::find_if(kSubcommands.begin(), kSubcommands.end(), [&](const char* name) {
                    return std::string_view(argv[1]) == name;
                  }) != kSubcommands.end() &&
      std::none_of(argv + 1, argv + argc, [](const char* arg) {
        return std::string_view(arg).starts_with("-h") || std::string_view(arg).starts_with("--h");
      })) {
    app = Declare(o, argv[1]);
    try {
      app->parse(argc, argv);
    } catch (const CLI::ParseError&) {
      app.reset();
      o = Options{};
    }
  }
  if (!app) {
    app = Declare(o, "");
    try {
      app->parse(argc, argv);
    } catch (const CLI::ParseError& e) {
      if (e.get_exit_code() == 0) return app->exit(e);  // --help
      return Fail(e.what());
    }
  }
  std::string &data = o.data, &monthText = o.monthText, &todayText = o.todayText, &out = o.out, &pdfOut = o.pdfOut;
  const bool withTotals = o.withTotals;
  const int worker = o.worker;

  std::unique_ptr<dz::Clock> clock = std::make_unique<dz::SystemClock>();
  if (!todayText.empty()) {
    dz::CivilDate date;
    if (!dz::cli::ParseTodayArgument(todayText, date)) return Fail("--today must be a date DD/MM/YY");
    clock = std::make_unique<dz::FixedClock>(date);
  }
  int chosenMonth = 0, chosenYear = 0;
  if ((Parsed(o.month) || Parsed(o.summary) || Parsed(o.edit)) &&
      !dz::ParseMonthYear(monthText, chosenMonth, chosenYear))
    return Fail("--month must be MM/YYYY (a year 1980..2079)");

  const bool pdf = (Parsed(o.month) && o.monthFormat == "pdf") || (Parsed(o.summary) && o.summaryFormat == "pdf");
  if (pdf && pdfOut.empty()) return Fail("--format pdf needs --out FILE");
  if (!pdf && (!pdfOut.empty() || withTotals)) return Fail("--out and --with-totals go with --format pdf");
  const dz::cli::PdfRequest pdfRequest{pdfOut, withTotals};

  if (Parsed(o.month)) {
    if (worker < 1 || worker > dz::kMaxWorkers) return Fail("--worker must be a worker number 1..200");
    if (pdf) return dz::cli::RunMonthPdf(data, worker, monthText, *clock, pdfRequest);
    return dz::cli::RunMonth(data, worker, monthText, *clock, FormatOf(o.monthFormat));
  }
  if (Parsed(o.summary) && pdf) return dz::cli::RunSummaryPdf(data, monthText, *clock, pdfRequest);
  if (Parsed(o.edit)) {
    for (CLI::App* action : o.edit->get_subcommands())
      if (action->parsed()) o.editArgs.action = action->get_name();
    for (size_t i = 0; i < 5; ++i)
      if (o.corrections->count(kFixNames[i]) > 0) o.editArgs.fix[i] = o.fixTexts[i];
    return dz::cli::RunEdit(data, worker, monthText, *clock, FormatOf(o.editFormat), o.editArgs);
  }
  if (Parsed(o.summary)) return dz::cli::RunSummary(data, monthText, *clock, FormatOf(o.summaryFormat));
  if (Parsed(o.workers)) return dz::cli::RunWorkers(data, FormatOf(o.workersFormat));
  if (Parsed(o.demo)) return dz::cli::RunDemoData(out, *clock);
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
