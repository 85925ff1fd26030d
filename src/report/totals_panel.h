// The totals area beside the report grid as data: the table of vacation,
// sickness and the other absence kinds of the month, the wage-rate labels,
// the worker's fixed remark and the monthly correction fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/month_model.h"
#include "store/settings.h"

namespace dz {

// ---- report kinds ----
constexpr int kReportKindEntries = 10;

struct ReportKindEntry {
  int kind = 0;           // report code; 0: free entry
  std::string name;       // UTF-8
  float amount = 0;
  bool operator==(const ReportKindEntry&) const = default;
};

struct ReportKindTable {
  std::array<ReportKindEntry, kReportKindEntries> entries{};
  bool overflow = false;  // a kind found no free entry
  void Reset() { *this = ReportKindTable{}; }
};

// True for the kinds that the table leaves out (1, 2, 3, 20, 33..36).
bool IsExcludedReportKind(int kind);
// Adds every non-zero report amount of the summary (kinds 1..71 but the
// excluded ones) to its entry of the table.
void AccumulateReportKinds(ReportKindTable& table, const TCalculatedSummaryTime& summary);

// ---- absence table ----
constexpr int kAbsenceMinRows = 5;
constexpr int kAbsenceMaxListed = 8;
inline constexpr std::array<int, 2> kAbsenceColumnWidths{68, 32};

struct AbsenceTable {
  std::vector<std::array<std::string, 2>> rows;  // as shown; at least 5
  bool scrollBar = false;                        // more than 5 rows: a vertical bar always shown
};

// Row 0 vacation ("%.1f"), row 1 sickness ("%.1f"), then up to eight entries
// of the table with their amounts truncated to whole numbers.
AbsenceTable FillAbsenceTable(const ReportKindTable& table, const TCalculatedSummaryTime& summary);

// ---- wage-rate labels ----
struct WageLabels {
  bool visible = false;   // both labels together
  std::string caption;    // lblNameSaharLeshaYomi
  std::string value;      // lblSaharLeshaYomi
  bool operator==(const WageLabels&) const = default;
};

// The labels after the wage step; amounts in the money format (FormatMoney). Only the case where both the hourly and the
// daily rate apply makes them visible; a single applying rate fills them and
// leaves them hidden.
WageLabels FillWageLabels(const WorkerView& worker, const TWageResult& wage);

// ---- correction fields ----
struct CorrectionFields {
  bool visible = false;        // the five fields and their captions (shown and enabled)
  bool checkBoxEnabled = true; // cbFixHoursEnabled: disabled while the month has day errors
  bool written = false;        // the values below were written (the month has no errors)
  bool enabled = false;        // cbFixHoursEnabled
  std::string fix100, fix125, fix150, fix200;  // "%.3d:%.2d"
  std::string deficit;                         // "-" + "%.3d:%.2d"
};

// "%.3d:%.2d" of whole hours and minutes (450 -> "007:30").
std::string CorrectionText(int minutes);
// Writes the stored corrections into the fields.
void WriteCorrectionFields(CorrectionFields& fields, const TMonthRec& month);
// The visibility rule: the fields show exactly when corrections are enabled
// and the month has no day errors.
void ApplyCorrectionVisibility(CorrectionFields& fields, const TMonthRec& month, bool hasDayErrors);

// Captions of the correction fields.
inline constexpr std::array<std::string_view, 5> kCorrectionCaptions{":רגילות 100%", "נוספות 125%:", "נוספות 150%:",
                                                                      "נוספות 200%:", "חוסר ל-100%:"};

// ---- the whole panel ----
struct TotalsPanel {
  ReportKindTable kinds;
  AbsenceTable absence;
  WageLabels wageLabels;
  std::string fixedRemark;     // lblWorkerFixedRemark (trimmed; shown when the label is visible)
  CorrectionFields corrections;
  bool monthLocked = false;    // lblHodeshNaul: no month reads as locked
};

// Fills the report kinds, the absence table and the wage labels from the
// computed month (the kinds table must be reset before a new month).
void FillTotalsPanel(TotalsPanel& panel, const TMonthRec& month, const WorkerView& worker);

}  // namespace dz
