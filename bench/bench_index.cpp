// The transaction index against a large month file.
//
//   IndexScan       a full scan of a month file of 1,000,000 records (32 MB)
//   IndexScanNarrow the same as on a processor without AVX2
//   PlainLineCount  a plain read of the same file through a buffer of the
//                   same size that only counts its line ends: the floor the
//                   scan is measured against (target: scan >= half of it)
//   ReadFile        read() of the same file through the same buffer, nothing
//                   else: the cost of the system calls and the copy
//   MemchrLineCount the line ends of the same file counted with memchr
//                   (vectorised by the C library), the honest floor of a scan
//   Rescan          IndexNewRecords when nothing was appended
//   LoadWorker      one worker's 300 records: seek, read and decode each
//
// The file is generated in a temporary directory at start-up and read from
// the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/bytes.h"
#include "store/month_file.h"
#include "store/settings.h"
#include "store/tx_index.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kWorkers = 200;
const char kPeriodStart[] = "01/12/13";
const char kPeriodEnd[] = "31/12/13";

struct BenchData {
  std::filesystem::path dir;
  std::filesystem::path file;
  dz::Settings settings;
  int64_t size = 0;
};

BenchData& Data() {
  static BenchData data;
  return data;
}

std::string CardOf(int worker) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", 1000 + worker);
  return buf;
}

