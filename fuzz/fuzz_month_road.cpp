// The whole road of a month (index, loader, engine, wage, summary line,
// grid, totals) over a fuzzed agreement and a fuzzed month file. Invariant:
// besides running clean under the sanitizers, the month's totals stay within
// what 31 days of three shifts can hold.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "report/month_view.h"
#include "session/session.h"
#include "store/clock.h"

using namespace dz;

namespace {

constexpr int64_t kMonthLimit = 31 * 3 * 2880;

struct State {
  std::filesystem::path dir;
  fuzz::MemoryFiles files;
  FixedClock clock{CivilDate{2013, 5, 15}};
  Session session;
  std::array<Agreement, kMaxAgreements + 1> pristine;
  State() {
    dir = std::filesystem::temp_directory_path() / ("dz-fuzz-road-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    fuzz::BuildSettings(session.settings, dir);
    session.clock = &clock;
    session.files = &files;
    pristine = session.settings.agreements;
  }
};

void CheckMinutes(int64_t v, const char* what) {
  DZ_FUZZ_CHECK(v >= -kMonthLimit && v <= kMonthLimit, std::string(what) + " " + std::to_string(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static State* st = new State;
  if (size < 2) return 0;
  Session& s = st->session;
  // First byte: the worker and the month start; second: how many patches of
  // 7 bytes (record, offset, 32-bit value) change the worker's agreement.
  const uint8_t mode = data[0];
  size_t patches = data[1] % 16, at = 2;
  const int workers[4] = {1, 2, 4, 3};
  s.CurrentWorker = workers[mode & 3];
  int k = s.settings.Worker(s.CurrentWorker).AgreementNumber();
  if (k < 1 || k > kMaxAgreements) k = 1;  // as the settings read it
  Agreement& a = s.settings.agreements[size_t(k)];
  for (; patches > 0 && at + 7 <= size; --patches, at += 7) {
    const uint16_t off = uint16_t(data[at + 1] | data[at + 2] << 8);
    auto put = [&](auto& bytes) {
      const size_t p = off % (bytes.size() - 3);
      for (size_t i = 0; i < 4; ++i) bytes[p + i] = data[at + 3 + i];
    };
    switch (data[at] & 3) {
      case 0: put(a.M.bytes); break;
      case 1: put(a.D.bytes); break;
      case 2: put(a.S.bytes); break;
      default: put(a.X.bytes); break;
    }
  }
  st->files.files.clear();
  st->files.files[(s.settings.MonthDir() / "m1304.wrk").string()] =
      std::string(reinterpret_cast<const char*>(data + at), size - at);
  s.index.ClearIndex();
  s.period = (mode & 4) ? Period{"21/03/13", "20/04/13"} : Period{"01/04/13", "30/04/13"};

  MonthView view = ShowWorkerMonth(s, {.firstOpen = true});
  const TCalculatedSummaryTime& sum = s.month.summary;
  CheckMinutes(sum.worked, "worked");
  CheckMinutes(sum.counted, "counted");
  CheckMinutes(sum.overtime, "overtime");
  CheckMinutes(sum.presenceMinutes, "presence");
  for (int t = 1; t <= 4; ++t) CheckMinutes(sum.tiers[size_t(t)], "tier");
  DZ_FUZZ_CHECK(sum.daysPresent >= 0 && sum.daysPresent <= 31, std::to_string(sum.daysPresent));
  DZ_FUZZ_CHECK(std::isfinite(s.month.breakTotal) && s.month.breakTotal >= 0 &&
                    s.month.breakTotal <= 31 * 3 * kMaxBreakMinutes,
                std::to_string(s.month.breakTotal));
  (void)view;

  s.settings.agreements = st->pristine;
  return 0;
}
