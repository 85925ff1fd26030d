// The printed reports as bytes, for the PDF writer's module
// (report/pdf_module.h): integers as 4 bytes, little end first, texts as
// their length and bytes.
#include <cstdint>

#include "report/pdf_module.h"

namespace dz {

namespace {

// Raise the number whenever a field of the report is added or changed.
constexpr std::string_view kPackHeader = "DZPRINT1";

void PutInt(std::string& out, int64_t value) {
  const uint32_t v = uint32_t(int32_t(value));
  for (int shift = 0; shift < 32; shift += 8) out += char((v >> shift) & 0xFF);
}

void PutText(std::string& out, std::string_view text) {
  PutInt(out, int64_t(text.size()));
  out += text;
}

struct Reader {
  std::string_view rest;
  bool ok = true;

  int32_t Int() {
    if (rest.size() < 4) {
      ok = false;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(rest[size_t(i)])) << (8 * i);
    rest.remove_prefix(4);
    return int32_t(v);
  }
  // A count of items of at least `itemBytes` bytes each that the rest can hold.
  size_t Count(size_t itemBytes) {
    const int32_t n = Int();
    if (n < 0 || size_t(n) > rest.size() / itemBytes) {
      ok = false;
      return 0;
    }
    return size_t(n);
  }
  std::string Text() {
    const size_t n = Count(1);
    if (!ok) return {};
    std::string text(rest.substr(0, n));
    rest.remove_prefix(n);
    return text;
  }
};

}  // namespace

std::string PackPrintReports(const std::vector<PrintReport>& reports) {
  std::string out(kPackHeader);
  PutInt(out, int64_t(reports.size()));
  for (const PrintReport& r : reports) {
    for (int value : {r.gridRows, r.footerStart, r.dayPoints, r.worker, r.month, r.year2}) PutInt(out, value);
    PutInt(out, r.monthHasErrors ? 1 : 0);
    PutInt(out, r.warningOnBlack ? 1 : 0);
    PutText(out, r.workerName);
    PutInt(out, int64_t(r.rows.size()));
    for (const GridRow& row : r.rows)
      for (const std::string& cell : row) PutText(out, cell);
    PutInt(out, int64_t(r.merges.size()));
    for (const CellMerge& m : r.merges)
      for (int value : {m.col, m.row, m.width, m.height}) PutInt(out, value);
  }
  return out;
}

bool UnpackPrintReports(std::string_view packed, std::vector<PrintReport>& reports) {
  reports.clear();
  if (!packed.starts_with(kPackHeader)) return false;
  Reader in{packed.substr(kPackHeader.size())};
  // Every report holds at least eleven integers: its fields, the lengths of
  // its name and of its rows and merges.
  const size_t count = in.Count(11 * 4);
  std::vector<PrintReport> out(count);
  for (PrintReport& r : out) {
    if (!in.ok) break;
    for (int* value : {&r.gridRows, &r.footerStart, &r.dayPoints, &r.worker, &r.month, &r.year2}) *value = in.Int();
    r.monthHasErrors = in.Int() != 0;
    r.warningOnBlack = in.Int() != 0;
    r.workerName = in.Text();
    r.rows.resize(in.Count(kGridColumns * 4));
    for (GridRow& row : r.rows)
      for (std::string& cell : row) cell = in.Text();
    r.merges.resize(in.Count(4 * 4));
    for (CellMerge& m : r.merges)
      for (int* value : {&m.col, &m.row, &m.width, &m.height}) *value = in.Int();
  }
  if (!in.ok || !in.rest.empty()) return false;
  reports = std::move(out);
  return true;
}

}  // namespace dz
