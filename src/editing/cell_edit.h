// Changing the punches of the month from the report grid: the one path by
// which a cell text reaches the file (ApplyCellEdit), a new punch in an empty
// cell, a rewritten or withdrawn punch, Delete on a cell, copy, cut and paste,
// and the entry/exit swap of the right-click menu. No time is ever typed into
// a cell: texts come from the clipboard and the report chooser.
//
// Each operation asks and tells through ctx.dialogs, writes through the
// record writers and, after a write, runs ctx.reload, so the grid shows what
// the file holds. A worker who may only view his month changes nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "editing/edit_context.h"

namespace dz {

// The single path of a new cell text to the file. `text` is what the cell
// now shows; the state's origin is what it showed before. Columns 0 and 1
// get their origin back; 8 and above do nothing. For columns 2..7 an invalid
// time puts the origin back ("-" when the last key was Enter or Tab); a valid
// time rewrites the punch behind a cell that held one (when it differs) or
// adds a new punch in an empty cell, then the month is reloaded with the
// corrections kept. Nothing happens while an apply runs or `eventGuard`
// (the month is being reloaded) is set, or for an empty text.
EditResult ApplyCellEdit(EditContext& ctx, EditState& state, int column, int row, std::string text,
                         bool eventGuard = false);

// A new punch (placed automatically) for the time `text` in the empty cell
// at (column, row): the employment check, the after-midnight question for
// an exit at or before the agreement's after-midnight limit
// (Dialogs::AskShiftDate) and "יציאה כבר מוגדרת" when the day that closes
// the night has all three exits. Does not reload (ApplyCellEdit does).
EditResult AddPunch(EditContext& ctx, EditState& state, int column, int row, std::string_view text);

// Rewrites the punch behind the cell to `text` (a time or a report text
// 88:cc), or withdraws it when `text` is empty (kind D, its time kept). A
// punch this workstation did not write beeps and stays. Does not reload.
EditResult RewritePunch(EditContext& ctx, int column, int row, std::string_view text);

// The Delete key on the current cell: withdraws its punch and reloads the
// month with the corrections kept. Columns 0 and 1 keep their text; a
// separator row becomes the origin (keys are dropped until another cell is).
EditResult DeleteTimeInCell(EditContext& ctx, EditState& state, const GridCursor& cursor);

// Ctrl+C / Ctrl+X on the current cell: the clipboard takes the cell text
// without its marks; an empty cell shows "לא ניתן להעביר/להעתיק תא ריק" and
// empties the clipboard. Only for columns 2..7 of rows above 0.
EditResult CopyCell(EditContext& ctx, EditState& state, const GridCursor& cursor, bool cut);
// Ctrl+V on the current cell: a copied time becomes a new punch in the empty
// cell (ApplyCellEdit); a cut time pasted into its own day empties the
// clipboard and moves nothing, into another day shows
// "ניתן להעביר נתון באותו יום בלבד".
EditResult PasteCell(EditContext& ctx, EditState& state, const GridCursor& cursor);
// True when a key typed into the grid is to be dropped: the origin is a
// separator row's text.
bool KeyDropped(const EditState& state);

// The right-click menu: offered on a time cell of a day row that holds a
// punch; its one item's text for the column ("         העברה ליציאה" on an
// entry column, "         העברה לכניסה" on an exit column).
bool SwapOffered(const ReportGrid& grid, int row, int column);
std::string SwapMenuText(int column);
// Turns the punch of the cell into an exit ('E') or an entry ('B') and, when
// the record was written, reloads the month (corrections not kept).
EditResult SwapPunchKind(EditContext& ctx, const GridCursor& cursor, char newKind);

// The three choices of the shift-date question for `date` and `otherDate`
// (the next day): the morning of `date`, the night after midnight of the
// day before `otherDate`, and "לא לשנות את השעה".
std::array<std::string, 3> ShiftDateChoices(std::string_view date, std::string_view otherDate);
inline constexpr std::string_view kShiftDateQuestion = "באיזה תאריך לרשום את השעה";
inline constexpr std::string_view kShiftDateCaption = "DI ded";

}  // namespace dz
