// Several processes append to one month file through AppendRecord while an
// incremental scanner indexes it: every record must be whole and indexed
// exactly once. The short form runs with the tests; scripts/soak.sh runs the
// full form (DZ_SOAK_WRITERS=8 DZ_SOAK_RECORDS=10000). The writers are
// this test program started again (on both systems).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "store/month_file.h"
#include "store/tx_index.h"
#include "support/fixture_builder.h"
#include "support/processes.h"
#include "support/read_file.h"

namespace dz {
namespace {

int FromEnv(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// Record `seq` of writer `writer`: the card of worker 25 * writer + seq % 25
// + 1, the sequence number in hexadecimal at 10-13.
std::string Record(int writer, int seq) {
  const int worker = 25 * writer + seq % 25 + 1;
  char r[64];
  std::snprintf(r, sizeof r, "01000%04d%04X105-12-130110830B", worker, unsigned(seq) & 0xFFFF);
  return std::string(r, 30);
}

std::filesystem::path FromUtf8(const std::string& text) { return std::filesystem::path(std::u8string(text.begin(), text.end())); }

// A writer's part: its records, then a file "done<writer>" beside the month file.
int AppendAsWriter(int w, const std::filesystem::path& file, int records) {
  int failed = 0;
  for (int i = 0; i < records; ++i) {
    std::string error;
    if (!AppendRecord(DefaultFileAccess(), file, Record(w, i), &error).ok) ++failed;
  }
  std::ofstream(file.parent_path() / ("done" + std::to_string(w))).close();
  return failed == 0 ? 0 : 1;
}

TEST(Concurrency, ParallelAppendsWithAScannerAreWholeAndIndexedOnce) {
  const int writers = FromEnv("DZ_SOAK_WRITERS", 8), records = FromEnv("DZ_SOAK_RECORDS", 500);
  // A writer is this program started again: "<writer> <month file>".
  if (std::string role = test::ChildRole("DZ_SOAK_WRITER"); !role.empty()) {
    const size_t blank = role.find(' ');
    std::exit(AppendAsWriter(std::stoi(role.substr(0, blank)), FromUtf8(role.substr(blank + 1)), records));
  }
  ASSERT_LE(writers, 8);  // 25 workers each
  test::FixtureBuilder fx;
  for (int n = 1; n <= kMaxWorkers; ++n) fx.Worker(n).Active().Card1(std::to_string(n));
  Settings s;
  ASSERT_TRUE(fx.Load(s).ok);
  const std::filesystem::path file = fx.MonthFile("05/12/13");
  const std::u8string fileText = file.u8string();

  std::vector<std::unique_ptr<test::SelfProcess>> children;
  for (int w = 0; w < writers; ++w) {
    children.push_back(std::make_unique<test::SelfProcess>(
        "DZ_SOAK_WRITER", std::to_string(w) + " " + std::string(fileText.begin(), fileText.end())));
    ASSERT_TRUE(children.back()->Started());
  }
  auto allDone = [&] {
    for (int w = 0; w < writers; ++w)
      if (!std::filesystem::exists(file.parent_path() / ("done" + std::to_string(w)))) return false;
    return true;
  };
  // The scanner reads what has been appended so far, again and again, until
  // every writer is done (a writer that dies leaves no mark: the scanning
  // then stops after ten minutes and its exit status fails the test).
  TxIndex index;
  TTransRec rec;
  int scans = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  do {
    index.IndexNewRecords(s, "01/12/13", "31/12/13", DefaultFileAccess(), rec);
    ++scans;
  } while (!allDone() && std::chrono::steady_clock::now() < giveUp);
  for (auto& child : children) EXPECT_EQ(child->Wait(), 0);
  index.IndexNewRecords(s, "01/12/13", "31/12/13", DefaultFileAccess(), rec);

  const std::string bytes = test::ReadWholeFile(file);
  const int64_t total = int64_t(writers) * records;
  ASSERT_EQ(int64_t(bytes.size()), total * 32);
  std::set<std::string> seen;
  for (int64_t at = 0; at < int64_t(bytes.size()); at += 32) {
    ASSERT_EQ(bytes.substr(size_t(at) + 30, 2), "\r\n") << at;
    seen.insert(bytes.substr(size_t(at), 30));
  }
  EXPECT_EQ(int64_t(seen.size()), total);
  for (int w = 0; w < writers; ++w)
    for (int i = 0; i < records; ++i) ASSERT_TRUE(seen.count(Record(w, i))) << w << " " << i;

  // Every record indexed once: listed (up to 300 per worker) or counted as
  // beyond the list.
  int64_t found = 0;
  for (int n = 1; n <= 25 * writers; ++n) {
    const WorkerList& l = index.WorkerItems(n);
    std::set<int32_t> positions;
    for (int i = 0; i < l.Count; ++i) {
      const int32_t p = l.Items[size_t(i)].ItemPos;
      EXPECT_EQ(p % 32, 0);
      EXPECT_EQ(bytes.substr(size_t(p) + 5, 4), ZeroPadTo(std::to_string(n), 4));
      positions.insert(p);
    }
    EXPECT_EQ(int(positions.size()), l.Count) << n;
    found += l.Count + l.Dropped;
  }
  EXPECT_EQ(found, total);
  std::printf("concurrency: %d writers x %d appends, %d scans while writing: %lld records whole, %lld indexed\n",
              writers, records, scans, (long long)seen.size(), (long long)found);
}

}  // namespace
}  // namespace dz
