// One work agreement: the four records the engine reads by letter and offset
// (M main 302 bytes, D day 340, S shift 1000, X special 2502). Every accessor
// checks its bounds and throws std::out_of_range past the record.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "store/bytes.h"

namespace dz {

// A tier block: tier-1 limit (packed), then widths as 16-bit hours + minute
// byte. The 23-byte form carries a 32-bit float percentage after each width
// (limit +0, tier-2 width +2, pct +5, tier-3 width +9, pct +12, further
// width +16, pct +19); the 11-byte form has no percentages.
struct TierBlock {
  PackedTime limit;
  int tier2Hours = 0, tier2Minutes = 0;
  int tier3Hours = 0, tier3Minutes = 0;
  int furtherHours = 0, furtherMinutes = 0;
  float pct2 = 0, pct3 = 0, pct4 = 0;  // only in the 23-byte form
};

// A break block: enabled byte, then three pairs of 32-bit floats.
struct BreakPair {
  float thresholdHours = 24;
  float breakMinutes = 0;
};
struct BreakBlock {
  bool enabled = false;
  std::array<BreakPair, 3> pairs{};
};
enum class BreakOrder { ThresholdMinutes, MinutesThreshold };  // "t,m" and "m,t"

template <size_t N>
struct AgreementRecord {
  std::array<uint8_t, N> bytes{};

  std::span<const uint8_t> view() const { return bytes; }
  std::span<uint8_t> span() { return bytes; }
  uint8_t U8(size_t off) const { return ReadU8(bytes, off); }
  uint16_t U16(size_t off) const { return ReadU16(bytes, off); }
  int16_t I16(size_t off) const { return ReadI16(bytes, off); }
  int32_t I32(size_t off) const { return ReadI32(bytes, off); }
  float F32(size_t off) const { return ReadF32(bytes, off); }
  PackedTime Time(size_t off) const { return ReadPacked(bytes, off); }
  // Minutes of a packed time (hour * 60 + minute, no range rule).
  int Minutes(size_t off) const {
    PackedTime t = Time(off);
    return t.hour * 60 + t.minute;
  }
  TierBlock Tier23(size_t off) const {
    TierBlock t;
    t.limit = Time(off);
    t.tier2Hours = U16(off + 2), t.tier2Minutes = U8(off + 4), t.pct2 = F32(off + 5);
    t.tier3Hours = U16(off + 9), t.tier3Minutes = U8(off + 11), t.pct3 = F32(off + 12);
    t.furtherHours = U16(off + 16), t.furtherMinutes = U8(off + 18), t.pct4 = F32(off + 19);
    return t;
  }
  TierBlock Tier11(size_t off) const {
    TierBlock t;
    t.limit = Time(off);
    t.tier2Hours = U16(off + 2), t.tier2Minutes = U8(off + 4);
    t.tier3Hours = U16(off + 5), t.tier3Minutes = U8(off + 7);
    t.furtherHours = U16(off + 8), t.furtherMinutes = U8(off + 10);
    return t;
  }
  BreakBlock Break(size_t off, BreakOrder order) const {
    BreakBlock b;
    b.enabled = U8(off) != 0;
    for (size_t i = 0; i < 3; ++i) {
      float first = F32(off + 1 + 8 * i), second = F32(off + 5 + 8 * i);
      if (order == BreakOrder::ThresholdMinutes) b.pairs[i] = {first, second};
      else b.pairs[i] = {second, first};
    }
    return b;
  }
};

struct Agreement {
  static constexpr size_t kMainSize = 302, kDaySize = 340, kShiftSize = 1000, kSpecialSize = 2502;
  // X offsets of the engine count from this byte of the special record.
  static constexpr size_t kSpecialDayBase = 1350;

  AgreementRecord<kMainSize> M;
  AgreementRecord<kDaySize> D;
  AgreementRecord<kShiftSize> S;
  AgreementRecord<kSpecialSize> X;

  // X field at engine offset `off` (byte 1350 + off of the special record).
  uint8_t XU8(size_t off) const { return X.U8(kSpecialDayBase + off); }
  PackedTime XTime(size_t off) const { return X.Time(kSpecialDayBase + off); }

  // The 27-byte report-properties record of a report code (0 reads as 1,
  // codes outside 1..81 read the record of code 1).
  std::span<const uint8_t> ReportProperties(int code) const;
};

}  // namespace dz
