/*
 * Builds the monthly report grid from a month model and its settings, then works out how each cell
 * is painted. FillReportGrid resets the grid and appends one row per day of the period. It adds a
 * separator row after each Saturday except the last day walked, then builds the day-row map and
 * computes every look. Later edits (FillDayErrorCell, MarkProjectMix, SetCellComment) find rows
 * through that map and recompute only the looks they touch. The rows, looks and comments vectors
 * are kept the same length. Looks read each day's slots through the map, so the map must exist
 * before any look is computed.
 */
#include "report/report_grid.h"

#include <algorithm>

#include "store/bytes.h"
#include "store/cp1255.h"
#include "store/report_catalogue.h"

namespace dz {

namespace {

// Text returns a reference to this for a cell that does not exist, so it needs static storage.
const std::string kEmpty;

// Index 0 is empty so that a WeekdayOf result of 1..7 indexes the letter directly.
constexpr std::array<std::string_view, 8> kWeekdayLetters{"", "א", "ב", "ג", "ד", "ה", "ו", "ש"};

// An empty stored text also counts as blank, since all_of over an empty range is true.
bool IsBlankStored(std::string_view stored) {
  return std::all_of(stored.begin(), stored.end(), [](char c) { return c == ' '; });
}

// True when `date` has reached `end`: the same text, or a later real date.
bool ReachedEnd(const std::string& date, std::string_view end) {
  // Identical text ends the walk even when neither side parses as a date. Otherwise both must be
  // valid dates before they are compared.
  if (date == end) return true;
  return IsValidDate(date) && IsValidDate(end) && CompareDates(date, end) >= 0;
}

// Index of the last day the grid walks: the number of days from the period
// start to its end, both included, at most 33.
int LastDayIndex(const Period& period) {
  // The start date counts as index 1. For example, a start of 01/03/24 and an end of 03/03/24 step
  // to 02 (i=2), then 03 (i=3), which reaches the end and gives 3.
  std::string date = period.start;
  int i = 1;
  while (i < kGridMaxDays && !ReachedEnd(date, period.end)) {
    std::string next = AddDays(date, 1);
    // If AddDays cannot step, the count stops at the last date it reached.
    if (next.empty()) break;
    date = std::move(next);
    ++i;
  }
  return i;
}

bool ShowsShiftNames(const GridSource& src) {
  // A worker number outside 1..kMaxWorkers shows no shift names, so the agreement lookup is never
  // reached.
  if (src.worker < 1 || src.worker > kMaxWorkers) return false;
  return src.settings.WorkerAgreement(src.worker).ShiftNamesInGrid();
}

const TPunchSlot* SlotOfCell(const ReportGrid& grid, const GridSource& src, int row, int col) {
  // Only the time columns 2..7 of a day row own a slot. The header, separators and rows past the
  // end get null.
  if (col < 2 || col > 7 || row <= 0 || row >= grid.RowCount() || grid.IsSeparatorRow(row)) return nullptr;
  int day = grid.map.DayOfRow(row);
  if (day == 0) return nullptr;
  // Column 2 maps to slot 1 and column 7 to slot 6, the same mapping FillReportGrid uses when it
  // writes row[k + 1].
  return &src.month.days.at(day).hatamot.at(col - 1);
}

bool IsFramed(const ReportGrid& grid, const GridSource& src, int row, int col) {
  const TPunchSlot* slot = SlotOfCell(grid, src, row, col);
  // Bit 0x01 of frameFlags marks a framed time cell.
  return slot && (slot->frameFlags & 0x01);
}

GridRow SeparatorRow() {
  GridRow row;
  // Every cell holds the separator text, though IsSeparatorRow only checks column 1.
  row.fill(std::string(kSeparatorText));
  return row;
}

// Pushes to all three vectors together so that looks and comments stay one per row. The new look
// stays default until it is computed.
void AppendRow(ReportGrid& grid, GridRow row) {
  grid.rows.push_back(std::move(row));
  grid.looks.emplace_back();
  grid.comments.emplace_back();
}

// Bounds are checked first, because FillDayErrorCell is the only caller and it can pass any mapped
// row.
void RefreshRowLooks(ReportGrid& grid, const GridSource& src, int row) {
  if (row < 0 || row >= grid.RowCount()) return;
  for (int col = 0; col < kGridColumns; ++col) grid.looks[row][col] = ComputeCellLook(grid, src, row, col);
  // The cell below a framed cell carries the frame's bottom edge.
  if (row + 1 < grid.RowCount())
    for (int col = 2; col <= 7; ++col) grid.looks[row + 1][col] = ComputeCellLook(grid, src, row + 1, col);
}

}  // namespace

// ---- day-row map ----

void DayRowMap::Reset() {
  // Unmapped entries read as no date and day/row 0, which DayOfRow and RowOfDay treat as no match.
  rowDate.fill(std::string(kNoDate));
  dayDate.fill(std::string(kNoDate));
  rowDay.fill(0);
  dayRow.fill(0);
}

int DayRowMap::DayOfRow(int row) const {
  if (row < 0 || row >= kDayRowMapSize) return 0;
  int day = rowDay[row];
  // A stored day outside 1..31 is reported as 0, the same as a separator.
  return day >= 1 && day <= 31 ? day : 0;
}

int DayRowMap::RowOfDay(int day) const {
  if (day < 1 || day > 31) return 0;
  int row = dayRow[day];
  // Only rows 1..37 are accepted, although the table holds 48 entries.
  return row >= 1 && row <= 37 ? row : 0;
}

std::string DayRowMap::DateOfRow(int row) const {
  if (row < 0 || row >= kDayRowMapSize) return std::string(kNoDate);
  return rowDate[row];
}

void BuildDayRowMap(DayRowMap& map, std::string_view periodStart, std::string_view periodEnd) {
  map.Reset();
  // The walk runs one day past the period end, so the day after the end also gets a row number. If
  // AddDays fails, the walk stops at the end itself.
  std::string last = AddDays(periodEnd, 1);  // the day after the period end
  if (last.empty()) last = std::string(periodEnd);
  std::string date(periodStart);
  int row = 1;
  // The loop is bounded both by 34 days and by the table size of 48 rows.
  for (int day = 1; day <= kRowMapMaxDays && row < kDayRowMapSize; ++day) {
    map.rowDate[row] = date;
    map.rowDay[row] = day;
    map.dayDate[day] = date;
    map.dayRow[day] = row;
    // The check comes after the day is recorded, so the stopping day itself is mapped.
    if (ReachedEnd(date, last)) break;
    // After a Saturday one row is left for the separator. For example, Friday as day 1 is row 1,
    // Saturday as day 2 is row 2, and Sunday as day 3 is row 4.
    row += WeekdayOf(date) == 7 ? 2 : 1;
    std::string next = AddDays(date, 1);
    if (next.empty()) break;
    date = std::move(next);
  }
}

// ---- grid ----

ReportGrid::ReportGrid() { Reset(); }

void ReportGrid::Reset() {
  // Looks and comments start with one entry each, matching the single header row.
  rows.assign(1, HeaderRow());
  looks.assign(1, RowLooks{});
  comments.assign(1, GridRow{});
  separators = 0;
  fixedHeader = false;
}

bool ReportGrid::IsSeparatorRow(int row) const {
  if (row <= 0 || row >= RowCount()) return false;
  // A day row's column 1 holds "[dd/mm] letter", so it never equals the separator text.
  return rows[row][1] == kSeparatorText;
}

const std::string& ReportGrid::Text(int row, int col) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= kGridColumns) return kEmpty;
  return rows[row][col];
}

