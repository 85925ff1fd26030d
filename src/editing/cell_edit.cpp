/*
 * Typed, pasted, deleted and kind-swapped time cells of the month grid are turned into punch
 * writes here, and the month is reloaded afterwards. ApplyCellEdit takes a typed or pasted text,
 * checks it, then sends it to AddPunch when the cell was empty or to RewritePunch when it showed a
 * punch; DeleteTimeInCell rewrites with an empty text. EditState carries the cell's text from
 * before the edit (`origin`), a re-entry guard, the last key and the clipboard from one call to
 * the next. Callers set `origin` before calling ApplyCellEdit, as PasteCell does.
 */
#include "editing/cell_edit.h"

#include "editing/edit_writes.h"
#include "store/values.h"

namespace dz {

using editing::Guarded;
using editing::Record;
using editing::Silent;
using editing::TargetOf;
using editing::Tell;

namespace {

constexpr int kEnterKey = 13;
constexpr int kTabKey = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An absence report text "88:cc" with a code 01..99. The record carries any
// two-digit code, so the codes whose second digit is above 5 (60..99) are
// taken as they stand instead of failing the minute test of a time.
bool IsReportText(std::string_view t) {
  // "88:00" is refused, while "88:71" passes; a text of any length other than five, such as
  // "88:7", is not a report.
  return t.size() == 5 && t[0] == '8' && t[1] == '8' && t[2] == ':' && IsDigit(t[3]) && IsDigit(t[4]) &&
         !(t[3] == '0' && t[4] == '0');
}

bool ViewOnly(const Session& s) { return !MayUpdate(s); }

// Time column c maps to slot c - 1 of the row's day, so column 3 is slot 2; null for a column that
// is not a time column or a row with no day (DayOfGridRow gives 0).
const TPunchSlot* SlotOfCell(const EditContext& ctx, int column, int row) {
  if (!IsTimeColumn(column)) return nullptr;
  int day = DayOfGridRow(ctx.session, ctx.grid(), row);
  if (day == 0) return nullptr;
  return &ctx.session.month.days.at(day).hatamot.at(column - 1);
}

// A weekday outside 1..7 falls back to index 1, so the text never comes from the empty entry at
// index 0.
std::string WeekdayLetter(int weekday) {
  static const std::array<const char*, 8> kLetters{"", "א", "ב", "ג", "ד", "ה", "ו", "ש"};
  return kLetters.at(weekday >= 1 && weekday <= 7 ? weekday : 1);
}

std::string WeekdayName(int weekday) {
  static const std::array<const char*, 8> kNames{"", "ראשון", "שני", "שלישי", "רביעי", "חמישי", "שישי", "שבת"};
  return kNames.at(weekday >= 1 && weekday <= 7 ? weekday : 1);
}

}  // namespace

// These are the three answers of AskShiftDate, in answer order 0, 1, 2. `before` wraps around, so
// an other date on weekday 1 is named as the night of weekday 7.
std::array<std::string, 3> ShiftDateChoices(std::string_view date, std::string_view otherDate) {
  int weekday = WeekdayOf(date);
  int otherWeekday = WeekdayOf(otherDate);
  int before = otherWeekday == 1 ? 7 : otherWeekday - 1;
  return {"יום " + WeekdayLetter(weekday) + "' " + std::string(date) + " - בוקר של " + WeekdayName(weekday),
          "יום " + WeekdayLetter(otherWeekday) + "' " + std::string(otherDate) + " - לילה של " + WeekdayName(before) +
              " אחרי חצות",
          "לא לשנות את השעה"};
}

EditResult AddPunch(EditContext& ctx, EditState& state, int column, int row, std::string_view text) {
  EditResult result;
  Session& s = ctx.session;
  if (ViewOnly(s)) {
    Silent(result, kViewOnlyReason);
    return result;
  }
  if (!IsTimeColumn(column) || text == "-" || text.empty()) {
    Silent(result, kNotATimeCellReason);
    return result;
  }
  int day = DayOfGridRow(s, ctx.grid(), row);
  if (day == 0) {
    Silent(result, kNotATimeCellReason);
    return result;
  }
  std::string date = s.month.dayDate.at(day);
  if (!s.settings.WithinEmployment(date, s.CurrentWorker, false)) {
    Tell(ctx, result, kCheckEmploymentMessage);
    return result;
  }

  // An exit at or before the after-midnight limit may close the night shift
  // of the day before: the user says to which date it belongs.
  const Agreement& agreement = s.settings.WorkerAgreement(s.CurrentWorker);
  // Report texts never ask the question. Only exits ask it, and only when the worker's agreement
  // has the after-midnight rule.
  if (agreement.AfterMidnight() && IsExitColumn(column) && !IsReportText(text) &&
      MinutesBetween(text, MinutesToText(agreement.AfterMidnightLimitMinutes())) >= 0) {
    // Answer 1 moves the punch to the next date and checks the row's own day. Answer 0 keeps the
    // date and checks the day before; for day 1 there is none, so the check is skipped. Any other
    // answer, including 2, changes nothing.
    int checkDay = day - 1;
    std::string next = AddDays(date, 1);
    int answer = ctx.dialogs.AskShiftDate(date, next, std::string(text));
    if (answer == 1) {
      date = next;
      checkDay = day;
    } else if (answer != 0) {
      Silent(result, kLeftUnansweredReason, EditOutcome::Unchanged);
      return result;
    }
    if (checkDay >= 1) {
      const auto& slots = s.month.days.at(checkDay).hatamot;
      // Slots 2, 4 and 6 are the exit slots; when all three are taken, the day has no room for
      // this exit.
      if (!slots.at(2).IsEmpty() && !slots.at(4).IsEmpty() && !slots.at(6).IsEmpty()) {
        Tell(ctx, result, kExitAlreadySetMessage);
        return result;
      }
    }
  }

  WriterTarget target = TargetOf(s);
  // The kind follows the column: 'B' for an entry column, 'E' for an exit column.
  char kind = IsEntryColumn(column) ? 'B' : 'E';
  Record(ctx, result, Guarded([&] { return WriteNewPunch(target, date, text, kind); }));
  // `origin` takes the typed text whether or not the write was recorded.
  state.origin = std::string(text);
  return result;
}

EditResult RewritePunch(EditContext& ctx, int column, int row, std::string_view text) {
  EditResult result;
  Session& s = ctx.session;
  // Row 0 is the header. The "-" placeholder is not a time.
  if (row <= 0 || text == "-") {
    Silent(result, kNotATimeCellReason, EditOutcome::Unchanged);
    return result;
  }
  if (ViewOnly(s)) {
    Silent(result, kViewOnlyReason);
    return result;
  }
  const TPunchSlot* slot = SlotOfCell(ctx, column, row);
  if (!slot) {
    Silent(result, kNotATimeCellReason);
    return result;
  }
  // Only a stored punch is rewritten: an empty slot, or a slot whose position is below 0, counts
  // as no punch.
  if (slot->IsEmpty() || slot->position < 0) {
    Silent(result, kNoPunchReason);
    return result;
  }
  // Employment is checked on the slot's own date, which is not always the row's date.
  if (!s.settings.WithinEmployment(slot->date, s.CurrentWorker, false)) {
    Tell(ctx, result, kCheckEmploymentMessage);
    return result;
  }
  WriterTarget target = TargetOf(s);
  PunchRef ref = PunchRefOf(*slot);
  Record(ctx, result, Guarded([&] { return RewritePunch(target, ref, text, column); }));
  return result;
}

EditResult ApplyCellEdit(EditContext& ctx, EditState& state, int column, int row, std::string text, bool eventGuard) {
  EditResult result;
  // The guard stops a nested call while this call's own reload is still changing the grid. An
  // empty text is ignored here; deleting goes through DeleteTimeInCell.
  if (state.applyGuard || eventGuard || text.empty()) return result;
  state.applyGuard = true;
  // Columns 0 and 1 cannot be edited: the cell gets its text from before the edit back.
  if (column == 0 || column == 1) {
    result.cellText = state.origin;
    result.cellTextSet = true;
  } else if (IsTimeColumn(column)) {
    if (state.origin == kSeparatorText) {
      result.cellText = state.origin;
      result.cellTextSet = true;
    } else {
      state.gridDirty = true;
      bool valid = IsReportText(text) || NormalizeTimeText(text, state.origin);
      if (!valid) {
        // After Enter or Tab a bad time leaves "-" in the cell; otherwise the previous text is
        // restored.
        result.cellText = (state.lastKey == kEnterKey || state.lastKey == kTabKey) ? "-" : state.origin;
        result.cellTextSet = true;
        Silent(result, kBadTimeReason);
      } else {
        if (!state.origin.empty() && state.origin != "-") {
          if (text != state.origin) result = RewritePunch(ctx, column, row, text);
          else Silent(result, "the cell already shows this time", EditOutcome::Unchanged);
        } else {
          result = AddPunch(ctx, state, column, row, text);
        }
        // The reload runs even when the write was refused, so the grid shows the stored state
        // again. `origin` is then read from the reloaded cell.
        editing::Reload(ctx, result, {.keepCorrections = true});
        state.origin = StripCellMarks(ctx.grid().Text(row, column));
      }
    }
  }
  state.lastKey = 0;
  state.applyGuard = false;
  return result;
}

EditResult DeleteTimeInCell(EditContext& ctx, EditState& state, const GridCursor& cursor) {
  EditResult result;
  const ReportGrid& grid = ctx.grid();
  const int row = cursor.row, column = cursor.column;
  if (row <= 0 || row >= grid.RowCount()) return result;
  state.origin = StripCellMarks(grid.Text(row, column));
  // A separator row marks `origin` as the separator text, so the check below returns without
  // writing.
  if (grid.IsSeparatorRow(row)) state.origin = std::string(kSeparatorText);
  if (column == 0 || column == 1) {
    result.cellText = grid.Text(row, column);
    result.cellTextSet = true;
    return result;
  }
  if (!IsTimeColumn(column) || state.origin == kSeparatorText) return result;
  if (state.origin.empty() || state.origin == "-") {
    Silent(result, kNoPunchReason, EditOutcome::Unchanged);
    return result;
  }
  if (state.applyGuard) return result;
  state.applyGuard = true;
  state.gridDirty = true;
  // An empty text makes RewritePunch withdraw the punch.
  result = RewritePunch(ctx, column, row, "");
  editing::Reload(ctx, result, {.keepCorrections = true});
  state.origin = StripCellMarks(ctx.grid().Text(row, column));
  state.lastKey = 0;
  state.applyGuard = false;
  return result;
}

// After a separator cell has been entered, copy and paste keys are ignored.
bool KeyDropped(const EditState& state) { return state.origin == kSeparatorText; }

EditResult CopyCell(EditContext& ctx, EditState& state, const GridCursor& cursor, bool cut) {
  EditResult result;
  if (KeyDropped(state) || cursor.row <= 0 || !IsTimeColumn(cursor.column)) return result;
  const std::string& text = ctx.grid().Text(cursor.row, cursor.column);
  // A text starting with '-' counts as empty: copying it clears the clipboard and tells the user.
  if (text.empty() || text[0] == '-') {
    state.clipboard = CellClipboard{};
    Tell(ctx, result, kEmptyCellCopyMessage);
    return result;
  }
  state.clipboard =
      CellClipboard{cursor.row, cursor.column, StripCellMarks(text), cut ? CellClipboard::Cut : CellClipboard::Copy};
  return result;
}

EditResult PasteCell(EditContext& ctx, EditState& state, const GridCursor& cursor) {
  EditResult result;
  if (KeyDropped(state) || cursor.row <= 0 || !IsTimeColumn(cursor.column)) return result;
  if (state.clipboard.mode == CellClipboard::Empty) return result;
  const std::string target = ctx.grid().Text(cursor.row, cursor.column);
  if (!IsEmptyCellText(target)) {
    Silent(result, kCellNotEmptyReason);
    return result;
  }
  if (state.clipboard.mode == CellClipboard::Copy) {
    state.origin = StripCellMarks(target);
    if (ctx.grid().IsSeparatorRow(cursor.row)) state.origin = std::string(kSeparatorText);
    // A copy is pasted as if the text had been typed into the target cell, with `origin` prepared
    // exactly as ApplyCellEdit expects.
    return ApplyCellEdit(ctx, state, cursor.column, cursor.row, state.clipboard.text);
  }
  // A cut moves nothing: within its own day it only empties the clipboard.
  if (cursor.row == state.clipboard.row) {
    state.clipboard = CellClipboard{};
    Silent(result, "a cut pasted into its own day moves nothing", EditOutcome::Unchanged);
    return result;
  }
  // A cut pasted into another day writes nothing, and the clipboard keeps the cut.
  Tell(ctx, result, kSameDayMoveMessage);
  return result;
}

bool SwapOffered(const ReportGrid& grid, int row, int column) {
  if (row <= 0 || row >= grid.RowCount() || !IsTimeColumn(column) || grid.IsSeparatorRow(row)) return false;
  const std::string& text = grid.Text(row, column);
  // The swap entry is offered only for a cell that shows a punch on a day row.
  return !text.empty() && text[0] != '-';
}

// An entry column offers the move to an exit, an exit column the move to an entry. The leading
// blanks are part of the menu text.
std::string SwapMenuText(int column) {
  return IsEntryColumn(column) ? "         העברה ליציאה" : "         העברה לכניסה";
}

EditResult SwapPunchKind(EditContext& ctx, const GridCursor& cursor, char newKind) {
  EditResult result;
  Session& s = ctx.session;
  // A worker who may only view his month does not turn his entries into exits either.
  if (ViewOnly(s)) {
    Silent(result, kViewOnlyReason);
    return result;
  }
  const TPunchSlot* slot = SlotOfCell(ctx, cursor.column, cursor.row);
  if (!slot) {
    Silent(result, kNotATimeCellReason);
    return result;
  }
  if (slot->IsEmpty() || slot->position < 0 || slot->date.empty()) {
    Silent(result, kNoPunchReason);
    return result;
  }
  if (slot->kind == newKind) {
    Silent(result, "the punch is already of that kind", EditOutcome::Unchanged);
    return result;
  }
  WriterTarget target = TargetOf(s);
  PunchRef ref = PunchRefOf(*slot);
  // The month is reloaded only when Record reports that a record was written.
  if (Record(ctx, result, Guarded([&] { return SwapPunchKindRecord(target, ref, newKind); })))
    editing::Reload(ctx, result, {});
  return result;
}

}  // namespace dz
