// The report grid of the monthly report screen as data: the texts of every
// row (header, one row per day, a separator row after each Saturday but the
// last day), the looks of every cell (colours, frame, gradient, hint) and the
// day-row map that ties grid rows to the days of the month model. The window
// only paints what is here; dadezu-report prints the same texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/month_model.h"
#include "engine/pairing.h"
#include "report/colours.h"
#include "store/settings.h"
#include "store/values.h"

namespace dz {

constexpr int kGridColumns = 9;
constexpr int kDayRowMapSize = 48;
constexpr int kGridMaxDays = 33;       // days shown by the grid
constexpr int kRowMapMaxDays = 34;     // days mapped by the day-row map
// The text of every cell of a separator row: 30 hyphens.
inline constexpr std::string_view kSeparatorText = "------------------------------";
inline constexpr std::string_view kNoDate = "00/00/00";

// Column 0 texts besides the day error texts (ErrorText).
inline constexpr std::string_view kProjectMixText = "! פרויקט !";
inline constexpr std::string_view kEarlyEntryText = "כ.מוקדמת";
inline constexpr std::string_view kLateText = "איחור";

// The legend above the grid.
inline constexpr std::string_view kLegendPhone = "~ טלפוני";
inline constexpr std::string_view kLegendNight = "^ משמרת לילה";
inline constexpr std::string_view kLegendManual = " *עדכון שעה ידני";
inline constexpr std::string_view kLegendRemarkKey = "F6-הערה ליום";

// Geometry of the grid as designed (the window may scale it).
inline constexpr std::array<int, kGridColumns> kGridColumnWidths{70, 70, 83, 61, 64, 59, 56, 54, 90};
constexpr int kGridRowHeight = 16;
// Time cells are edited as "hh:mm": at most 5 characters, left to right.
inline constexpr std::string_view kTimeEditMask = "!99:99;1; ";
constexpr int kTimeEditMaxLength = 5;

using GridRow = std::array<std::string, kGridColumns>;

// The four tables of the day-row map (index 0 unused).
struct DayRowMap {
  std::array<std::string, kDayRowMapSize> rowDate{};  // "00/00/00" for a separator or a row without a day
  std::array<int, kDayRowMapSize> rowDay{};           // 0 for a separator
  std::array<std::string, kDayRowMapSize> dayDate{};
  std::array<int, kDayRowMapSize> dayRow{};

  DayRowMap() { Reset(); }
  void Reset();
  // Day number of a grid row: 1..31, else 0.
  int DayOfRow(int row) const;
  // Grid row of a day: only for days 1..31 whose row lies in 1..37, else 0.
  int RowOfDay(int day) const;
  // Date text of a grid row; "00/00/00" outside the map.
  std::string DateOfRow(int row) const;
};

// Rows from 1 from `periodStart` through the day after `periodEnd` (at most
// 34 days); after each Saturday the row number skips the separator row.
void BuildDayRowMap(DayRowMap& map, std::string_view periodStart, std::string_view periodEnd);

// How one cell is painted. Colours left empty are the grid's defaults; a
// cell without hint title and text shows no hint.
struct CellLook {
  std::optional<Rgb> text;
  std::optional<Rgb> background;
  bool frame = false;       // red 2-pixel borders on top, left and right
  bool topBorder = false;   // red 2-pixel top border: the cell below a framed cell
  bool gradient = false;    // gradient from kFrameGradientFrom to kFrameGradientTo
  bool hintPicture = false; // the error icon beside the hint
  std::string hintTitle;
  std::string hintText;

  bool operator==(const CellLook&) const = default;
};
constexpr Rgb kFrameColour = kRed;
constexpr int kFrameWidth = 2;
constexpr Rgb kFrameGradientFrom = kLightRed;
constexpr Rgb kFrameGradientTo = kWhite;

using RowLooks = std::array<CellLook, kGridColumns>;

struct ReportGrid {
  std::vector<GridRow> rows;                  // row 0 is the header
  std::vector<RowLooks> looks;                // one per row
  std::vector<GridRow> comments;              // cell comments (the editing screens add them); one per row
  int separators = 0;
  bool fixedHeader = false;                   // switched on after the first day row
  DayRowMap map;

  ReportGrid();
  int RowCount() const { return int(rows.size()); }
  bool IsSeparatorRow(int row) const;
  // Empty when the cell does not exist.
  const std::string& Text(int row, int col) const;
  // Back to the header row alone; comments removed.
  void Reset();
};

// The program-wide data the grid reads beside the month model.
struct GridSource {
  const TMonthRec& month;
  const Settings& settings;
  int worker = 1;              // whose agreement decides the shift names
};

GridRow HeaderRow();
// "[dd/mm] " + weekday letter; a date that does not parse counts as Sunday.
std::string DayColumnText(std::string_view date);
// The shift name of a day from its three shift results ("" when none counts).
std::string ShiftNameText(const Tsug_yom& day);
// Column 0 of day d, by the first rule that applies.
std::string DayErrorCellText(const GridSource& src, int day);
// Columns 2..7: the text of one slot with its mark.
std::string SlotCellText(const TPunchSlot& slot, const Settings& settings);
// Column 8: the day's remark or day-type note (UTF-8).
std::string RemarkCellText(const TMonthRec& month, int day);
// The name of a day type override 1..11 ("" for any other value).
std::string DayTypeName(int typeOverride);

// Writes the rows of the period `period.start` .. `period.end` (at most 33
// days), then the day-row map and the looks. Comments are removed.
void FillReportGrid(ReportGrid& grid, const GridSource& src, const Period& period);
// Rewrites column 0 of day d (and the looks of its row); nothing when the
// day has no row.
void FillDayErrorCell(ReportGrid& grid, const GridSource& src, int day);

// Project number 1..100 of a time cell (columns 2..7 of a day row); 0 when
// the cell's slot carries no project; -1 for the header, separator rows,
// rows without a day and other columns.
int ProjectOfCell(const ReportGrid& grid, const GridSource& src, int row, int col);
// Marks days whose pairs carry two different projects: sets the day's
// project-mix flag and rewrites column 0. Only when projects are in use.
void MarkProjectMix(ReportGrid& grid, TMonthRec& month, const Settings& settings, int worker);

// Project record r (1..100) of zv_log3.INI: its name (UTF-8) and colour.
std::string ProjectName(const Settings& settings, int project);
Rgb ProjectColour(const Settings& settings, int project);

// The look of one cell as the rules give it (comments from the grid).
CellLook ComputeCellLook(const ReportGrid& grid, const GridSource& src, int row, int col);
// Recomputes the looks of every row.
void ComputeCellLooks(ReportGrid& grid, const GridSource& src);
// Adds a comment to a cell and refreshes the hints of that row.
void SetCellComment(ReportGrid& grid, const GridSource& src, int row, int col, std::string comment);

// True for the three day error texts of column 0 (trimmed).
bool IsDayErrorText(std::string_view text);

}  // namespace dz