GridRow HeaderRow() {
  return GridRow{"שגיאות", "יום", "כניסה", "יציאה", "כניסה", "יציאה", "כניסה", "יציאה", "הערות"};
}

std::string DayColumnText(std::string_view date) {
  int weekday = WeekdayOf(date);
  if (weekday < 1 || weekday > 7) weekday = 1;
  // The first five characters of a "dd/mm/yy" date give "dd/mm". For example, "05/03/24" becomes
  // "[05/03] " followed by the weekday letter.
  return "[" + std::string(date.substr(0, 5)) + "] " + std::string(kWeekdayLetters[weekday]);
}

std::string ShiftNameText(const Tsug_yom& day) {
  // Entries 1..3 of totzaot are the three shift results; a shift counts only when its total is
  // above zero.
  bool s1 = day.totzaot[1].total > 0, s2 = day.totzaot[2].total > 0, s3 = day.totzaot[3].total > 0;
  std::string text;
  if (s1) text = "בוקר";
  if (s2) {
    if (!text.empty()) text += "+";
    text += "2";
    // When the second shift is the only one, the joined text is replaced by its own name.
    if (!s1 && !s3) text = "משמרת 2";
  }
  if (s3) {
    if (!text.empty()) text += "+";
    text += "ערב";
  }
  // With all three shifts, the joined text is replaced by a single combined name.
  if (s1 && s2 && s3) text = "בקר/2/ערב";
  return text;
}

