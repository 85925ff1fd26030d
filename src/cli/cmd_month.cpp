// dadezu-report month: one worker's month through the whole road (period
// rule, index, loader, after-midnight carry, engine, wage, summary line,
// grid texts, totals panel), as JSON or as a readable report.
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/json_view.h"
#include "report/month_view.h"
#include "report/summary_table.h"
#include "session/session.h"
#include "report/text_report.h"

namespace dz::cli {

int RunMonth(const std::filesystem::path& dataDir, int worker, const std::string& month, const Clock& today,
             Format format) {
  int chosenMonth = 0, chosenYear = 0;
  std::unique_ptr<Session> session = OpenSession(dataDir, month, today, chosenMonth, chosenYear);
  if (!session) return 2;
  Session& s = *session;
  if (worker < 1 || worker > kMaxWorkers) {
    std::cerr << "worker must be 1..200\n";
    return 2;
  }
  s.CurrentWorker = worker;
  // Only this worker is shown: the index files his records alone.
  s.index.FileOnlyWorkerOf(&s.CurrentWorker);
  ChooseMonth(s, chosenMonth, chosenYear);

  MonthView view = ShowWorkerMonth(s, {.firstOpen = true});
  // Data that exists but cannot be read is not an empty month.
  if (!view.dataError.empty()) {
    std::cerr << "dadezu-report: " << OneLine(view.dataError) << "\n";
    return 2;
  }

  // Warnings leave the exit status at 0; the JSON carries them as "warnings".
  if (format != Format::Json) {
    std::string warnings;  // written at once: stderr is unbuffered
    for (const std::string& warning : view.errors) warnings += OneLine(warning) + "\n";
    if (!warnings.empty()) std::cerr << warnings;
  }
  if (format == Format::Json)
    std::cout << DumpJson(MonthViewJson(s, view)) << "\n";
  else
    std::cout << TextReport(s, view);
  std::cout.flush();
  return 0;
}

}  // namespace dz::cli
