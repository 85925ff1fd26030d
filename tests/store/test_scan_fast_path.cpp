// The index scan's fast path for B and E records against the full decoder:
// over random and mutated records, the fast path either leaves the line to
// the decoder, touching nothing, or gives exactly the decoder's result
// (worker, kind, special flag, date, filing date), and a scan files exactly
// what decoding every record in turn would file, keeping each record's
// characters, whatever breaks its runs of records and wherever its buffer
// ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "store/month_file.h"
#include "store/record_lines.h"
#include "store/tx_index.h"
#include "support/fixture_builder.h"
#include "support/index_reference.h"

namespace dz {
namespace {

// Workers with four-digit cards, short cards, a cancelled one and
// employment bounds on either side of April 2013.
class FastPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.Worker(1).Active().Card1("1001");
    fx.Worker(2).Active().Card1("1002").Start("050413");
    fx.Worker(3).Active().Card1("1003").End("200413");
    fx.Worker(4).Status('0').Card1("1004");
    fx.Worker(5).Active().Card1("42").Card2("1005");
    fx.Worker(6).Active().Card1("1006").Start("010480").End("311279");
    fx.Worker(200).Active().Card1("9999").Start("150413").End("160413");
    ASSERT_TRUE(fx.Load(settings).ok);
    cache.Build(settings);
    ctx.settings = &settings;
    ctx.cache = &cache;
  }

  // A punch of a random known or unknown card, date and kind.
  std::string RandomPunch(std::mt19937& random) {
    static const char* cards[] = {"1001", "1002", "1003", "1004", "0042", "1005", "1006", "9999", "1234", "0000"};
    test::PunchFields f;
    f.kind = random() % 2 ? 'B' : 'E';
    f.card = cards[random() % 10];
    char date[9];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", int(random() % 33), int(1 + random() % 12),
                  int(random() % 4 == 0 ? random() % 100 : 13));
    f.date = date;
    f.time = "08:00";
    f.slot = int(random() % 4);
    return test::PunchLine(f);
  }

  // Some bytes of `line` changed to digits, separators, kind letters,
  // blanks or any byte; now and then a line cut or lengthened.
  std::string Mutate(std::string line, std::mt19937& random) {
    static const char alphabet[] = "0123456789--//  BEFSRMDGP\x00\xff\t";
    const int changes = int(random() % 4);
    for (int i = 0; i < changes; ++i) {
      size_t at = random() % line.size();
      line[at] = random() % 4 == 0 ? char(random() % 256) : alphabet[random() % (sizeof alphabet - 1)];
    }
    if (random() % 50 == 0) line.pop_back();
    if (random() % 50 == 0) line += 'B';
    return line;
  }

  test::FixtureBuilder fx;
  Settings settings;
  DecodeCache cache;
  DecodeContext ctx;
};

TEST_F(FastPathTest, AgreesWithTheDecoderOnRandomAndMutatedRecords) {
  std::mt19937 random(20131);
  int handled = 0, accepted = 0, rejected = 0;
  TTransRec previous;
  previous.Date = "17/03/13";
  previous.IndexMonthDate = "17/03/13";
  for (int i = 0; i < 200000; ++i) {
    std::string line = RandomPunch(random);
    if (random() % 3 != 0) line = Mutate(line, random);
    TTransRec fast = previous, full = previous;
    const int f = DecodePunchForIndex(line, fast, cache);
    const bool d = DecodeForIndex(line, full, ctx);
    if (f < 0) {
      EXPECT_EQ(fast.Date, previous.Date) << line;
      EXPECT_EQ(fast.Worker, previous.Worker) << line;
      EXPECT_EQ(fast.IndexMonthDate, previous.IndexMonthDate) << line;
    } else {
      ++handled;
      (f == 1 ? accepted : rejected) += 1;
      ASSERT_EQ(f == 1, d) << line;
      ASSERT_EQ(fast.Worker, full.Worker) << line;
      ASSERT_EQ(fast.Kind, full.Kind) << line;
      ASSERT_EQ(fast.IsSpecial, full.IsSpecial) << line;
      ASSERT_EQ(fast.Date, full.Date) << line;
      ASSERT_EQ(fast.IndexMonthDate, full.IndexMonthDate) << line;
    }
    previous = full;  // the next line starts from whatever this one left
  }
  // Both outcomes and the decoder's own cases are covered.
  EXPECT_GT(accepted, 20000);
  EXPECT_GT(rejected, 20000);
  EXPECT_GT(200000 - handled, 20000);
}

