// The record decoder over any line. Invariants: the index's decoder agrees
// with the full one (result, worker, kind, special flag, date), the card
// cache changes nothing, and the scan's fast path for B and E records
// either leaves the line to the decoder, touching nothing, or gives the
// decoder's result and leaves the record as the decoder does, also when
// it meets the line as a 32-byte record in a run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "store/month_file.h"

using namespace dz;

namespace {

struct State {
  Settings settings;
  DecodeCache cache;
  State() {
    fuzz::BuildSettings(settings, "/nonexistent-fuzz-data");
    cache.Build(settings);
  }
};

#if defined(DZ_SCAN_AVX2)
__attribute__((target("avx2"))) PunchRecord ClassifyAvx2(const char* p, const PunchTables& tables) {
  return ClassifyPunchRecordAvx2(p, tables.Lookup());
}
#endif

std::string Describe(std::string_view line) { return "line \"" + std::string(line) + "\""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static State* state = new State;
  if (size < 1) return 0;
  // The first byte chooses the period and the worker of the month load; the
  // rest is the line.
  const uint8_t mode = data[0];
  std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

  DecodeContext plain;
  plain.settings = &state->settings;
  DecodeContext cached = plain;
  cached.cache = &state->cache;

  TTransRec full, index, withCache;
  const bool a = DecodeRecord(line, full, plain, kDecodeForScan);
  const bool b = DecodeForIndex(line, index, plain);
  const bool c = DecodeForIndex(line, withCache, cached);
  DZ_FUZZ_CHECK(a == b, Describe(line));
  DZ_FUZZ_CHECK(b == c, Describe(line));
  DZ_FUZZ_CHECK(full.Worker == index.Worker && index.Worker == withCache.Worker, Describe(line));
  DZ_FUZZ_CHECK(full.Kind == index.Kind && full.IsSpecial == index.IsSpecial, Describe(line));
  DZ_FUZZ_CHECK(full.Date == index.Date && index.Date == withCache.Date, Describe(line));
  if (a) {
    DZ_FUZZ_CHECK(full.IndexMonthDate == index.IndexMonthDate, Describe(line));
    DZ_FUZZ_CHECK(full.Worker >= 1 && full.Worker <= kMaxWorkers, Describe(line));
  }

  // The scan's fast path, from the state a previous record left (the mode
  // byte chooses it): the date a following F record takes must be the same.
  TTransRec before;
  before.Date = (mode & 0x20) ? "31/12/99" : "05/04/13";
  before.IndexMonthDate = before.Date;
  before.Worker = int16_t(mode % 7) - 2;
  TTransRec fast = before, slow = before;
  const int f = DecodePunchForIndex(line, fast, state->cache);
  const bool s = DecodeForIndex(line, slow, cached);
  if (f < 0) {
    DZ_FUZZ_CHECK(fast.Date == before.Date && fast.Worker == before.Worker &&
                      fast.IndexMonthDate == before.IndexMonthDate,
                  Describe(line));
  } else {
    DZ_FUZZ_CHECK((f == 1) == s, Describe(line));
    DZ_FUZZ_CHECK(fast.Worker == slow.Worker && fast.Kind == slow.Kind && fast.IsSpecial == slow.IsSpecial,
                  Describe(line));
    DZ_FUZZ_CHECK(fast.Date == slow.Date && fast.IndexMonthDate == slow.IndexMonthDate, Describe(line));
  }

  // The scan's run loop over the line as a 32-byte record (cut there, or
  // completed with CR LF): the line end tested, then the fast path's own
  // answer, for a month file of April 2013, May 2013 or December 2099.
  char bytes[kRecordBytes];
  for (size_t i = 0; i < size_t(kRecordBytes); ++i)
    bytes[i] = i < line.size() ? line[i] : (i % 2 == 0 ? '\r' : '\n');
  static const char* months[] = {"04/13", "05/13", "12/99", "4/135"};
  const char* month = months[(mode >> 6) & 3];
  const PunchTables tables(state->cache, month);
  const PunchRecord run = ClassifyPunchRecord(bytes, tables);
#if defined(DZ_SCAN_AVX2)
  if (__builtin_cpu_supports("avx2")) {
    const PunchRecord wide = ClassifyAvx2(bytes, tables);
    DZ_FUZZ_CHECK(wide.result == run.result && wide.worker == run.worker && wide.inMonth == run.inMonth &&
                      wide.date == run.date,
                  Describe(line));
  }
#endif
  if (bytes[kRecordBytes - 1] != '\n') {
    DZ_FUZZ_CHECK(run.result == -2, Describe(line));
  } else {
    int worker = 0;
    uint64_t date = 0;
    const int one = ClassifyPunchForIndex(bytes, state->cache, worker, date);
    DZ_FUZZ_CHECK(run.result == one, Describe(line));
    if (one >= 0) {
      uint64_t raw;
      std::memcpy(&raw, bytes + 14, 8);
      DZ_FUZZ_CHECK(run.worker == worker && run.date == raw, Describe(line));
      const bool inMonth = month[2] == '/' && bytes[17] == month[0] && bytes[18] == month[1] &&
                           bytes[20] == month[3] && bytes[21] == month[4];
      DZ_FUZZ_CHECK(run.inMonth == inMonth, Describe(line));
      TTransRec decoded;
      DZ_FUZZ_CHECK(DecodeForIndex(std::string_view(bytes, kRecordChars), decoded, cached) == (one == 1),
                    Describe(line));
    }
  }

  // The month loader's form: records of a period, filed under its worker.
  DecodeContext load = cached;
  load.currentWorker = 1 + mode % 4;
  load.periodStart = (mode & 0x10) ? "21/03/13" : "01/04/13";
  load.periodEnd = (mode & 0x10) ? "20/04/13" : "30/04/13";
  TTransRec loaded;
  if (DecodeRecord(line, loaded, load, kDecodeForMonthLoad) && loaded.Kind != 'F' && loaded.Kind != 'R' &&
      loaded.Kind != 'M') {
    DZ_FUZZ_CHECK(loaded.Worker == load.currentWorker, Describe(line));
    DZ_FUZZ_CHECK(CompareDates(loaded.Date, load.periodStart) >= 0 && CompareDates(loaded.Date, load.periodEnd) <= 0,
                  Describe(line));
  }
  return 0;
}
