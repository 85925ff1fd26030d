// Absence reports: the chooser's fixed list of the 71 report codes and the
// insertion of the chosen report into the day of the grid's current row. A
// report is a punch whose time text is "88:" and the two-digit code.
#pragma once

#include <array>
#include <string>

#include "editing/edit_context.h"

namespace dz {

// List positions 1..71 of the chooser (index 0 is position 1).
inline constexpr std::array<int, 71> kChooserOrder{
    3,  1,  37, 2,  20, 69, 61, 62, 9,  7,  8,  23, 22, 5,  6,  4,  10, 44, 45, 11, 12, 13, 16, 28,
    14, 15, 64, 65, 68, 46, 17, 18, 19, 29, 30, 31, 39, 21, 54, 55, 24, 71, 40, 38, 60, 70, 25, 26,
    27, 32, 33, 34, 35, 36, 41, 42, 43, 47, 63, 59, 48, 49, 50, 51, 52, 53, 56, 57, 58, 66, 67};
constexpr int kChooserColumns = 4;
constexpr int kChooserRows = 20;
// The report code of a chooser cell (column 0..3, row 0..19); 0 for an empty cell.
int ChooserCodeAt(int column, int row);
// The text of a chooser cell: the list position, ".  " and the catalogue
// name of its code (UTF-8); names in the first column end with one blank.
// "" for an empty cell.
std::string ChooserCellText(const Settings& settings, int column, int row);

// Codes after which the day keeps its break rule (no day option 0x02).
bool KeepsBreakRule(int code);

// F3, the double-click on an empty time cell and btnChooseReport: moves the
// cursor to an entry column of the row (from an exit column to the entry
// before it, from columns 0, 1 and 8 to column 4), refuses a cell that is not
// empty ("ניתן להגדיר דיווח לתא ריק בלבד"), asks Dialogs::ChooseReport,
// refuses a report the day already has ("דיווח זה כבר קיים"), writes the
// report as a punch through column 6 of the row (ApplyCellEdit) and, for a
// code that does not keep the break rule, sets day option 0x02 and saves the
// day status silently; then reloads the month. `cursor` is moved as the rule
// says; the window shows it there.
EditResult ChooseAndInsertReport(EditContext& ctx, EditState& state, GridCursor& cursor);

}  // namespace dz
