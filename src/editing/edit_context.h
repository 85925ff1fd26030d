// What every edit of the month works with and hands back. An edit starts
// from what the report screen knows (the grid as shown, the current cell, the
// screen's editing state), asks and tells the user through Dialogs, writes
// through the record writers and then runs the month road again, so what is
// shown is what the file holds. The window and dadezu-report edit use the
// same functions; neither patches the month model by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/month_view.h"
#include "report/report_grid.h"
#include "session/dialogs.h"
#include "session/session.h"

namespace dz {

// ---- messages of the editing rules (UTF-8, shown through Dialogs) ----
inline constexpr std::string_view kCheckEmploymentMessage = "אנא בדוק תאריך תחילת וסיום עבודה בהגדרות העובד";
inline constexpr std::string_view kExitAlreadySetMessage = "יציאה כבר מוגדרת";
inline constexpr std::string_view kEmptyCellCopyMessage = "לא ניתן להעביר/להעתיק תא ריק";
inline constexpr std::string_view kSameDayMoveMessage = "ניתן להעביר נתון באותו יום בלבד";
inline constexpr std::string_view kChooseUpdatedCellMessage = "חובה לבחור תא שעודכן\r\nכדי לכתוב הערה ליום";
inline constexpr std::string_view kReportEmptyCellMessage = "ניתן להגדיר דיווח לתא ריק בלבד";
inline constexpr std::string_view kReportExistsMessage = "דיווח זה כבר קיים";
// A write that did not reach the file (missing or read-only file, full disk,
// a record that is no longer this worker's): the change is not in the file.
inline constexpr std::string_view kNotSavedMessage = "השינוי לא נשמר בקובץ";
// A remark with a character that Windows-1255 cannot store.
inline constexpr std::string_view kRemarkCharacterMessage = "ההערה מכילה תו שלא ניתן לשמור";
// A correction field of 256 hours or 256 minutes or more.
inline constexpr std::string_view kCorrectionRangeMessage = "ערך התיקון חייב להיות עד 255 שעות ו-255 דקות";

// Short reasons of refusals where the window says nothing (for scripts;
// never shown in a window).
inline constexpr std::string_view kViewOnlyReason = "the worker may only view his month";
inline constexpr std::string_view kNotATimeCellReason = "not a time cell of a day row";
inline constexpr std::string_view kNoPunchReason = "the cell holds no punch";
inline constexpr std::string_view kCellNotEmptyReason = "the cell is not empty";
inline constexpr std::string_view kBadTimeReason = "not a valid time";
inline constexpr std::string_view kNotWrittenHereReason = "the punch was not entered on this workstation";
inline constexpr std::string_view kLeftUnansweredReason = "the question was answered: do not change";
inline constexpr std::string_view kNoChoiceReason = "no report was chosen";
inline constexpr std::string_view kDayHasErrorsReason = "the month has day errors";
inline constexpr std::string_view kNoCardReason = "the worker's card is 0000: no day status is written";

// The grid's current cell and its scroll position (grid rows: 0 is the header).
struct GridCursor {
  int row = 1;
  int column = 2;
  int top = 1;
};

// The copy-and-paste clipboard of the report screen.
struct CellClipboard {
  enum Mode { Empty = 0, Copy = 1, Cut = 2 };
  int row = 0;
  int column = 0;
  std::string text;  // the cell text without the grid's marks
  Mode mode = Empty;
};

// The editing state the report screen keeps while it is open.
struct EditState {
  std::string origin;       // the cell text before the edit, marks removed; "" at creation
  int lastKey = 0;          // the last character typed into the grid; 13 after a mouse press
  bool gridDirty = false;   // a key or an apply since the last grid fill
  bool applyGuard = false;  // an apply is running
  CellClipboard clipboard;
};

// One record an edit wrote, read back from the file after the write.
struct EditWrite {
  std::string file;       // the month file's name ("m1502.wrk")
  int64_t position = -1;  // where the record starts
  std::string record;     // its 30 characters, UTF-8
};

enum class EditOutcome { Unchanged, Refused, Written };

struct EditResult {
  EditOutcome outcome = EditOutcome::Unchanged;
  // The message the user was shown (UTF-8), or, for a refusal the window
  // makes without a word, a short reason (kViewOnlyReason, ...).
  std::string message;
  bool messageShown = false;  // `message` went through Dialogs (ShowOk)
  bool beeped = false;
  // An overwrite that failed part-way and could not be undone: the record at
  // this position may be damaged (-1 when not). The message says where.
  int64_t damagedPosition = -1;
  std::vector<EditWrite> writes;
  bool reloaded = false;  // the month road ran after the edit
  // The text the edited cell shows when the edit puts a text back instead of
  // reloading (the origin after an invalid time, "-" after Enter or Tab).
  std::string cellText;
  bool cellTextSet = false;

  bool Written() const { return outcome == EditOutcome::Written; }
  // Adds the writes and messages of a later step of the same edit.
  void Merge(const EditResult& later);
};

// Where an edit runs.
struct EditContext {
  Session& session;
  Dialogs& dialogs;
  // The month as the screen shows it now (grid texts, day-row map, whether
  // it has day errors, the correction fields). The reload replaces it, so
  // this refers to the view that the reload refreshes.
  const MonthView& view;
  // The month road after a write: ShowWorkerMonth with these options and,
  // in a window, the repaint that keeps the grid position (row, column, top
  // row). It must refresh `view`.
  std::function<void(const ShowOptions&)> reload;

  const ReportGrid& grid() const { return view.grid; }
};

// A month shown without a window (dadezu-report edit, tests, benchmarks):
// holds the view that the reload refreshes.
class HeadlessMonth {
 public:
  HeadlessMonth(Session& session, Dialogs& dialogs);
  // ShowWorkerMonth of the session's period (first opening).
  const MonthView& Open();
  const MonthView& View() const { return view_; }
  EditContext& Context() { return context_; }

 private:
  Session& session_;
  MonthView view_;
  EditContext context_;
};

// False when the current worker (1..200) may only view his month: his
// update permission is 0. Every change is refused for him, the entry/exit
// swap included.
bool MayUpdate(const Session& s);

// Columns of the time cells: 2, 4, 6 entries (slots 1, 3, 5), 3, 5, 7 exits.
constexpr bool IsTimeColumn(int column) { return column >= 2 && column <= 7; }
constexpr bool IsEntryColumn(int column) { return column == 2 || column == 4 || column == 6; }
constexpr bool IsExitColumn(int column) { return column == 3 || column == 5 || column == 7; }
// A cell that shows no punch: empty, or beginning with "-" or ":".
bool IsEmptyCellText(std::string_view text);

// The day (1..39) of a grid row for editing: its date looked up in the
// month model's day dates; 0 for the header, separator rows and rows
// without a day of the period.
int DayOfGridRow(const Session& s, const ReportGrid& grid, int row);
// The grid row of a date ("dd/mm/yy"); 0 when the grid has none.
int GridRowOfDate(const ReportGrid& grid, std::string_view date);

}  // namespace dz
