// The index scan's fast path for B and E records against the full decoder:
// over random and mutated records, the fast path either leaves the line to
// the decoder, touching nothing, or gives exactly the decoder's result
// (worker, kind, special flag, date, filing date), and a scan files exactly
// what decoding every record in turn would file, keeping each record's
// characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "store/month_file.h"
#include "store/tx_index.h"
#include "support/fixture_builder.h"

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

}  // namespace
}  // namespace dz