std::string DayErrorCellText(const GridSource& src, int day) {
  const TMonthRec& m = src.month;
  // The first rule that applies wins. A stored error code comes first, so a day that is both late
  // and in error shows only the error.
  if (int code = m.dayError.at(day); code != 0) return ErrorText(code);
  if (m.dayTotalText.at(day) == "*****") return std::string(kErrorText);
  // The project-mix flag is ignored unless projects are in use.
  if (src.settings.ProjectsInUse() && m.project.at(day).projectMix) return std::string(kProjectMixText);
  if (m.earlyEntry.at(day)) return std::string(kEarlyEntryText);
  if (m.late.at(day)) return std::string(kLateText);
  if (ShowsShiftNames(src)) return ShiftNameText(m.days.at(day));
  return "";
}

std::string SlotCellText(const TPunchSlot& slot, const Settings& settings) {
  // Any slot kind other than 'B' or 'E' shows "-".
  if (slot.kind != 'B' && slot.kind != 'E') return "-";
  if (slot.IsReport()) {
    // For a report slot, characters 3..4 of the stored time give the report code. A time of
    // exactly four characters yields a one-character code.
    std::string_view code = slot.time.size() > 3 ? std::string_view(slot.time).substr(3, 2) : std::string_view();
    return ReportName(int(TextToInt(code)));
  }
  std::string time = FromStored(slot.time);
  // Only one mark is shown. "!" for a nonzero digit or a previous-day punch takes precedence over
  // the phone, manual and night marks, and each of those depends on its setting.
  if (slot.digit != '0' || slot.prevDay) return "!" + time;
  if ((slot.sourceFlags & 0x40) && settings.ShowPhoneMark()) return "~" + time;
  if (slot.manual && settings.ShowManualMark()) return "*" + time;
  if (slot.night && settings.ShowNightMark()) return "^" + time;
  return time;
}

std::string DayTypeName(int typeOverride) {
  static const std::array<std::string_view, 12> kNames{
      "", "יום א'", "יום ב'", "יום ג'", "יום ד'", "יום ה'", "יום ו'", "יום שבת", "ערב חג", "חג", "חול המועד", "מיוחד 1"};
  // Index 0 and any value outside 1..11 give an empty name rather than indexing past the table.
  if (typeOverride < 1 || typeOverride > 11) return "";
  return std::string(kNames[typeOverride]);
}

std::string RemarkCellText(const TMonthRec& month, int day) {
  const std::string& stored = month.remark.at(day);
  uint8_t options = month.options.at(day);
  int typeOverride = month.typeOverride.at(day);
  if (options != 0 || typeOverride > 0) {
    // A stored remark wins over the notes below even when options or a type override are set.
    if (!IsBlankStored(stored)) return FromStored(stored);
    if (options & dayopt::kOnly100) return "! 100%";
    if (options & dayopt::kFixedStandard) return "!" + Trim(FromStored(month.fixedStandard.at(day)));
    // With neither option flag set, the note is the type name, which is empty for an override of
    // 0. The text is then just "!".
    return "!" + DayTypeName(typeOverride);
  }
  return FromStored(stored);
}

