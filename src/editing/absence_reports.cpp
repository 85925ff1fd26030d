#include "editing/absence_reports.h"

#include "editing/cell_edit.h"
#include "editing/day_status.h"
#include "editing/edit_writes.h"
#include "store/cp1255.h"
#include "store/report_catalogue.h"
#include "store/values.h"

namespace dz {

using editing::Silent;
using editing::Tell;

int ChooserCodeAt(int column, int row) {
  if (column < 0 || column >= kChooserColumns || row < 0 || row >= kChooserRows) return 0;
  int position = column * kChooserRows + row + 1;
  if (position > int(kChooserOrder.size())) return 0;
  return kChooserOrder[size_t(position - 1)];
}

std::string ChooserCellText(const Settings& settings, int column, int row) {
  (void)settings;
  int code = ChooserCodeAt(column, row);
  if (code == 0) return "";
  std::string text = std::to_string(column * kChooserRows + row + 1) + ".  " + ReportName(code);
  if (column == 0) text += " ";
  return text;
}

bool KeepsBreakRule(int code) {
  switch (code) {
    case 33:
    case 34:
    case 35:
    case 36:
    case 39:
    case 41:
    case 42:
    case 43: return true;
    default: return false;
  }
}

namespace {

// The day has the report: as its report code, or as a report punch in one
// of its slots 1..6.
bool DayHasReport(const TMonthRec& m, int day, int code) {
  if (m.reportCode.at(day) == code) return true;
  std::string codeText = TwoDigits(code);
  for (int slot = 1; slot <= 6; ++slot) {
    const TPunchSlot& p = m.days.at(day).hatamot.at(slot);
    if (!p.IsEmpty() && p.time.size() >= 5 && p.time.compare(0, 2, "88") == 0 && p.time.compare(3, 2, codeText) == 0)
      return true;
  }
  return false;
}

}  // namespace

EditResult ChooseAndInsertReport(EditContext& ctx, EditState& state, GridCursor& cursor) {
  EditResult result;
  Session& s = ctx.session;
  const int row = cursor.row;
  if (row <= 0 || row >= ctx.grid().RowCount()) return result;
  // A worker who may only view his month reports nothing (the button and F3
  // are closed to him; the double-click on an empty cell is too).
  if (!MayUpdate(s)) {
    Silent(result, kViewOnlyReason);
    return result;
  }

  if (IsExitColumn(cursor.column)) cursor.column -= 1;
  else if (!IsEntryColumn(cursor.column)) cursor.column = 4;
  const std::string& cell = ctx.grid().Text(row, cursor.column);
  if (!(cell.empty() || cell == "-")) {
    Tell(ctx, result, kReportEmptyCellMessage);
    return result;
  }

  int code = ctx.dialogs.ChooseReport();
  if (code < 1 || code > kReportCodeCount) {
    Silent(result, kNoChoiceReason, EditOutcome::Unchanged);
    return result;
  }
  int day = ctx.grid().map.DayOfRow(row);
  if (day < 1 || day > 31) {
    Silent(result, kNotATimeCellReason);
    return result;
  }
  const std::string date = s.month.dayDate.at(day);
  if (date.size() < 3 || date[2] != '/') {
    Silent(result, kNotATimeCellReason);
    return result;
  }
  if (DayHasReport(s.month, day, code)) {
    Tell(ctx, result, kReportExistsMessage);
    return result;
  }

  // The report is written through the third entry cell of the row.
  state.origin = StripCellMarks(ctx.grid().Text(row, 6));
  result = ApplyCellEdit(ctx, state, 6, row, ReportTimeText(code));
  if (!result.Written()) return result;

  bool statusSaved = false;
  if (!KeepsBreakRule(code)) {
    // The day's break rule is switched off: its status is stored again
    // with option 0x02, its remark and settings unchanged.
    int statusDay = -1;
    for (int d = 1; d <= kMaxDays; ++d)
      if (s.month.dayDate.at(d) == date) {
        statusDay = d;
        break;
      }
    if (statusDay > 0) {
      uint8_t options = uint8_t(s.month.options.at(statusDay) | dayopt::kNoBreak);
      EditResult status = SilentSaveDayStatus(ctx, date, FromStored(s.month.remark.at(statusDay)), options);
      statusSaved = status.reloaded;
      result.Merge(status);
    }
  }
  if (!statusSaved) editing::Reload(ctx, result, {});
  return result;
}

}  // namespace dz
