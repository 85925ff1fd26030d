// The printed monthly report as a table, without any widget: six heading
// rows (company, title and month, worker, agreement, two thin spacers and the
// errors warning), then a copy of the report grid with its columns mirrored,
// and, when asked for, a footer with the month's totals and signature lines.
// Every cell carries its look (font, shade, colours, borders, alignment) and
// every row its height, so the preview, the printer and the PDF all paint
// this one model and nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/colours.h"
#include "report/report_grid.h"

namespace dz {

struct Session;
struct MonthView;

// Texts of the printed report and of its preview window.
inline constexpr std::string_view kPrintErrorsWarning = "   שגיאות בשעות נא לבדוק!";
inline constexpr std::string_view kPrintMonthTitle = "דוח שעות חודשי ";  // + "mm/yy"
inline constexpr std::string_view kPrintJobTitle = "דוח שעות חודשי";
inline constexpr std::string_view kPrintWorkerName = "שם עובד : ";
inline constexpr std::string_view kPrintWorkerCode = "  קוד עובד:";
inline constexpr std::string_view kPrintIdNumber = "ת.ז:";
inline constexpr std::string_view kPrintPayrollNumber = "  מס. עובד בתוכנת שכר:";
inline constexpr std::string_view kPrintAgreement = "הסכם עבודה : ";
inline constexpr std::string_view kPrintSeparatorText = " -------";
inline constexpr std::string_view kPreviewCaption = "DIDed צפייה מקדימה בדו\"ח";
inline constexpr std::string_view kPrintingMessage = " מדפיס דוח... ";
constexpr int kPrintingMessageMilliseconds = 1000;
inline constexpr std::string_view kPrintFailureText = "תקלת הדפסה/דוח";

// Rows before the copied grid: the grid's row r is printed in row r + 6.
constexpr int kPrintHeadingRows = 6;
// Remarks are cut to this many characters (but in the header and last rows).
constexpr int kPrintRemarkLength = 12;
// The shade of the column titles and the separator rows.
constexpr Rgb kPrintShade{224, 224, 224};
constexpr Rgb kPrintShadePrinting{240, 240, 240};
// Settings bytes of the print.
constexpr size_t kPrintWarningOnBlack = 84274;  // non-zero: the warning on black, not red

// A merged cell: first column, row, width and height. Widths beyond the last
// column reach to the last column.
struct CellMerge {
  int col = 0, row = 0, width = 1, height = 1;
  bool operator==(const CellMerge&) const = default;
};

// The month's totals under the grid, and the signature lines (the footer,
// printed only when asked for).
struct PrintTotalsItem {
  std::string label, value;
  bool operator==(const PrintTotalsItem&) const = default;
};
inline constexpr std::string_view kPrintTotalsTitle = "סיכום חודשי";
inline constexpr std::string_view kPrintWorkerSignature = "חתימת העובד: ____________________     תאריך: ____________";
inline constexpr std::string_view kPrintManagerSignature = "חתימת המנהל: ____________________     תאריך: ____________";
// Totals items laid side by side in one footer row.
constexpr int kPrintTotalsPerRow = 3;

enum class PrintAlign { Default, Left, Right };

// How one printed cell looks.
struct PrintLook {
  int points = 9;                  // font size
  bool bold = false;
  std::optional<Rgb> text{};       // empty: black
  std::optional<Rgb> background{}; // empty: the paper
  bool borders = true;             // thin grid lines around the cell
  PrintAlign align = PrintAlign::Default;
  bool leftToRight = false;        // a time cell reads left to right
  bool operator==(const PrintLook&) const = default;
};

struct PrintReport {
  std::vector<GridRow> rows;       // heading, grid copy, footer
  std::vector<CellMerge> merges;
  int gridRows = 0;                // rows copied from the report grid (its header included)
  int footerStart = -1;            // first footer row; -1 without a footer
  bool monthHasErrors = false;     // a day of the period has an error code
  bool warningOnBlack = false;     // settings byte 84274
  int dayPoints = 9;               // font size of the day rows before the raise to 9
  std::string workerName;          // for the file name of a saved report
  int worker = 0;
  int month = 1, year2 = 0;        // the printed month

  int RowCount() const { return int(rows.size()); }
  const std::string& Text(int row, int col) const;
  // The merge whose area holds the cell; nullptr when the cell is not merged.
  const CellMerge* MergeAt(int row, int col) const;
};

// The print font size of the settings (offset 1135): 6..16, any other value 9.
int PrintFontSize(const Settings& settings);
// Settings byte 1400 equals 1: print with the grid's font at the print font size.
bool PrintWithGridFont(const Settings& settings);
// The font size of the day rows: the print font size when the settings ask
// for it, else the size the screen shows the grid with.
int PrintBaseFontSize(const Settings& settings, int displayPoints);

// Row 3: "שם עובד : " + name + "  קוד עובד:" + sort code, " ת.ז:" + identity
// number + " " unless it is 0, "  מס. עובד בתוכנת שכר:" + payroll number.
std::string PrintWorkerLine(const WorkerView& worker);
// A copied grid text: " " + text; a separator cell " -------".
std::string PrintCellText(std::string_view gridText);
// A remark of a day row: trimmed and cut to its first 12 characters.
std::string PrintRemarkText(std::string_view copied);

struct PrintOptions {
  int month = 1;                   // the chosen month 1..12
  int year2 = 0;                   // its two-digit year
  int displayPoints = 8;           // the font size of the grid on the screen
  bool withTotals = false;         // the totals footer and the signature lines
};

// The report of the month that `view` shows (computed from `s.month`) for
// worker `view.worker`.
PrintReport BuildPrintReport(const Session& s, const MonthView& view, const PrintOptions& options);

// The footer's items: total, regular and overtime tiers, standard, balance,
// deficit, days present, then the absence kinds of the totals panel.
std::vector<PrintTotalsItem> PrintTotalsItems(const Session& s, const MonthView& view);

// Height of a row in grid pixels when it is drawn 1 pixel high (rows 0 and
// 5, row 1 when both its texts are blank); empty for the height of its font.
std::optional<int> PrintRowHeight(const PrintReport& report, int row);
// The look of a cell; `printing` picks the lighter shade of the printer.
PrintLook PrintCellLook(const PrintReport& report, int row, int col, bool printing);

// The design widths of the printed columns (the grid's, mirrored).
int PrintColumnWidth(int col);

}  // namespace dz
