// The monthly report screen as a view model: everything the window shows
// after a month has been loaded and computed (caption, error label, grid
// texts and looks, day-row map, totals panel, summary line), built without
// any widget by ShowWorkerMonth. The Qt window paints it; dadezu-report
// prints it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_grid.h"
#include "report/totals_panel.h"
#include "store/values.h"

namespace dz {

struct Session;

// The text of lbl_err_time while the month has entry/exit errors.
inline constexpr std::string_view kEntryExitErrorsLabel = "  שגיאות כניסה/יציאה  ";

struct MonthView {
  bool shown = false;           // false: the worker was not 1..200 and nothing changed
  int worker = 0;
  std::string caption;          // the window caption
  std::string errorLabel;       // lbl_err_time; "" when hidden
  bool errorLabelVisible = false;
  Period period;                // start and the display end
  int days = 0;                 // days from the start to the display end
  bool ok = false;              // the month has no entry/exit errors (ComputeMonth)
  bool hasDayErrors = false;    // totals are uncertain (HasDayErrors)
  bool wageShown = false;       // ComputeWage: there is a wage or bonus to show
  ReportGrid grid;
  TotalsPanel totals;
  std::array<std::string, 23> summaryLine{};
  // One line each, for the user: the data that cannot be read, a bad
  // agreement field, a file indexed again, the per-worker record limit,
  // records that could not be read, records whose placing stopped, an
  // aborted calculation. The window shows them; dadezu-report prints them
  // as its warnings.
  std::vector<std::string> errors;
  // The month's data exists but cannot be read (see MonthLoadResult): the
  // month shown holds none of its records. Also the first line of `errors`.
  std::string dataError;
};

struct ShowOptions {
  bool firstOpen = false;        // set once per opening of the screen
  bool keepCorrections = false;  // keep the monthly corrections, remark and bonus in the model
  // Only what the summary line needs: the grid, the totals panel and the
  // correction fields stay empty (the model, the summary line, the errors
  // and the warnings are the same as without it).
  bool summaryOnly = false;
};

// Loads, computes and lays out the month of s.CurrentWorker for the
// session's period (`s.period`, see ChooseMonth): the whole road of showing
// a month without the widgets. Leaves `s.period.end` at the display end. A
// worker outside 1..200 changes nothing and returns a view with `shown` false.
MonthView ShowWorkerMonth(Session& s, const ShowOptions& options = {});

// The window caption: the company caption and " - " when companies are in
// use, then the worker's name.
std::string MonthCaption(const Session& s, int worker);

}  // namespace dz