// A whole file of such records scanned, against decoding each in turn and
// filing it under the file's month (records without a date under the month
// of the record before them).
TEST_F(FastPathTest, TheScanFilesWhatTheDecoderWould) {
  std::mt19937 random(77);
  static const char* others[] = {
      "F00100000002000300040005000411F", "M1001000123450000000000000000M", "R1001remark text of april  13R",
      "01abc1001def0002-04-13ghijkl2S", "0000010010000002-04-13000888D"};
  std::string bytes;
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    if (random() % 10 == 0) {
      line = std::string(others[random() % 5]).substr(0, 30);
      line.resize(30, ' ');
    } else {
      line = RandomPunch(random);
      if (random() % 3 == 0) line = Mutate(line, random);
      line.resize(30, ' ');  // every line a record long: positions stay 32 apart
    }
    std::replace(line.begin(), line.end(), '\n', ' ');
    lines.push_back(line);
    bytes += line + "\r\n";
  }
  fx.AppendBytes("01/04/13", bytes);

  TxIndex index;
  TTransRec rec;
  index.IndexNewRecords(settings, "01/04/13", "30/04/13", DefaultFileAccess(), rec);

  std::array<std::vector<int32_t>, kMaxWorkers + 1> expected;
  TTransRec ref;
  ref.IndexMonthDate = "01/04/13";
  DecodeContext plain;
  plain.settings = &settings;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!DecodeForIndex(lines[i], ref, plain)) continue;
    if (ref.Worker < 1 || ref.Worker > kMaxWorkers || ref.IndexMonthDate.substr(3, 5) != "04/13") continue;
    if (expected[size_t(ref.Worker)].size() < size_t(kMaxItems)) expected[size_t(ref.Worker)].push_back(int32_t(i * 32));
  }
  int filed = 0;
  for (int w = 1; w <= kMaxWorkers; ++w) {
    const WorkerList& list = index.WorkerItems(w);
    std::vector<int32_t> got;
    const IndexSlot& slot = index.Slot(index.CurrentSlot());
    for (int i = 0; i < list.Count; ++i) {
      got.push_back(list.Items[size_t(i)].ItemPos);
      // The record kept in memory is the file's.
      ASSERT_EQ(std::string(slot.Records.get() + (size_t(w) * kMaxItems + size_t(i)) * kRecordChars, kRecordChars),
                lines[size_t(list.Items[size_t(i)].ItemPos / 32)]);
    }
    EXPECT_EQ(got, expected[size_t(w)]) << "worker " << w;
    filed += list.Count;
  }
  EXPECT_GT(filed, 100);
}

#if defined(DZ_SCAN_AVX2)
__attribute__((target("avx2"))) PunchRecord ClassifyAvx2(const char* p, const PunchTables& tables) {
  return ClassifyPunchRecordAvx2(p, tables.Lookup());
}
#endif

