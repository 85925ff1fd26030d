// dadezu-report month|summary --format pdf: the printed monthly report, the
// same page the window program prints, written without a display.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "access/eligible.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/pdf_module_loader.h"
#include "report/month_view.h"
#include "report/print_report.h"
#include "session/session.h"

namespace dz::cli {

namespace {

// The grid font the screen shows on an ordinary display: the list font size
// of the settings, within 6..32.
int DisplayPoints(const Settings& settings) {
  return std::clamp(int(settings.FontSize(Settings::FontField::List)), 6, 32);
}

PrintReport ReportOf(Session& s, const MonthView& view, int chosenMonth, const PdfRequest& pdf) {
  return BuildPrintReport(s, view,
                          {.month = chosenMonth, .year2 = s.ChosenYear, .displayPoints = DisplayPoints(s.settings),
                           .withTotals = pdf.withTotals});
}

int Write(const std::vector<PrintReport>& reports, const PdfRequest& pdf) {
  std::string error;
  if (WritePdfWithModule(reports, pdf.out, error)) return 0;
  std::cerr << "dadezu-report: " << OneLine(error) << "\n";
  return 2;
}

}  // namespace

int RunMonthPdf(const std::filesystem::path& dataDir, int worker, const std::string& month, const Clock& today,
                const PdfRequest& pdf) {
  int chosenMonth = 0, chosenYear = 0;
  std::unique_ptr<Session> session = OpenSession(dataDir, month, today, chosenMonth, chosenYear);
  if (!session) return 2;
  Session& s = *session;
  s.CurrentWorker = worker;
  ChooseMonth(s, chosenMonth, chosenYear);
  MonthView view = ShowWorkerMonth(s, {.firstOpen = true});
  std::string warnings;  // written at once: stderr is unbuffered
  for (const std::string& error : view.errors) warnings += OneLine(error) + "\n";
  if (!warnings.empty()) std::cerr << warnings;
  return Write({ReportOf(s, view, chosenMonth, pdf)}, pdf);
}

int RunSummaryPdf(const std::filesystem::path& dataDir, const std::string& month, const Clock& today,
                  const PdfRequest& pdf) {
  int chosenMonth = 0, chosenYear = 0;
  std::unique_ptr<Session> session = OpenSession(dataDir, month, today, chosenMonth, chosenYear);
  if (!session) return 2;
  Session& s = *session;
  ChooseMonth(s, chosenMonth, chosenYear);
  // The workers as the chooser lists them; one Session, so each month file is indexed once.
  const ChooserList list = FillChooserList(s.settings, 0);
  std::vector<PrintReport> reports;
  bool first = true;
  for (const ChooserRow& row : list.rows) {
    s.CurrentWorker = row.worker;
    MonthView view = ShowWorkerMonth(s, {.firstOpen = first});
    first = false;
    if (!view.shown) continue;
    reports.push_back(ReportOf(s, view, chosenMonth, pdf));
  }
  if (reports.empty()) {
    std::cerr << "dadezu-report: no worker may log in: there is no report to print\n";
    return 2;
  }
  return Write(reports, pdf);
}

}  // namespace dz::cli
