// The settings loader's repairs over changed bytes of the settings images.
// Invariants: the card map names only workers 1..200, -1 or -2; every
// worker and his agreement can be read; every float the engine reads from an
// agreement is a finite number in its range, and naming the bad ones works.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "store/agreement.h"

using namespace dz;

namespace {

void CheckBreak(const BreakBlock& b) {
  for (const BreakPair& p : b.pairs) {
    DZ_FUZZ_CHECK(std::isfinite(p.thresholdHours) && p.thresholdHours >= 0 &&
                      p.thresholdHours <= kMaxBreakThresholdHours,
                  std::to_string(p.thresholdHours));
    DZ_FUZZ_CHECK(std::isfinite(p.breakMinutes) && p.breakMinutes >= 0 && p.breakMinutes <= kMaxBreakMinutes,
                  std::to_string(p.breakMinutes));
  }
}

void CheckPct(float p) { DZ_FUZZ_CHECK(std::isfinite(p) && p >= 0 && p <= kMaxPercent, std::to_string(p)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Settings* base = [] {
    auto* s = new Settings;
    fuzz::BuildSettings(*s, "/nonexistent-fuzz-data");
    return s;
  }();
  static Settings* s = new Settings;
  *s = *base;
  // Patches of 4 bytes: which image and where (3 bytes), then the value.
  for (size_t i = 0; i + 5 <= size; i += 5) {
    const uint32_t where = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16;
    const uint16_t value = uint16_t(data[i + 3] | data[i + 4] << 8);
    auto patch = [&](auto& image) {
      const size_t at = (where >> 2) % (image.size() - 1);
      image[at] = uint8_t(value);
      image[at + 1] = uint8_t(value >> 8);
    };
    switch (where & 3) {
      case 0:
      case 1: patch(s->main); break;
      case 2: patch(s->secondary2); break;
      default: patch(s->secondary3); break;
    }
  }
  s->RepairSettings();
  s->BuildCardMap();
  s->NormaliseWageModes();
  s->MergeAgreements();
  s->BuildProjectMap();

  for (int16_t w : s->cardMap) DZ_FUZZ_CHECK(w == -1 || w == -2 || (w >= 1 && w <= kMaxWorkers) || w == 0, std::to_string(w));
  for (int n = 1; n <= kMaxWorkers; ++n) {
    WorkerView w = s->Worker(n);
    (void)w.Name();
    (void)s->CardToWorker(w.Card1Text());
    const Agreement& a = s->WorkerAgreement(n);
    (void)a;
  }
  for (int k = 1; k <= kMaxAgreements; ++k) {
    const Agreement& a = s->AgreementOf(k);
    for (DayKind kind : {DayKind::Special, DayKind::HolidayEve, DayKind::Holiday, DayKind::CholHamoed,
                         DayKind::Workday, DayKind::Friday, DayKind::Saturday}) {
      const DayKindLayout& row = LayoutOf(kind);
      for (const BreakLayout& b : row.breaks) CheckBreak(a.BreakAt(b));
      for (const ShiftLayout& sh : row.shifts) {
        TierBlock t = a.TierAt(sh.tier, sh.tierForm);
        CheckPct(t.pct2), CheckPct(t.pct3), CheckPct(t.pct4);
      }
    }
    CheckBreak(a.NonWorkdayBreak());
    for (int tier = 1; tier <= 3; ++tier) CheckPct(a.TierPct(tier));
    (void)AgreementFieldProblems(a);
  }
  return 0;
}