// The run loop's form of the fast path, over whole 32-byte records (in
// SSE2 and, where the processor has it, AVX2): the
// line end first, then exactly ClassifyPunchForIndex's answer, and the
// month of the file told without a date key, for months in which the
// workers' employment begins, ends, covers or misses the whole month.
TEST_F(FastPathTest, TheRunLoopsFormAgreesOnWholeRecords) {
  std::mt19937 random(4242);
  int ended = 0, inMonth = 0, accepted = 0;
  for (const char* month : {"04/13", "03/13", "12/79", "04-13"}) {
    const PunchTables tables(cache, month);
    for (int i = 0; i < 100000; ++i) {
      std::string line = RandomPunch(random);
      if (random() % 3 != 0) line = Mutate(line, random);
      if (random() % 4 == 0) line.replace(17, 5, std::string(month, 5));
      line.resize(30, ' ');
      std::string bytes = line + "\r\n";
      if (random() % 8 == 0) bytes[30 + random() % 2] = char(random() % 4 == 0 ? random() : 'x');
      const PunchRecord run = ClassifyPunchRecord(bytes.data(), tables);
#if defined(DZ_SCAN_AVX2)
      if (__builtin_cpu_supports("avx2")) {
        const PunchRecord wide = ClassifyAvx2(bytes.data(), tables);
        ASSERT_EQ(std::tie(wide.result, wide.worker, wide.inMonth, wide.date),
                  std::tie(run.result, run.worker, run.inMonth, run.date))
            << bytes;
      }
#endif
      if (bytes[31] != '\n') {
        ASSERT_EQ(run.result, -2) << bytes;
        continue;
      }
      ++ended;
      int worker = 0;
      uint64_t date = 0;
      const int one = ClassifyPunchForIndex(bytes.data(), cache, worker, date);
      ASSERT_EQ(run.result, one) << bytes;
      if (one < 0) continue;
      ASSERT_EQ(run.worker, worker) << bytes;
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(&run.date), 8), line.substr(14, 8)) << bytes;
      const bool sameMonth = month[2] == '/' && line.substr(17, 2) == std::string(month, 2) &&
                             line.substr(20, 2) == std::string(month + 3, 2);
      ASSERT_EQ(run.inMonth, sameMonth) << bytes;
      TTransRec decoded;
      ASSERT_EQ(DecodeForIndex(line, decoded, ctx), one == 1) << bytes;
      inMonth += run.inMonth;
      accepted += one;
    }
  }
  EXPECT_GT(ended, 300000);
  EXPECT_GT(inMonth, 4000);
  EXPECT_GT(accepted, 50000);
}

