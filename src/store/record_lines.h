// The reading rule of month files as the index scan applies it to a file
// read through a buffer: the lines, the runs of 32-byte records, the
// remains of records that were never completed.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "store/file_access.h"
#include "store/month_file.h"

namespace dz {

// The largest buffer the scan reads a month file through.
constexpr size_t kMaxScanBufferBytes = 256 * 1024;
// The last position at which the scan starts a line: every position it
// hands on, up to a buffer's length further, stays a 32-bit one.
constexpr int64_t kLastLineStart = INT32_MAX - 2 * int64_t(kMaxScanBufferBytes);

// Splits a month file from `start` into its lines as the reading rule of the
// format has them: 30 characters and CR LF, otherwise up to the next CR LF.
// onLine(line, position) receives every line that may hold a record (and the
// whole record that ends a longer line, at its own position); onSkipped() a
// line longer than the buffer, which never holds one. A last line without
// CR LF is left for the next scan. Stops when `stop` turns true; returns the
// position after the last complete line. No line starts after
// `lastLineStart`.
// onRun(records, count, position) receives up to `count` lines of 32 bytes
// in a row, the first ending in LF, and returns how many of them it took:
// those up to the first that does not end in LF (and fewer when `stop`
// turned true), at least the first unless `stop` turned true.
template <class OnLine, class OnRun, class OnSkipped>
int64_t SplitRecordLines(ReadableFile& file, std::vector<char>& buffer, int64_t start, const bool& stop, OnLine onLine,
                         OnRun onRun, OnSkipped onSkipped, int64_t lastLineStart = kLastLineStart) {
  char* buf = buffer.data();
  const size_t cap = buffer.size();
  int64_t base = start;  // file offset of buf[0]
  size_t have = 0, p = 0;
  bool eof = false;
  int64_t done = start;      // end of the last complete line
  bool inLongLine = false;   // skipping a line longer than the buffer
  int64_t longLineStart = 0;

  auto refill = [&]() {
    if (p > 0) {
      std::memmove(buf, buf + p, have - p);
      base += int64_t(p);
      have -= p;
      p = 0;
    }
    if (have == cap) return;
    int64_t n = file.Read(buf + have, int64_t(cap - have));
    if (n <= 0)
      eof = true;  // the end, or a read error: what was read completely stays indexed
    else
      have += size_t(n);
  };

  while (!stop) {
    while (!eof && have - p < size_t(kRecordBytes)) refill();
    size_t avail = have - p;
    if (avail == 0) break;
    if (base + int64_t(p) > lastLineStart) break;  // positions are 32-bit
    const char* r = buf + p;
    // The common case: 30 characters and CR LF, as many in a row as the
    // buffer holds (and the 32-bit positions allow).
    if (!inLongLine && avail >= size_t(kRecordBytes) && r[kRecordBytes - 1] == '\n') {
      size_t maxRun = avail / size_t(kRecordBytes);
      const int64_t startsLeft = (lastLineStart - (base + int64_t(p))) / kRecordBytes + 1;
      if (int64_t(maxRun) > startsLeft) maxRun = size_t(startsLeft);
      const size_t taken = onRun(r, maxRun, base + int64_t(p));
      p += taken * size_t(kRecordBytes);
      done = base + int64_t(p);
      continue;
    }
    // Any other line: up to the next CR LF.
    size_t from = p + 1;
    size_t lf = 0;
    bool found = false;
    while (from < have) {
      const void* q = std::memchr(buf + from, '\n', have - from);
      if (!q) break;
      size_t i = size_t(static_cast<const char*>(q) - buf);
      if (buf[i - 1] == '\r') {
        lf = i;
        found = true;
        break;
      }
      from = i + 1;
    }
    if (found) {
      int64_t lineStart = inLongLine ? longLineStart : base + int64_t(p);
      int64_t lineEnd = base + int64_t(lf) + 1;  // after the LF
      int64_t lineChars = lineEnd - 2 - lineStart;
      if (!inLongLine) onLine(std::string_view(r, size_t(lineChars)), lineStart);
      else onSkipped();  // longer than any record: counted, never indexed
      // A line longer than a record that ends in a whole record: the
      // remains of a record that was never completed, followed by a record
      // appended after it. The record is taken at its own position.
      if (lineChars > kRecordChars) {
        size_t recordStart = lf + 1 - size_t(kRecordBytes);
        onLine(std::string_view(buf + recordStart, kRecordChars), base + int64_t(recordStart));
      }
      inLongLine = false;
      p = lf + 1;
      done = base + int64_t(p);
      continue;
    }
    if (eof) break;  // a last line without CR LF yet: left for the next scan
    if (p == 0 && have == cap) {
      // No line end in a whole buffer: keep only the last bytes (a record
      // may end there) and go on looking for the line end.
      if (!inLongLine) {
        inLongLine = true;
        longLineStart = base;
      }
      size_t keep = size_t(kRecordBytes);
      std::memmove(buf, buf + have - keep, keep);
      base += int64_t(have - keep);
      have = keep;
    }
    refill();
  }
  return done;
}


}  // namespace dz
