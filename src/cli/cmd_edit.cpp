// dadezu-report edit: one change of a worker's month exactly as the report
// screen makes it (same rules, refusals, messages and records), for scripts.
// Questions are answered from the options: the shift-date question by
// --shift-date, the report chooser by --code.
#include <iostream>
#include <memory>
#include <regex>
#include <string>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/json_view.h"
#include "editing/absence_reports.h"
#include "editing/cell_edit.h"
#include "editing/corrections.h"
#include "editing/day_status.h"
#include "editing/edit_context.h"
#include "report/month_view.h"
#include "report/text_report.h"
#include "session/session.h"
#include "store/values.h"

namespace dz::cli {

namespace {

// The window's dialogs without a window: messages are kept, the questions
// answered as the options say.
class ScriptDialogs : public Dialogs {
 public:
  // Each text a dialog would show is kept in `shown`. RunEdit uses the last one as the message
  // when the edit result carries none.
  ScriptDialogs(int shiftDate, int code) : shiftDate_(shiftDate), code_(code) {}
  void ShowOk(const std::string& text) override { shown.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    shown.push_back(text);
    // A script never confirms, so every yes/no question is answered no.
    return false;
  }
  void ShowTimed(const std::string& line1, const std::string& line2, int) override {
    shown.push_back(line1 + " " + line2);
  }
  int AskShiftDate(const std::string&, const std::string&, const std::string&) override { return shiftDate_; }
  int ChooseReport() override { return code_; }

  std::vector<std::string> shown;