// Scans of month files against the reference (every line decoded in turn):
// the lists, the dropped counts, the kept records, where the scan stopped,
// what it left in the shared record and how often the window had its turn.
class ScanAgreementTest : public FastPathTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FastPathTest::SetUp();
    AllowWideScan(GetParam());
  }
  void TearDown() override { AllowWideScan(true); }
  void Write(const std::string& bytes) {
    std::ofstream(fx.MonthFile("01/04/13"), std::ios::binary | std::ios::trunc) << bytes;
  }
  // The current slot of `index` holds `expected` for the worker it files
  // (`only`, 0: every worker): his list, dropped count and kept records
  // (the file's `bytes`); the others' lists are empty.
  static void ExpectLists(const TxIndex& index, const test::ReferenceIndex& expected, const std::string& bytes,
                          int only) {
    const IndexSlot& slot = index.Slot(index.CurrentSlot());
    ASSERT_EQ(slot.FiledWorker, only);
    for (int w = 1; w <= kMaxWorkers; ++w) {
      const WorkerList& list = index.WorkerItems(w);
      ASSERT_EQ(&slot.Entries[size_t(w)], &list) << "worker " << w;
      if (only != 0 && w != only) {
        ASSERT_EQ(list.Count, 0) << "worker " << w;
        ASSERT_EQ(list.Dropped, 0) << "worker " << w;
        continue;
      }
      const char* kept = slot.Records.get() + size_t(only != 0 ? 0 : w) * kMaxItems * kRecordChars;
      std::vector<std::pair<int32_t, bool>> got;
      for (int i = 0; i < list.Count; ++i) {
        const IndexItem& item = list.Items[size_t(i)];
        got.emplace_back(item.ItemPos, item.ItemSpecial);
        ASSERT_EQ(std::string(kept + size_t(i) * kRecordChars, kRecordChars),
                  bytes.substr(size_t(item.ItemPos), kRecordChars));
      }
      ASSERT_EQ(got, expected.lists[size_t(w)]) << "worker " << w;
      ASSERT_EQ(list.Dropped, expected.dropped[size_t(w)]) << "worker " << w;
    }
  }
  // `bytes` scanned as one file, or its first `head` bytes first and then
  // the whole; `exitAtPump`: the program ends at that turn of the window.
  // By an index of every worker and by indexes filing one worker alone
  // (one with corrections and remarks, one with two cards).
  void ExpectAgreement(const std::string& bytes, size_t head, const std::string& what, int exitAtPump = 0) {
    for (int only : {0, 1, 5}) ExpectAgreementFiling(bytes, head, what, exitAtPump, only);
  }
  void ExpectAgreementFiling(const std::string& bytes, size_t head, const std::string& what, int exitAtPump,
                             int only) {
    SCOPED_TRACE(what + (only != 0 ? ", filing worker " + std::to_string(only) + " alone" : std::string()));
    TxIndex index;
    int filed = only;
    if (only != 0) index.FileOnlyWorkerOf(&filed);
    TTransRec rec, ref;
    rec.Date = ref.Date = "07/03/13";
    test::ReferenceIndex expected;
    int pumps = 0;
    bool exitRequested = false;
    auto pump = [&] {
      if (++pumps == exitAtPump) exitRequested = true;
    };
    if (head > 0) {
      Write(bytes.substr(0, head));
      index.IndexNewRecords(settings, "01/04/13", "30/04/13", DefaultFileAccess(), rec, pump, &exitRequested);
      test::ReferenceScan(std::string_view(bytes).substr(0, head), 0, settings, "01/04/13", ref, expected);
    }
    Write(bytes);
    index.IndexNewRecords(settings, "01/04/13", "30/04/13", DefaultFileAccess(), rec, pump, &exitRequested);
    const int64_t headLines = expected.lines;
    test::ReferenceScan(bytes, expected.readPos, settings, "01/04/13", ref, expected);
    const IndexSlot& slot = index.Slot(index.CurrentSlot());
    if (exitAtPump > 0) {
      // Only where the scan stopped is compared: at the end of the line of that turn.
      ASSERT_EQ(head, 0u);
      int64_t lines = 0, end = 0;
      test::ReferenceLines(bytes, 0, [&](std::string_view line, int64_t position) {
        if (++lines <= 100 * exitAtPump) end = std::max<int64_t>(end, position + int64_t(line.size()) + 2);
      });
      EXPECT_EQ(slot.SlotReadPos, lines < 100 * exitAtPump ? expected.readPos : end);
      return;
    }
    EXPECT_EQ(slot.SlotReadPos, expected.readPos);
    // Each scan counts its own lines.
    EXPECT_EQ(pumps, int(headLines / 100 + (expected.lines - headLines) / 100));
    EXPECT_EQ(test::ScanState(rec), test::ScanState(ref));
    ExpectLists(index, expected, bytes, only);
  }
  // A punch of one of the workers, mostly of April 2013.
  std::string Record(std::mt19937& random) {
    static const char* cards[] = {"1001", "1002", "1003", "1004", "1005", "1006", "9999", "1234"};
    test::PunchFields f;
    f.kind = random() % 2 ? 'B' : 'E';
    f.card = cards[random() % 8];
    char date[9];
    std::snprintf(date, sizeof date, "%02d/%02d/13", int(1 + random() % 30), random() % 8 == 0 ? 3 : 4);
    f.date = date;
    f.time = "08:00";
    return test::PunchLine(f) + "\r\n";
  }
};

// Every kind of break of a run of records, at every place in it: a short
// line, a record without its LF or its CR, records the decoder must read
// (a status, a correction that takes the date of the record before it, a
// remark, a kind between B and E, a mutated punch), the remains of a record
// that was never completed. Also scanned in two steps, the first ending at
// every place in the break.
TEST_P(ScanAgreementTest, RunsBrokenAtEveryPlace) {
  std::mt19937 random(99);
  std::vector<std::string> run;
  for (int i = 0; i < 230; ++i) run.push_back(Record(random));
  const std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> breaks = {
      {"short line", [](const std::string& r) { return "abc\r\n" + r; }},
      {"no LF", [](const std::string& r) { return r.substr(0, 31) + "x"; }},
      {"no CR", [](const std::string& r) { return r.substr(0, 30) + " \n"; }},
      {"status", [](const std::string&) { return std::string("01abc1002def0002-04-13ghijkl2S\r\n"); }},
      {"correction", [](const std::string&) { return std::string("F00100000002000300040005000411F\r\n"); }},
      {"remark", [](const std::string&) { return std::string("R1001remark text of april  13R\r\n"); }},
      {"kind C", [](const std::string& r) { return r.substr(0, 29) + "C\r\n"; }},
      {"letter in the card", [](const std::string& r) { return r.substr(0, 6) + "x" + r.substr(7); }},
      {"remains", [](const std::string& r) { return r.substr(0, 17) + r; }},
      {"long line", [](const std::string& r) { return std::string(70, '7') + r; }},
  };
  for (const auto& [name, breakRecord] : breaks) {
    for (size_t k : {0, 1, 2, 31, 98, 99, 100, 101, 199, 200, 228, 229}) {
      std::string bytes;
      size_t breakAt = 0;
      for (size_t i = 0; i < run.size(); ++i) {
        if (i == k) breakAt = bytes.size();
        bytes += i == k ? breakRecord(run[i]) : run[i];
      }
      ExpectAgreement(bytes, 0, name + " at " + std::to_string(k));
      if (k == 99) {
        for (size_t cut = breakAt; cut < breakAt + 34 && cut < bytes.size(); ++cut)
          ExpectAgreement(bytes, cut, name + " at " + std::to_string(k) + ", first scan up to " + std::to_string(cut));
      }
    }
  }
}

