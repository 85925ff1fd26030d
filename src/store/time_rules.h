// The entry and exit time rules of a work agreement: windows that replace a
// punch time by a fixed time or round it to the half or full hour, and the
// early-entry and lateness windows against which entries are tested. All
// fields come from the agreement main record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/agreement.h"

namespace dz {

// Offsets of the time rules in the agreement main record.
namespace tr {
constexpr size_t kEarlyEntryWindow = 55, kLatenessWindow = 59;  // from, to (packed)
constexpr size_t kRulesEnabled = 64;
// Windows: from, to, target (packed times, 2 bytes each).
constexpr size_t kEntry1 = 65, kEntry2 = 71, kEntry3 = 77, kEntry4 = 96;
constexpr size_t kExit1 = 83, kExit2 = 89, kExit3 = 102, kExit4 = 108;
// Mode byte, then four tolerances: half-hour up, half-hour down, hour up, hour down.
constexpr size_t kEntry1Mode = 221, kEntry2Mode = 226, kEntry3Mode = 231;
constexpr size_t kExit1Mode = 236, kExit2Mode = 241;
// Weekday masks (bit weekday - 1, Sunday = bit 0).
constexpr size_t kEntry1Mask = 292, kEntry2Mask = 293, kEntry3Mask = 294;
constexpr size_t kExit1Mask = 295, kExit2Mask = 296, kEarlyLateMask = 297;
constexpr size_t kEntry4Mask = 298, kExit3Mask = 299, kExit4Mask = 300;
}  // namespace tr

// Modes of a rounding window.
enum class WindowMode : uint8_t { Replace = 0, HalfHour = 1, FullHour = 2 };

// True when `weekday` (1 Sunday .. 7 Saturday) is allowed by `mask`; a
// weekday of 0 or above 7 is always allowed.
bool WeekdayAllowed(int weekday, uint8_t mask);

// Rounding steps: tolerance in minutes, minute and hour of the time. Each
// gives "hh:00" / "hh:30" or declines (nullopt). Rounding up from hour 23
// gives "24:00".
std::optional<std::string> RoundUpHalfHour(int tolerance, int minute, int hour);
std::optional<std::string> RoundDownHalfHour(int tolerance, int minute, int hour);
std::optional<std::string> RoundUpHour(int tolerance, int minute, int hour);
std::optional<std::string> RoundDownHour(int tolerance, int minute, int hour);

struct AdjustedEntry {
  std::string time;
  bool prevDay = false;  // the result belongs to the previous day
};

// The entry time after the agreement's entry windows. `apply` false, rules
// off, an absence report cell or an empty text leave the time unchanged.
AdjustedEntry AdjustEntryTime(const Agreement& a, std::string_view time, int weekday, bool apply);
// The exit time after the agreement's exit windows.
std::string AdjustExitTime(const Agreement& a, std::string_view time, int weekday);

// Whether an entry time falls in the agreement's early-entry window
// (resp. lateness window) on that weekday. An unset window (all four bytes
// 0), a weekday outside the mask, an empty text or an absence report cell
// never does.
bool InEarlyEntryWindow(const Agreement& a, std::string_view entryTime, int weekday);
bool InLatenessWindow(const Agreement& a, std::string_view entryTime, int weekday);

}  // namespace dz
