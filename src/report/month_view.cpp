/*
 * Builds the month's view model for s.CurrentWorker. PrepareWorkerMonth resets and loads the month
 * into `s.month`. An EngineContext over that shared model then moves report punches, sorts the day
 * pairs and computes the month before the wage, summary line, totals panel and grid are filled.
 * `view.errors` collects, in order: the data error, load warnings, load errors, agreement field
 * problems, the computation error and any exception text.
 */
#include "report/month_view.h"

#include <exception>

#include "engine/engine.h"
#include "engine/pairing.h"
#include "report/month_loader.h"
#include "session/session.h"

#include "engine/month_totals.h"
#include "engine/wage.h"

namespace dz {

namespace {

// A stored bonus beyond this (raw units) is not a real amount and is cleared.
constexpr int64_t kBonusLimit = 599990000;

}  // namespace

std::string MonthCaption(const Session& s, int worker) {
  // A worker outside 1..kMaxWorkers gets an empty caption without touching the settings.
  if (worker < 1 || worker > kMaxWorkers) return "";
  std::string name = s.settings.Worker(worker).Name();
  if (!s.settings.CompaniesInUse()) return name;
  return s.settings.CompanyCaption() + " - " + name;
}

MonthView ShowWorkerMonth(Session& s, const ShowOptions& options) {
  MonthView view;
  const int worker = s.CurrentWorker;
  // Returning here leaves `shown` false, and nothing in the session has been reset or loaded.
  if (worker < 1 || worker > kMaxWorkers) return view;

  // Reset, period end, day dates, load and after-midnight carry.
  PreparedMonth prepared;
  // A failure while preparing leaves `shown` false with only the exception text, so the caller can
  // tell it from an empty month.
  try {
    prepared = PrepareWorkerMonth(s, options);
  } catch (const std::exception& e) {
    view.errors.push_back(e.what());
    return view;
  }
  if (!prepared.done) return view;
  view.shown = true;
  view.worker = worker;
  view.period = Period{prepared.periodStart, prepared.displayEnd};
  view.days = prepared.days;
  view.dataError = prepared.load.dataError;
  // Pushed before the warnings so the data error is always the first line.
  if (!view.dataError.empty()) view.errors.push_back(view.dataError);
  view.errors.insert(view.errors.end(), prepared.load.warnings.begin(), prepared.load.warnings.end());
  view.errors.insert(view.errors.end(), prepared.load.errors.begin(), prepared.load.errors.end());

  view.caption = MonthCaption(s, worker);
  const WorkerView workerView = s.settings.Worker(worker);
  // A float of the agreement that the engine cannot use was read as 0: say which.
  for (const std::string& problem : AgreementFieldProblems(s.settings.WorkerAgreement(worker)))
    view.errors.push_back("agreement " + std::to_string(int(workerView.AgreementNumber())) + ": " + problem);
  TMonthRec& month = s.month;
  const std::string today = s.Today().TodayText();

  try {
    // The context covers the display period, not the load end. The three steps run in this order
    // on one context, so ComputeMonth sees the pairs already moved and sorted.
    EngineContext ctx(s.settings, month, worker, view.period.start, view.period.end, today);
    MoveReportPunch(ctx);
    SortDayPairs(ctx);
    MonthResult computed = ComputeMonth(ctx);
    view.ok = computed.ok;
    if (computed.failed) view.errors.push_back(computed.error);
    view.hasDayErrors = HasDayErrors(ctx);

    view.errorLabelVisible = !view.ok;
    view.errorLabel = view.ok ? "" : std::string(kEntryExitErrorsLabel);

    view.wageShown = ComputeWage(ctx);
    // With summaryOnly, the grid, totals panel and correction fields stay empty, but the model is
    // computed the same way.
    if (options.summaryOnly) {
      TMesakemStruc summaryLine;
      FillSummaryLine(ctx, summaryLine);
      view.summaryLine = summaryLine.texts;
    } else {
      FillTotalsPanel(view.totals, month, workerView);

      GridSource src{month, s.settings, worker};
      FillReportGrid(view.grid, src, view.period);
      if (s.settings.ProjectsInUse()) MarkProjectMix(view.grid, month, s.settings, worker);

      TMesakemStruc summaryLine;
      FillSummaryLine(ctx, summaryLine);
      view.summaryLine = summaryLine.texts;
      // Visibility follows the day errors, while the correction values are written back only when
      // the month has no entry/exit errors.
      ApplyCorrectionVisibility(view.totals.corrections, month, view.hasDayErrors);
      if (view.ok) WriteCorrectionFields(view.totals.corrections, month);
    }
  } catch (const std::exception& e) {
    // An index outside its table stops the calculation; what was laid out stays.
    view.errors.push_back(e.what());
  }

  // Runs even after an exception above and changes `s.month` itself. For example, a bonus of
  // 600000000 becomes 0.
  if (month.summary.bonus > kBonusLimit || month.summary.bonus < -kBonusLimit) month.summary.bonus = 0;

  view.totals.fixedRemark = s.settings.FixedRemark(worker);
  return view;
}

}  // namespace dz