// A program ending in the middle of a run stops the scan at the end of the
// line of the window's turn, whatever breaks the runs around it.
TEST_P(ScanAgreementTest, AnEndRequestedAtAWindowsTurnStopsThere) {
  std::mt19937 random(5);
  for (int round = 0; round < 30; ++round) {
    std::string bytes;
    for (int i = 0; i < 400; ++i) {
      bytes += Record(random);
      if (random() % 20 == 0) bytes += "0100" + std::to_string(random() % 1000) + "\r\n";
    }
    ExpectAgreement(bytes, 0, "round " + std::to_string(round), 1 + round % 4);
  }
}

// Files of many buffers: short lines shift the records against the buffer's
// end, so that records, line ends and runs are cut there in every way.
TEST_P(ScanAgreementTest, BuffersEndingAnywhere) {
  std::mt19937 random(31);
  std::string bytes;
  while (bytes.size() < 3 * TxIndex::kScanBufferBytes + 1000) {
    bytes += Record(random);
    if (random() % 500 == 0) bytes += std::string(random() % 40, '5') + "\r\n";
    if (random() % 700 == 0) bytes += "F00100000002000300040005000411F\r\n";
  }
  // Around each buffer's end, every shift of the records.
  for (size_t shift = 0; shift < 32; ++shift)
    ExpectAgreement(std::string(shift, '1') + "\r\n" + bytes, 0, "shifted by " + std::to_string(shift));
  ExpectAgreement(bytes, TxIndex::kScanBufferBytes + 17, "in two scans");
}

// An index filing one worker, asked for another, reads its file again from
// the start and then holds what an index of every worker holds for him;
// asked for every worker, it becomes one; an index of every worker serves
// one worker as it is.
TEST_P(ScanAgreementTest, AnIndexOfOneWorkerAskedForAnotherIsBuiltAgain) {
  std::mt19937 random(8);
  std::string bytes;
  for (int i = 0; i < 5000; ++i) {
    bytes += Record(random);
    if (random() % 300 == 0) bytes += "F00100000002000300040005000411F\r\n";
    if (random() % 300 == 0) bytes += "R1001remark text of april  13R\r\n";
  }
  const size_t head = bytes.size() / 2 - 7;
  auto scanned = [&](size_t size) {
    TTransRec ref;
    ref.Date = "07/03/13";
    test::ReferenceIndex expected;
    test::ReferenceScan(std::string_view(bytes).substr(0, size), 0, settings, "01/04/13", ref, expected);
    return expected;
  };
  TxIndex index;
  TTransRec rec;
  rec.Date = "07/03/13";
  int worker = 1;
  index.FileOnlyWorkerOf(&worker);
  Write(bytes.substr(0, head));
  index.IndexNewRecords(settings, "01/04/13", "30/04/13", DefaultFileAccess(), rec);
  ExpectLists(index, scanned(head), bytes, 1);
  worker = 5;
  Write(bytes);
  index.IndexNewRecords(settings, "01/04/13", "30/04/13", DefaultFileAccess(), rec);
  ExpectLists(index, scanned(bytes.size()), bytes, 5);
  EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotReadPos, int64_t(bytes.size()));
  // The same worker again: only what was appended is read.
  bytes += Record(random) + Record(random);
  Write(bytes);
  index.IndexNewRecords(settings, "01/04/13", "30/04/13", DefaultFileAccess(), rec);
  ExpectLists(index, scanned(bytes.size()), bytes, 5);
  index.FileOnlyWorkerOf(nullptr);
  index.IndexNewRecords(settings, "01/04/13", "30/04/13", DefaultFileAccess(), rec);
  ExpectLists(index, scanned(bytes.size()), bytes, 0);
  worker = 2;
  index.FileOnlyWorkerOf(&worker);
  bytes += Record(random);
  Write(bytes);
  index.IndexNewRecords(settings, "01/04/13", "30/04/13", DefaultFileAccess(), rec);
  ExpectLists(index, scanned(bytes.size()), bytes, 0);
}

