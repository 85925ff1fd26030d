// Several processes append to one month file through AppendRecord while an
// incremental scanner indexes it: every record must be whole and indexed
// exactly once. The short form runs with the tests; scripts/soak.sh runs the
// full form (DZ_SOAK_WRITERS=8 DZ_SOAK_RECORDS=10000).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "store/month_file.h"
#include "store/tx_index.h"
#include "support/fixture_builder.h"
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

TEST(Concurrency, ParallelAppendsWithAScannerAreWholeAndIndexedOnce) {
  const int writers = FromEnv("DZ_SOAK_WRITERS", 8), records = FromEnv("DZ_SOAK_RECORDS", 500);
  ASSERT_LE(writers, 8);  // 25 workers each
  test::FixtureBuilder fx;
  for (int n = 1; n <= kMaxWorkers; ++n) fx.Worker(n).Active().Card1(std::to_string(n));
  Settings s;
  ASSERT_TRUE(fx.Load(s).ok);
  const std::filesystem::path file = fx.MonthFile("05/12/13");

  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < records; ++i) {
        std::string error;
        if (!AppendRecord(DefaultFileAccess(), file, Record(w, i), &error).ok) ++failed;
      }
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  // The scanner reads what has been appended so far, again and again.
  TxIndex index;
  TTransRec rec;
  int scans = 0;
  for (size_t running = children.size(); running > 0;) {
    index.IndexNewRecords(s, "01/12/13", "31/12/13", DefaultFileAccess(), rec);
    ++scans;
    int status = 0;
    pid_t done = waitpid(-1, &status, WNOHANG);
    if (done > 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      --running;
    }
  }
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