 private:
  int shiftDate_;
  int code_;
};

// Bad option values exit with 2, the same code as a session that cannot be opened.
int Bad(const std::string& message) {
  std::cerr << "dadezu-report: " << message << "\n";
  return 2;
}

// "DD/MM/YYYY" (a year 1980..2079) as "dd/mm/yy"; empty when it is not a date.
std::string ShortDate(const std::string& text) {
  // A date such as "05/03/2024" becomes "05/03/24", but only if the year is in range and the
  // two-digit form passes IsValidDate.
  static const std::regex kDate(R"((\d\d)/(\d\d)/(\d\d\d\d))");
  std::smatch m;
  if (!std::regex_match(text, m, kDate)) return "";
  int year = std::stoi(m[3]);
  if (year < 1980 || year > 2079) return "";
  std::string date = m[1].str() + "/" + m[2].str() + "/" + m[3].str().substr(2);
  return IsValidDate(date) ? date : "";
}

// Unchanged, and any value not listed here, prints as "unchanged".
const char* OutcomeName(EditOutcome o) {
  switch (o) {
    case EditOutcome::Written: return "written";
    case EditOutcome::Refused: return "refused";
    case EditOutcome::Unchanged: break;
  }
  return "unchanged";
}

}  // namespace

int RunEdit(const std::filesystem::path& dataDir, int worker, const std::string& month, const Clock& today,
            Format format, const EditArguments& a) {
  // The options first: nothing is read before they are known to be sound.
  static const std::regex kTime(R"(\d\d:\d\d)");
  static const std::regex kHours(R"(\d{1,3}:\d{1,3})");
  if (worker < 1 || worker > kMaxWorkers) return Bad("--worker must be a worker number 1..200");
  std::string date;
  // Corrections apply to the whole month, so that action is the only one that needs no --date.
  if (a.action != "corrections") {
    date = ShortDate(a.date);
    if (date.empty()) return Bad("--date must be a date DD/MM/YYYY");
  }
  // add, withdraw and swap need a slot from 1 to 6. The other actions may leave it at 0, but a
  // slot they do give must also be 1..6.
  const bool needsSlot = a.action == "add" || a.action == "withdraw" || a.action == "swap";
  if ((needsSlot || a.slot != 0) && (a.slot < 1 || a.slot > 6)) return Bad("--slot must be 1..6");
  if (a.action == "add") {
    std::string t = a.time;
    // The time must have two-digit parts, an hour of at most 24, and be accepted by
    // NormalizeTimeText on a copy. So "25:00" and "7:30" are refused.
    if (!std::regex_match(a.time, kTime) || HourOfText(a.time) > 24 || !NormalizeTimeText(t, ""))
      return Bad("--time must be a time HH:MM");
    if (a.shiftDate < 0 || a.shiftDate > 2) return Bad("--shift-date must be 0, 1 or 2");
  }
  if (a.action == "report" && (a.code < 1 || a.code > kReportCodes)) return Bad("--code must be a report code 1..71");
  // Each correction given must be one to three digits, a colon and one to three digits, e.g.
  // "120:30".
  for (const auto& f : a.fix)
    if (f && !std::regex_match(*f, kHours)) return Bad("correction values must be HHH:MM");

  int chosenMonth = 0, chosenYear = 0;
  std::unique_ptr<Session> session = OpenSession(dataDir, month, today, chosenMonth, chosenYear);
  if (!session) return 2;
  Session& s = *session;
  s.CurrentWorker = worker;
  // Only this worker is shown: the index files his records alone.
  s.index.FileOnlyWorkerOf(&s.CurrentWorker);
  ChooseMonth(s, chosenMonth, chosenYear);

  ScriptDialogs dialogs(a.shiftDate, a.code);
  HeadlessMonth shown(s, dialogs);
  // Opening the month builds the grid and the edit context that every action below works on.
  const MonthView& view = shown.Open();
  if (!view.shown) return Bad("the month could not be shown");

  EditContext& ctx = shown.Context();
  EditState state;
  EditResult result;
  int row = 0;
  if (!date.empty()) {
    if (CompareDates(date, view.period.start) < 0 || CompareDates(date, view.period.end) > 0)
      return Bad("--date must lie in the period " + view.period.start + " - " + view.period.end);
    // A date inside the period can still have no grid row. That case is refused too, since each
    // cell action needs a row.
    row = GridRowOfDate(view.grid, date);
    if (row == 0) return Bad("--date has no row in the month shown");
  }
  // Slots map to grid columns one place to the right: slot 1 is column 2.
  const int column = a.slot + 1;

  if (a.action == "add") {
    // Adding is done as pasting a copied time into the cell, so it follows the same rules and
    // refusals as a paste on the report screen.
    state.clipboard = CellClipboard{row, column, a.time, CellClipboard::Copy};
    result = PasteCell(ctx, state, GridCursor{row, column, 1});
  } else if (a.action == "withdraw") {
    result = DeleteTimeInCell(ctx, state, GridCursor{row, column, 1});
  } else if (a.action == "swap") {
    if (!SwapOffered(view.grid, row, column)) {
      result.outcome = EditOutcome::Refused;
      result.message = std::string(kNoPunchReason);
    } else {
      // An entry column is switched with 'E' and any other column with 'B'. A cell SwapOffered
      // rejects is refused with kNoPunchReason and no write.
      result = SwapPunchKind(ctx, GridCursor{row, column, 1}, IsEntryColumn(column) ? 'E' : 'B');
    }
  } else if (a.action == "report") {
    // A report without --slot is placed at column 0 of the date's row.
    GridCursor cursor{row, a.slot == 0 ? 0 : column, 1};
    result = ChooseAndInsertReport(ctx, state, cursor);
  } else if (a.action == "remark") {
    DayStatus status = LoadDayStatus(s, date, DayOfGridRow(s, view.grid, row));
    if (!status.opened) return Bad("--date has no day in the month shown");
    status.remark = a.text;
    result = SaveDayStatus(ctx, status);
  } else if (a.action == "corrections") {
    std::array<std::string, 5> fields = CorrectionFieldTexts(s.month);
    for (size_t i = 0; i < fields.size(); ++i)
      if (a.fix[i]) fields[i] = (i == 4 ? "-" : "") + *a.fix[i];
    result = SaveCorrections(ctx, s.month.fixEnabled, fields);
  } else {
    return Bad("an action is required: add, withdraw, swap, report, remark or corrections");
  }

  std::string message = result.message;
  if (message.empty() && !dialogs.shown.empty()) message = dialogs.shown.back();
  // Without a message from the result or a dialog, anything not written is reported as "nothing
  // was changed".
  if (!result.Written() && message.empty()) message = "nothing was changed";

  if (format == Format::Json) {
    nlohmann::ordered_json j;
    j["outcome"] = OutcomeName(result.outcome);
    j["message"] = message;
    j["writes"] = nlohmann::ordered_json::array();
    for (const EditWrite& w : result.writes)
      j["writes"].push_back({{"file", w.file}, {"position", w.position}, {"record", w.record}});
    // The JSON holds the outcome, message and writes, then the month as it looks after the edit.
    j["month"] = MonthViewJson(s, shown.View());
    std::cout << DumpJson(j) << "\n";
  } else {
    for (const EditWrite& w : result.writes)
      std::cout << "written " << w.file << " at " << w.position << ": " << w.record << "\n";
    std::cout << TextReport(s, shown.View());
  }
  std::cout.flush();
  // A record left neither old nor new is an unexpected failure, not a refusal.
  if (result.damagedPosition >= 0) {
    std::cerr << OneLine(message) << "\n";
    // Exit codes: 1 when a record was left damaged, 0 when written, 3 when refused or unchanged.
    // The month is printed before the code is chosen in every case.
    return 1;
  }
  if (result.Written()) {
    if (!message.empty()) std::cerr << OneLine(message) << "\n";
    return 0;
  }
  std::cerr << OneLine(message) << "\n";
  return 3;
}

}  // namespace dz::cli
