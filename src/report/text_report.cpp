/*
 * Renders a shown month as plain text: worker, period and agreement lines, the grid aligned into
 * columns, then totals, absences, wage and corrections. Alignment counts display width in code
 * points, skipping combining marks, Hebrew points and direction marks. Totals are read by position
 * from the summary line, whose order is kSummaryColumnNames.
 */
#include "report/text_report.h"

#include <algorithm>
#include <cstdint>

#include "engine/wage.h"
#include "session/session.h"
#include "report/totals_panel.h"
#include "store/bytes.h"
#include "store/cp1255.h"
#include "store/values.h"

namespace dz {

namespace {

// The code point at `i` (0xFFFD for a byte that starts no character) and
// advances `i` past it.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  char32_t cp = 0;
  const size_t len = DecodeUtf8At(s, i, cp, Utf8Rule::kLoose);
  // A byte that starts no character is consumed alone and counts as U+FFFD, so the caller's loop
  // always advances.
  if (len == 0) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

bool IsZeroWidth(uint32_t cp) {
  // The ranges cover combining marks, Hebrew points and accents, the left-to-right and
  // right-to-left marks, and the zero-width no-break space.
  return (cp >= 0x0300 && cp <= 0x036F) ||  // combining diacritics
         (cp >= 0x0591 && cp <= 0x05BD) || cp == 0x05BF || cp == 0x05C1 || cp == 0x05C2 || cp == 0x05C4 ||
         cp == 0x05C5 || cp == 0x05C7 ||       // Hebrew points and accents
         cp == 0x200E || cp == 0x200F || cp == 0xFEFF;
}

std::string Pad(const std::string& text, size_t width) {
  size_t w = TextWidth(text);
  // Text already as wide as the target or wider is returned unchanged, never cut.
  return w >= width ? text : text + std::string(width - w, ' ');
}

std::string RTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void Line(std::string& out, std::string_view label, std::string_view value) {
  out += "  ";
  // Labels are padded to 24 display columns so that the values line up.
  out += Pad(std::string(label), 24);
  out += value;
  out += '\n';
}

}  // namespace

size_t TextWidth(std::string_view utf8) {
  size_t width = 0;
  for (size_t i = 0; i < utf8.size();)
    if (!IsZeroWidth(NextCodePoint(utf8, i))) ++width;
  return width;
}

std::string AlignColumns(const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length, so the width list grows to the longest row. Each column takes the
    // width of its widest cell.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], TextWidth(row[c]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += Pad(row[c], widths[c]);
    }
    // The padding of the last cell would leave trailing spaces, so they are removed.
    out += RTrim(std::move(line));
    out += '\n';
  }
  return out;
}

std::string AgreementName(const Session& s, int agreement) {
  if (agreement < 1 || agreement > kMaxAgreements) return "";
  return Trim(FromStored(s.settings.AgreementOf(agreement).NameStored()));
}

std::string TextReport(const Session& s, const MonthView& view) {
  std::string out;
  // A month that was not shown, or a worker outside the valid range, gives only this one line.
  if (!view.shown || view.worker < 1 || view.worker > kMaxWorkers) return "No month shown: the worker is not 1..200.\n";
  WorkerView w = s.settings.Worker(view.worker);
  const TMonthRec& m = s.month;
  const TCalculatedSummaryTime& sum = m.summary;

  out += "Worker " + std::to_string(view.worker) + ": " + w.Name() + "  (card " + FromStored(w.Card1Text()) + ")\n";
  out += "Period: " + view.period.start + " - " + view.period.end + "\n";
  out += "Agreement " + std::to_string(w.AgreementNumber()) + ": " + AgreementName(s, w.AgreementNumber()) + "\n";
  if (!view.caption.empty()) out += "Caption: " + view.caption + "\n";
  if (view.errorLabelVisible) out += "!! " + Trim(view.errorLabel) + "\n";
  out += '\n';

  // The grid, separator rows shortened to a rule across the columns.
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < view.grid.RowCount(); ++r) {
    if (view.grid.IsSeparatorRow(r)) {
      // A separator row becomes "--" in each column instead of its long separator text.
      rows.push_back(std::vector<std::string>(kGridColumns, "--"));
      continue;
    }
    const GridRow& row = view.grid.rows[r];
    rows.emplace_back(row.begin(), row.end());
  }
  out += AlignColumns(rows);
  out += '\n';

  // The month totals as the summary line gives them ("?" marks uncertain totals).
  const auto& line = view.summaryLine;
  out += "Totals\n";
  Line(out, "Total", line[6]);
  Line(out, "100%", line[1]);
  // The three tier lines take their labels from texts 20..22, the tier percentages, and their
  // values from texts 3..5.
  for (int t = 0; t < 3; ++t) Line(out, Trim(line[20 + t]), line[3 + t]);
  Line(out, "Overtime", line[2]);
  Line(out, "Standard", line[13]);
  Line(out, "Standard days", line[14]);
  Line(out, "Balance", sum.balanceText);
  Line(out, "Deficit", line[12]);
  Line(out, "Days present", line[7]);
  Line(out, "Presence", sum.presenceText);
  out += '\n';

  out += "Absences\n";
  for (const auto& row : view.totals.absence.rows)
    if (!row[0].empty()) Line(out, row[0], row[1]);
  if (view.totals.kinds.overflow) out += "  (more report kinds than the table holds)\n";
  out += '\n';

  out += "Wage\n";
  if (view.totals.wageLabels.visible) Line(out, view.totals.wageLabels.caption, view.totals.wageLabels.value);
  Line(out, "Wage", FormatMoney(m.wage.wage));
  Line(out, "Travel", FormatMoney(m.wage.travel));
  Line(out, "Bonus", FormatMoney(m.wage.bonus));
  Line(out, "Total", FormatMoney(m.wage.total));
  if (view.totals.corrections.visible) {
    out += "\nCorrections\n";
    const CorrectionFields& c = view.totals.corrections;
    const std::array<const std::string*, 5> values{&c.fix100, &c.fix125, &c.fix150, &c.fix200, &c.deficit};
    // Captions are indexed in step with these five values.
    for (size_t i = 0; i < values.size(); ++i) Line(out, kCorrectionCaptions[i], *values[i]);
  }
  if (!view.totals.fixedRemark.empty()) out += "\n" + view.totals.fixedRemark + "\n";
  return out;
}

}  // namespace dz