void FillReportGrid(ReportGrid& grid, const GridSource& src, const Period& period) {
  grid.Reset();
  const int lastIndex = LastDayIndex(period);
  std::string date = period.start;
  // i is both the day index into the month model and the day's order in the walk, so at most 33
  // days are shown.
  for (int i = 1; i <= kGridMaxDays; ++i) {
    GridRow row;
    for (int col = 2; col <= 7; ++col) row[col] = "-";
    row[0] = DayErrorCellText(src, i);
    row[1] = DayColumnText(date);
    const Tsug_yom& day = src.month.days.at(i);
    for (int k = 1; k <= 6; ++k) row[k + 1] = SlotCellText(day.hatamot[k], src.settings);
    row[8] = RemarkCellText(src.month, i);
    AppendRow(grid, std::move(row));
    // Set once, on the first day row.
    if (i == 1) grid.fixedHeader = true;
    // The separator is skipped after the day whose index equals LastDayIndex, so the grid never
    // ends with a separator.
    if (WeekdayOf(date) == 7 && i != lastIndex) {
      AppendRow(grid, SeparatorRow());
      ++grid.separators;
    }
    // The row for the end date is written before the loop stops.
    if (ReachedEnd(date, period.end)) break;
    std::string next = AddDays(date, 1);
    if (next.empty()) break;
    date = std::move(next);
  }
  // The map is built only after the rows exist, and ComputeCellLooks then reads slots through it,
  // so this order is required.
  BuildDayRowMap(grid.map, period.start, period.end);
  ComputeCellLooks(grid, src);
}

void FillDayErrorCell(ReportGrid& grid, const GridSource& src, int day) {
  int row = grid.map.RowOfDay(day);
  // A mapped day with no grid row, such as the day after the period end, is ignored.
  if (row <= 0 || row >= grid.RowCount() || grid.IsSeparatorRow(row)) return;
  grid.rows[row][0] = DayErrorCellText(src, day);
  RefreshRowLooks(grid, src, row);
}

// ---- projects ----

std::string ProjectName(const Settings& settings, int project) {
  std::span<const uint8_t> rec = settings.ProjectRecord(project);
  // An empty project record gives an empty name; ProjectColour gives white in the same case.
  if (rec.empty()) return "";
  return FromStored(ReadLpString(rec, pj::kName, pj::kNameCapacity));
}

Rgb ProjectColour(const Settings& settings, int project) {
  std::span<const uint8_t> rec = settings.ProjectRecord(project);
  if (rec.empty()) return kWhite;
  return RgbOfStored(ReadU32(rec, pj::kColour));
}

int ProjectOfCell(const ReportGrid& grid, const GridSource& src, int row, int col) {
  const TPunchSlot* slot = SlotOfCell(grid, src, row, col);
  if (!slot) return -1;
  // value10 holds the slot's project code. Codes outside 1..254 mean no project, and so does a
  // looked-up project outside 1..kMaxProjects.
  int code = slot->value10;
  if (code < 1 || code > 254) return 0;
  int project = src.settings.projectOfCode.at(code);
  return project >= 1 && project <= kMaxProjects ? project : 0;
}

void MarkProjectMix(ReportGrid& grid, TMonthRec& month, const Settings& settings, int worker) {
  if (!settings.ProjectsInUse()) return;
  GridSource src{month, settings, worker};
  // Days that already carry an error code are skipped, since column 0 shows that code first
  // anyway.
  for (int day = 1; day <= 31; ++day) {
    if (month.dayError.at(day) != 0) continue;
    int row = grid.map.RowOfDay(day);
    if (row <= 0 || row >= grid.RowCount()) continue;
    // Pairs are the column pairs 2/3, 4/5 and 6/7, each an entry and its exit. A mix exists when
    // both cells carry a project and the projects differ.
    for (int pair = 0; pair < 3; ++pair) {
      int a = ProjectOfCell(grid, src, row, 2 + 2 * pair);
      int b = ProjectOfCell(grid, src, row, 3 + 2 * pair);
      if (a > 0 && b > 0 && a != b) {
        // The flag must be set before the refill so that DayErrorCellText sees it. The refill may
        // repeat for up to three pairs of one day and gives the same text each time.
        month.project.at(day).projectMix = true;
        FillDayErrorCell(grid, src, day);
      }
    }
  }
}

// ---- looks ----

bool IsDayErrorText(std::string_view text) {
  // The text is trimmed, so padded texts from column 0 still match.
  std::string t = Trim(text);
  return t == kErrorText || t == kMissingEntryText || t == kMissingExitText;
}