// A month of clock punches of 200 workers with a day status now and then.
void Generate() {
  BenchData& d = Data();
  char pattern[] = "/tmp/dz-bench-index-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  d.dir = pattern;
  d.file = d.dir / "m1312.wrk";

  dz::Settings& s = d.settings;
  s.FillDefaults();
  dz::WriteLpString(s.main, dz::zv::kDataDir, 255, d.dir.string());
  for (int n = 1; n <= kWorkers; ++n) {
    size_t base = dz::zv::kWorkers + dz::zv::kWorkerSize * size_t(n - 1);
    s.main[base + dz::wk::kStatus] = '1';
    dz::WriteLpString(s.main, base + dz::wk::kCard1Text, 13, CardOf(n));
    // Most workers have a start of work, a few an end.
    if (n % 4 != 0) dz::WriteLpString(s.main, base + dz::wk::kStartOfWork, 6, "010110");
    if (n % 10 == 0) dz::WriteLpString(s.main, base + dz::wk::kEndOfWork, 6, "311230");
  }
  s.BuildCardMap();

  std::mt19937 random(42);
  std::string bytes;
  bytes.reserve(size_t(kRecords) * 32);
  char line[40];
  for (int i = 0; i < kRecords; ++i) {
    int worker = 1 + int(random() % kWorkers);
    int day = 1 + int(random() % 31);
    int minutes = int(random() % 1440);
    if (random() % 32 == 0) {
      // S: status, remark, card, flags, date with the time digits between.
      std::snprintf(line, sizeof line, "0%Xabc%sdef00%02d%X12%X13ghijklNS", (minutes >> 8) & 15,
                    CardOf(worker).c_str(), day, (minutes >> 4) & 15, minutes & 15);
    } else {
      std::snprintf(line, sizeof line, "0%X000%s00000%02d-12-13011%02d%02d%c", int(random() % 4) + 1,
                    CardOf(worker).c_str(), day, minutes / 60, minutes % 60, (i & 1) ? 'E' : 'B');
    }
    bytes.append(line, 30);
    bytes += "\r\n";
  }
  FILE* f = std::fopen(d.file.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
  d.size = int64_t(bytes.size());

  // Every record must be one the index takes.
  dz::TTransRec rec;
  dz::DecodeContext ctx;
  ctx.settings = &s;
  for (size_t at = 0; at < bytes.size(); at += 32 * 9973) {
    if (!dz::DecodeRecord(std::string_view(bytes).substr(at, 30), rec, ctx, dz::kDecodeForScan)) {
      std::fprintf(stderr, "bad generated record: %.30s\n", bytes.data() + at);
      std::abort();
    }
  }
}

void IndexScan(benchmark::State& state) {
  BenchData& d = Data();
  dz::TxIndex index;
  dz::TTransRec rec;
  for (auto _ : state) {
    index.ClearIndex();
    index.IndexNewRecords(d.settings, kPeriodStart, kPeriodEnd, dz::DefaultFileAccess(), rec);
    benchmark::DoNotOptimize(index.WorkerItems(1).Count);
  }
  if (index.Slot(index.CurrentSlot()).SlotReadPos != d.size) state.SkipWithError("scan did not reach the end");
  state.SetBytesProcessed(int64_t(state.iterations()) * d.size);
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

// IndexScan as on a processor without AVX2 (SSE2, or the byte-by-byte form).
void IndexScanNarrow(benchmark::State& state) {
  dz::AllowWideScan(false);
  IndexScan(state);
  dz::AllowWideScan(true);
}

void PlainLineCount(benchmark::State& state) {
  BenchData& d = Data();
  std::vector<char> buffer(dz::TxIndex::kScanBufferBytes);
  int64_t lines = 0;
  for (auto _ : state) {
    int fd = ::open(d.file.c_str(), O_RDONLY | O_CLOEXEC);
    lines = 0;
    for (;;) {
      ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n <= 0) break;
      lines += std::count(buffer.data(), buffer.data() + n, '\n');
    }
    ::close(fd);
    benchmark::DoNotOptimize(lines);
  }
  if (lines != kRecords) state.SkipWithError("wrong line count");
  state.SetBytesProcessed(int64_t(state.iterations()) * d.size);
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

void ReadFile(benchmark::State& state) {
  BenchData& d = Data();
  std::vector<char> buffer(dz::TxIndex::kScanBufferBytes);
  int64_t total = 0;
  for (auto _ : state) {
    int fd = ::open(d.file.c_str(), O_RDONLY | O_CLOEXEC);
    total = 0;
    for (;;) {
      ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n <= 0) break;
      total += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
  }
  if (total != d.size) state.SkipWithError("short read");
  state.SetBytesProcessed(int64_t(state.iterations()) * d.size);
}

void MemchrLineCount(benchmark::State& state) {
  BenchData& d = Data();
  std::vector<char> buffer(dz::TxIndex::kScanBufferBytes);
  int64_t lines = 0;
  for (auto _ : state) {
    int fd = ::open(d.file.c_str(), O_RDONLY | O_CLOEXEC);
    lines = 0;
    for (;;) {
      ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n <= 0) break;
      const char* p = buffer.data();
      const char* end = p + n;
      while (const void* q = std::memchr(p, '\n', size_t(end - p))) {
        ++lines;
        p = static_cast<const char*>(q) + 1;
      }
    }
    ::close(fd);
    benchmark::DoNotOptimize(lines);
  }
  if (lines != kRecords) state.SkipWithError("wrong line count");
  state.SetBytesProcessed(int64_t(state.iterations()) * d.size);
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

void Rescan(benchmark::State& state) {
  BenchData& d = Data();
  dz::TxIndex index;
  dz::TTransRec rec;
  index.IndexNewRecords(d.settings, kPeriodStart, kPeriodEnd, dz::DefaultFileAccess(), rec);
  for (auto _ : state) {
    index.IndexNewRecords(d.settings, kPeriodStart, kPeriodEnd, dz::DefaultFileAccess(), rec);
  }
}

void LoadWorker(benchmark::State& state) {
  BenchData& d = Data();
  dz::TxIndex index;
  dz::TTransRec rec;
  dz::FileAccess& fs = dz::DefaultFileAccess();
  index.IndexNewRecords(d.settings, kPeriodStart, kPeriodEnd, fs, rec);
  const int worker = 17;
  dz::DecodeContext ctx;
  ctx.settings = &d.settings;
  ctx.currentWorker = worker;
  ctx.periodStart = kPeriodStart;
  ctx.periodEnd = kPeriodEnd;
  std::string line;
  int decoded = 0;
  for (auto _ : state) {
    decoded = 0;
    std::filesystem::path path = index.SelectMonthFile(d.settings, kPeriodStart, fs);
    auto file = fs.OpenRead(path);
    const dz::WorkerList& list = index.WorkerItems(worker);
    for (int i = 0; i < std::min(list.Count, dz::kMaxItems); ++i) {
      int32_t position = list.Items[size_t(i)].ItemPos;
      if (position < 0 || !file->Seek(position) || !dz::ReadRecordLine(*file, line, position)) continue;
      decoded += dz::DecodeRecord(line, rec, ctx, dz::kDecodeForMonthLoad) ? 1 : 0;
    }
    benchmark::DoNotOptimize(decoded);
  }
  if (decoded != dz::kMaxItems) state.SkipWithError("the worker's list is not full");
  state.SetItemsProcessed(int64_t(state.iterations()) * decoded);
}

BENCHMARK(IndexScan)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexScanNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLineCount)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(MemchrLineCount)->Unit(benchmark::kMillisecond);
BENCHMARK(Rescan)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadWorker)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Generate();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(Data().dir, ec);
  return 0;
}
