// The benchmark data shared by the road benchmarks and the data-directory
// tool: 200 active workers with agreement 1, and a month file of December
// 2013 holding `records` punches of random workers, days and times.
#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "store/file_access.h"

#include "store/agreement.h"
#include "store/time_rules.h"
#include "support/fixture_builder.h"

namespace dz::bench {

constexpr int kWorkers = 200;

inline std::string CardOf(int worker) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", 1000 + worker);
  return buf;
}

inline std::string Time(int minutes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

// 200 active workers who may log in, agreement 1 with breaks and rounding.
inline void AddWorkers(dz::test::FixtureBuilder& fb) {
  for (int n = 1; n <= kWorkers; ++n)
    fb.Worker(n).Active().Name("עובד " + std::to_string(n)).Card1(CardOf(n)).Password("1").Agreement(1);
  fb.Agreement(1)
      .Byte('M', dz::ag::kOvertimeMode, 0)
      .Byte('M', dz::tr::kRulesEnabled, 1)
      .Window('M', dz::tr::kEntry1, 7, 30, 8, 10)
      .Time('M', dz::tr::kEntry1 + 4, 8, 0)
      .Byte('M', dz::tr::kEntry1Mode, 2)
      .Byte('M', dz::tr::kEntry1Mode + 3, 10)
      .Byte('M', dz::tr::kEntry1Mode + 4, 5)
      .Byte('D', dz::ag::kWorkWeek, 0x1F)
      .Break('S', dz::ag::kWorkdayBreak1, dz::BreakOrder::ThresholdMinutes, true, {{6.0f, 30.0f}, {4.0f, 15.0f}});
}

// `records` punches of December 2013 (32 bytes each), appended to the month file.
inline void AppendLargeMonth(dz::test::FixtureBuilder& fb, int records) {
  std::mt19937 random(42);
  std::string bytes;
  bytes.reserve(size_t(records) * 32);
  for (int i = 0; i < records; ++i) {
    int worker = 1 + int(random() % kWorkers);
    char date[16];
    std::snprintf(date, sizeof date, "%02d/12/13", 1 + int(random() % 31));
    bytes += dz::test::PunchLine({.kind = (i & 1) ? 'E' : 'B', .card = CardOf(worker), .date = date,
                                  .time = Time(int(random() % 1440))});
    bytes += "\r\n";
  }
  fb.AppendBytes("01/12/13", bytes);
}

// Waits until files written just now have settled (see FileStamp).
inline void Settle() { std::this_thread::sleep_for(std::chrono::nanoseconds(dz::kStampSettleNs + 100'000'000)); }

}  // namespace dz::bench
