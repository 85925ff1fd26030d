// The index of a month file as the reading rule and the full decoder give
// it, one line after another, with nothing kept between lines but the shared
// record: what the index scan (buffers, runs of records, its fast path) must
// agree with. The data is taken whole, as one buffer: lines longer than the
// scan's buffer are not covered.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/month_file.h"
#include "store/settings.h"
#include "store/tx_index.h"

namespace dz::test {

// The lines of `data` from `start` by the reading rule: a 32-byte line
// ending in LF is a record; any other line runs up to the next CR LF, and a
// line longer than a record that ends in one hands on that record too, at
// its own position. `onLine(line, position)`; returns the position after
// the last complete line. No line starts after `lastLineStart`.
template <class OnLine>
int64_t ReferenceLines(std::string_view data, int64_t start, OnLine onLine, int64_t lastLineStart = INT64_MAX) {
  size_t p = size_t(start);
  while (p < data.size() && int64_t(p) <= lastLineStart) {
    if (p + size_t(kRecordBytes) <= data.size() && data[p + size_t(kRecordBytes) - 1] == '\n') {
      onLine(data.substr(p, size_t(kRecordChars)), int64_t(p));
      p += size_t(kRecordBytes);
      continue;
    }
    size_t lf = std::string_view::npos;
    for (size_t i = p + 1; i < data.size(); ++i) {
      if (data[i] == '\n' && data[i - 1] == '\r') {
        lf = i;
        break;
      }
    }
    if (lf == std::string_view::npos) break;
    const size_t chars = lf - 1 - p;
    onLine(data.substr(p, chars), int64_t(p));
    if (chars > size_t(kRecordChars)) {
      const size_t at = lf + 1 - size_t(kRecordBytes);
      onLine(data.substr(at, size_t(kRecordChars)), int64_t(at));
    }
    p = lf + 1;
  }
  return int64_t(p);
}

struct ReferenceIndex {
  std::array<std::vector<std::pair<int32_t, bool>>, kMaxWorkers + 1> lists;  // position, special
  std::array<int32_t, kMaxWorkers + 1> dropped{};
  int64_t readPos = 0;
  int64_t lines = 0;  // lines handed on: the window's turns come every 100
};

// Indexes `data` from `start` into `index` as the scan files records for the
// month file of `monthDate` ("dd/mm/yy"), decoding every line with the full
// decoder (no card table) into `rec`. Nothing is read, and `rec` is left as
// it is, when the file did not grow past `start`.
inline void ReferenceScan(std::string_view data, int64_t start, const Settings& settings,
                          const std::string& monthDate, TTransRec& rec, ReferenceIndex& index) {
  if (int64_t(data.size()) <= start) return;
  DecodeContext ctx;
  ctx.settings = &settings;
  rec.IndexMonthDate = monthDate;
  const std::string month = monthDate.substr(3, 5);
  index.readPos = ReferenceLines(data, start, [&](std::string_view line, int64_t position) {
    ++index.lines;
    rec.Position = int32_t(position);
    if (!DecodeForIndex(line, rec, ctx)) return;
    if (rec.Worker < 1 || rec.Worker > kMaxWorkers || rec.IndexMonthDate.size() < 8 ||
        rec.IndexMonthDate.substr(3, 5) != month)
      return;
    auto& list = index.lists[size_t(rec.Worker)];
    if (list.size() < size_t(kMaxItems))
      list.emplace_back(int32_t(position), rec.IsSpecial);
    else
      ++index.dropped[size_t(rec.Worker)];
  });
}

// What of the shared record a scan leaves behind, as one text.
inline std::string ScanState(const TTransRec& rec) {
  return std::to_string(rec.Position) + " " + std::to_string(rec.Worker) + " " + std::string(1, rec.Kind) +
         (rec.IsSpecial ? " special " : " plain ") + rec.Date + " " + rec.IndexMonthDate;
}

}  // namespace dz::test