// With the widest vectors the processor has, and with SSE2 only (or the
// byte-by-byte form where there is none).
INSTANTIATE_TEST_SUITE_P(Widths, ScanAgreementTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Widest" : "Narrow"; });

// The line splitter by itself against the reading rule, through buffers of
// many sizes, and stopping at the last line start a 32-bit position allows
// (here a small one, so that the run and the line that reach past it are
// seen).
TEST(RecordLinesTest, LinesAndTheLastLineStartAgreeWithTheReadingRule) {
  class StringFile : public ReadableFile {
   public:
    explicit StringFile(std::string data) : data_(std::move(data)) {}
    int64_t Size() override { return int64_t(data_.size()); }
    bool Seek(int64_t position) override { return position >= 0 && (at_ = position, true); }
    int64_t Tell() override { return at_; }
    int64_t Read(void* buffer, int64_t count) override {
      // Never more than 100 bytes at once: reads end anywhere in a record.
      const int64_t n = std::min({count, int64_t(100), std::max<int64_t>(0, int64_t(data_.size()) - at_)});
      std::memcpy(buffer, data_.data() + at_, size_t(n));
      at_ += n;
      return n;
    }

   private:
    std::string data_;
    int64_t at_ = 0;
  };
  std::mt19937 random(8);
  for (int round = 0; round < 300; ++round) {
    std::string data;
    bool open = false;  // the last piece has no line end: the next one has
    while (data.size() < 3000) {
      switch (open ? 0 : random() % 5) {
        case 0: data += std::string(random() % 60, char('a' + random() % 26)) + "\r\n"; open = false; break;
        case 1: data += std::string(random() % 20, 'q'); open = true; break;
        default: data += std::string(30, char('A' + random() % 26)) + "\r\n";
      }
    }
    const size_t bufferBytes = std::vector<size_t>{100, 256, 1000, 4096}[random() % 4];
    const int64_t last = random() % 3 == 0 ? kLastLineStart : int64_t(random() % data.size());
    std::vector<std::pair<std::string, int64_t>> expected;
    const int64_t expectedEnd = test::ReferenceLines(
        data, 0, [&](std::string_view line, int64_t position) { expected.emplace_back(std::string(line), position); },
        last);
    StringFile file(data);
    std::vector<char> buffer(bufferBytes);
    std::vector<std::pair<std::string, int64_t>> got;
    bool stop = false;
    const int64_t end = SplitRecordLines(
        file, buffer, 0, stop, [&](std::string_view line, int64_t position) { got.emplace_back(line, position); },
        [&](const char* r, size_t n, int64_t position) {
          size_t i = 0;
          while (i < n && r[i * 32 + 31] == '\n') {
            got.emplace_back(std::string(r + i * 32, size_t(kRecordChars)), position + int64_t(i) * 32);
            ++i;
          }
          return i;
        },
        [] { FAIL() << "no line is longer than the buffer"; }, last);
    ASSERT_EQ(got, expected) << "round " << round << ", buffer " << bufferBytes << ", last start " << last;
    EXPECT_EQ(end, expectedEnd) << "round " << round;
  }
}

}  // namespace
}  // namespace dz
