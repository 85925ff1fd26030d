/*
 * Turns a computed month into the totals panel's data. FillTotalsPanel fills the wage labels, adds
 * the month's report amounts into the kinds table, then builds the absence table from that table
 * and the summary. The kinds table keeps its amounts between calls, so filling it twice without a
 * Reset adds the same month again. The correction fields have their own two calls: one writes the
 * values, the other sets whether they show.
 */
#include "report/totals_panel.h"

#include <cmath>
#include <cstdio>

#include "engine/wage.h"
#include "store/report_catalogue.h"

namespace dz {

namespace {

// printf rounds to one digit after the point, so 1.96 gives "2.0".
std::string OneDecimal(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", double(value));
  return buf;
}

// A float amount truncated toward zero, as a whole number.
std::string Truncated(float value) {
  // The value is truncated before it is clamped, so 3.9 gives "3" and -2.7 gives "-2". Infinities
  // and NaN give "0". Anything beyond ±2e9 is held at that bound, which keeps the cast to long
  // long in range.
  double v = std::trunc(double(value));
  if (!std::isfinite(v)) v = 0;
  if (v > 2e9) v = 2e9;
  if (v < -2e9) v = -2e9;
  return std::to_string(static_cast<long long>(v));
}

}  // namespace

bool IsExcludedReportKind(int kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 20 || (kind >= 33 && kind <= 36);
}

void AccumulateReportKinds(ReportKindTable& table, const TCalculatedSummaryTime& summary) {
  // Kind 0 marks a free entry, so the loop starts at 1, and summary.reportDays must have an index
  // kReportCodes.
  for (int kind = 1; kind <= kReportCodes; ++kind) {
    if (IsExcludedReportKind(kind)) continue;
    float amount = summary.reportDays[kind];
    if (amount == 0) continue;
    ReportKindEntry* entry = nullptr;
    // An entry that already holds this kind collects the amount. Otherwise the first free entry is
    // claimed and named. If all ten entries hold other kinds, the amount is dropped and only the
    // overflow flag records it.
    for (auto& e : table.entries)
      if (e.kind == kind) {
        entry = &e;
        break;
      }
    if (!entry) {
      for (auto& e : table.entries)
        if (e.kind == 0) {
          entry = &e;
          entry->kind = kind;
          entry->name = ReportName(kind);
          entry->amount = 0;
          break;
        }
    }
    if (!entry) {
      table.overflow = true;
      continue;
    }
    entry->amount += amount;
  }
}

AbsenceTable FillAbsenceTable(const ReportKindTable& table, const TCalculatedSummaryTime& summary) {
  AbsenceTable out;
  // The table starts with the minimum five empty rows. Vacation comes from kind 3 and sickness
  // from kind 1; both kinds are left out of the kinds table, so neither is listed twice.
  out.rows.assign(kAbsenceMinRows, {});
  out.rows[0] = {"חופש", OneDecimal(summary.reportDays[3])};
  out.rows[1] = {"מחלה", OneDecimal(summary.reportDays[1])};
  int listed = 0;
  for (const auto& e : table.entries) {
    if (e.kind == 0) continue;
    if (listed >= kAbsenceMaxListed) break;
    // Listed kinds follow the two fixed rows. Three of them fill rows 2..4 with no growth. A
    // fourth goes to row 5, grows the table to six rows and turns the scroll bar on. The limit of
    // eight means at most ten rows.
    size_t row = size_t(2 + listed);
    if (out.rows.size() <= row) out.rows.resize(row + 1);
    out.rows[row] = {e.name, Truncated(e.amount)};
    ++listed;
  }
  out.scrollBar = out.rows.size() > size_t(kAbsenceMinRows);
  return out;
}

WageLabels FillWageLabels(const WorkerView& worker, const TWageResult& wage) {
  WageLabels labels;
  bool showFlag = worker.ShowWage();
  // The labels stay hidden and empty when the worker does not show wages or has neither rate.
  if (!showFlag || (worker.HourlyWage() == 0 && worker.DailyWage() == 0)) return labels;
  if (wage.hourlyApplies) {
    labels.caption = "שכר לשעה:";
    labels.value = FormatMoney(wage.hourlyRate);
    if (wage.hourlyRate == 0) {
      labels.visible = false;
      labels.value.clear();
    }
    // When both rates apply the labels become visible. A non-zero hourly rate gives
    // "daily/hourly"; a zero one leaves only the daily amount.
    if (wage.dailyApplies) {
      if (!labels.value.empty()) {
        labels.caption = "שכר יומי/לשעה:";
        labels.value = FormatMoney(wage.dailyAmount) + "/" + FormatMoney(wage.hourlyRate);
      } else {
        labels.caption = "שכר יומי:";
        labels.value = FormatMoney(wage.dailyAmount);
      }
      labels.visible = true;
    }
  } else if (wage.dailyApplies) {
    labels.caption = "שכר יומי:";
    labels.value = FormatMoney(wage.dailyAmount);
  }
  return labels;
}

std::string CorrectionText(int minutes) {
  // Negative minutes print as zero. Hours pad to at least three digits and widen past 999, so 61
  // gives "001:01".
  if (minutes < 0) minutes = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3d:%.2d", minutes / 60, minutes % 60);
  return buf;
}

void WriteCorrectionFields(CorrectionFields& fields, const TMonthRec& month) {
  fields.enabled = month.fixEnabled;
  fields.fix100 = CorrectionText(month.fix100);
  fields.fix125 = CorrectionText(month.fix125);
  fields.fix150 = CorrectionText(month.fix150);
  fields.fix200 = CorrectionText(month.fix200);
  fields.deficit = "-" + CorrectionText(month.fixDeficit);
  fields.written = true;
}

void ApplyCorrectionVisibility(CorrectionFields& fields, const TMonthRec& month, bool hasDayErrors) {
  fields.checkBoxEnabled = !hasDayErrors;
  fields.visible = month.fixEnabled && !hasDayErrors;
}

void FillTotalsPanel(TotalsPanel& panel, const TMonthRec& month, const WorkerView& worker) {
  panel.wageLabels = FillWageLabels(worker, month.wage);
  AccumulateReportKinds(panel.kinds, month.summary);
  panel.absence = FillAbsenceTable(panel.kinds, month.summary);
}

}  // namespace dz