CellLook ComputeCellLook(const ReportGrid& grid, const GridSource& src, int row, int col) {
  CellLook look;
  // The header row and cells outside the grid get the default look.
  if (row <= 0 || row >= grid.RowCount() || col < 0 || col >= kGridColumns) return look;
  const bool separator = grid.IsSeparatorRow(row);
  const std::string& text = grid.rows[row][col];
  bool coloured = false;

  // Colours.
  if (col == 0) {
    std::string t = Trim(text);
    // A day error gives white on red. Early entry, late and project mix each have their own
    // colours.
    if (IsDayErrorText(t)) look.text = kWhite, look.background = kRed, coloured = true;
    else if (t == kEarlyEntryText) look.text = kBlue, look.background = kWhite, coloured = true;
    else if (t == kLateText) look.text = kMagenta, look.background = kWhite, coloured = true;
    else if (t == kProjectMixText) look.text = kWhite, look.background = kLightRed, coloured = true;
  } else if (col == 2) {
    std::string t = Trim(text);
    // Column 2 turns blue when its text is not "-", holds no ':' and is longer than one UTF-8
    // character.
    if (!t.empty() && t[0] != '-' && t.find(':') == std::string::npos && Utf8Length(t) > 1)
      look.text = kBlue, look.background = kWhite, coloured = true;
  }
  // Project colours apply only to cells not coloured above. A cell with a slot but no project (0)
  // gets white. A cell with no slot (-1) keeps the defaults.
  if (!coloured && col >= 2 && col <= 7 && src.settings.ProjectsInUse()) {
    int project = ProjectOfCell(grid, src, row, col);
    if (project >= 0) {
      Rgb background = project > 0 ? ProjectColour(src.settings, project) : kWhite;
      look.background = background;
      look.text = ContrastTextColour(background);
    }
  }

  // Frame of a marked time cell, and the top edge of the cell below it.
  if (col >= 2 && col <= 7) {
    if (IsFramed(grid, src, row, col)) look.frame = true, look.gradient = true;
    // Row 0 is excluded, because the header has no slot and cannot be framed.
    if (row - 1 >= 1 && IsFramed(grid, src, row - 1, col)) look.topBorder = true;
  }

  // Hints.
  if (separator) return look;
  if (col <= 1) {
    if (IsDayErrorText(grid.rows[row][0])) {
      // The title uses the "dd/mm" part of the row's date.
      look.hintTitle = "  " + grid.map.DateOfRow(row).substr(0, 5) + " שגיאה ביום    ";
      look.hintPicture = true;
      look.hintText = "\r\n  חסרה שעת כניסה או יציאה \r\n\r\n יש להוסיף את השעה ידנית \r\n או לחכות לנתונים מהשעון \r\n";
    }
  } else if (col <= 7 && grid.map.DayOfRow(row) != 0) {
    std::string hint;
    if (src.settings.ProjectsInUse()) {
      int project = ProjectOfCell(grid, src, row, col);
      if (project > 0) {
        hint = ProjectName(src.settings, project);
        // The project word is appended only when the name does not already contain it.
        if (hint.find("פרויקט") == std::string::npos) hint += " פרויקט";
      }
    }
    const std::string& comment = grid.comments[row][col];
    if (!comment.empty()) hint += "\r\n" + comment + "\r\n" + " ";
    look.hintText = std::move(hint);
  }
  return look;
}

void ComputeCellLooks(ReportGrid& grid, const GridSource& src) {
  // Every look is replaced. Comments keep their existing rows, and rows added since then get empty
  // comments.
  grid.looks.assign(grid.rows.size(), RowLooks{});
  grid.comments.resize(grid.rows.size());
  for (int row = 1; row < grid.RowCount(); ++row)
    for (int col = 0; col < kGridColumns; ++col) grid.looks[row][col] = ComputeCellLook(grid, src, row, col);
}

void SetCellComment(ReportGrid& grid, const GridSource& src, int row, int col, std::string comment) {
  if (row <= 0 || row >= grid.RowCount() || col < 0 || col >= kGridColumns) return;
  grid.comments[row][col] = std::move(comment);
  // Only this cell's look is recomputed, because a hint reads only its own cell's comment.
  grid.looks[row][col] = ComputeCellLook(grid, src, row, col);
}

}  // namespace dz
