/*
 * Checks the month-file layer against fixture settings: line reading with start positions,
 * decoding of 30-character records into a TTransRec in both full and index form, and the append
 * and overwrite paths. MonthFileTest loads three workers and a December 2013 period with current
 * worker 9. Decodes run with and without a DecodeCache built from the same settings and must
 * agree. A stored record is 30 characters plus CR LF, so the n-th whole record starts at byte 32n.
 * FailingFileAccess, isolated runs and child processes of this program produce failed, cut-short
 * and concurrent writes.
 */
#include "store/month_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <random>
#include <string>
#include <vector>

#include "store/cp1255.h"
#include "support/failing_file_access.h"
#include "support/fixture_builder.h"
#include "support/processes.h"
#include "support/read_file.h"

namespace dz {
namespace {

using test::FixtureBuilder;
using test::ReadWholeFile;

void WriteAll(const std::filesystem::path& p, std::string_view bytes) {
  // Binary and truncating, so CR LF and high bytes land exactly as given and nothing of an earlier
  // case remains.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A record from its pieces; the pieces must make 30 characters.
std::string Rec(std::initializer_list<std::string_view> pieces) {
  std::string r;
  for (auto p : pieces) r += p;
  // A wrong length is reported where the record is built, yet the record is still returned so the
  // case runs on.
  EXPECT_EQ(r.size(), 30u) << r;
  return r;
}

class MonthFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Worker 1 has card 42. Worker 2 has cards 7 and 70 and works from 01/01/13 to 31/12/13.
    // Worker 3's card 55 has status 0, and it decodes as a cancelled worker (-1).
    fx.Worker(1).Card1("42").Active();
    fx.Worker(2).Card1("7").Card2("70").Active().Start("010113").End("311213");
    fx.Worker(3).Card1("55").Status('0');
    ASSERT_TRUE(fx.Load(s).ok);
    ctx.settings = &s;
    // Worker 9 is what a record takes when the current worker is asked for and the period is
    // checked.
    ctx.currentWorker = 9;
    ctx.periodStart = "01/12/13";
    ctx.periodEnd = "31/12/13";
  }

  FixtureBuilder fx;
  Settings s;
  DecodeContext ctx;
  TTransRec rec;
};

TEST_F(MonthFileTest, FileNameIsYearAndMonthOfTheDate) {
  struct Case {
    std::string date, name;
  };
  // The name is m, the two-digit year and the month, taken from a dd/mm/yy date: 31/01/14 gives
  // m1401.wrk.
  for (const Case& c : std::vector<Case>{{"31/01/14", "m1401.wrk"}, {"05/12/13", "m1312.wrk"}, {"01/10/99", "m9910.wrk"}}) {
    std::filesystem::path p = MonthFileName(s, c.date);
    EXPECT_EQ(p.filename().string(), c.name) << c.date;
    EXPECT_EQ(p.parent_path(), fx.Dir()) << c.date;
  }
  // Whatever the text, the name never leaves the data directory.
  EXPECT_EQ(MonthFileName(s, "01/../..").parent_path(), fx.Dir());
  EXPECT_EQ(MonthFileName(s, "").parent_path(), fx.Dir());
}

// Positions are the byte offsets where lines start, counting every byte read. After 30 characters
// and CR LF the next line starts at 32; after a 29-character line, at 31; after 31 characters, at
// 33. After 300 z's cut to 255, it still starts at 302. A final line without CR LF loses its last
// character, so a single byte gives an empty line.
TEST_F(MonthFileTest, ReadingRuleOfLines) {
  const std::string r1 = Rec({"01000004200001", "05-12-13", "1110830B"});
  const std::string r2 = Rec({"01000004200001", "05-12-13", "1111700E"});
  struct Expect {
    std::string line;
    int32_t position;
  };
  struct Case {
    std::string name, bytes;
    std::vector<Expect> lines;
  };
  const std::vector<Case> cases = {
      {"two records", r1 + "\r\n" + r2 + "\r\n", {{r1, 0}, {r2, 32}}},
      {"last record without CR LF loses its last character", r1 + "\r\n" + r2, {{r1, 0}, {r2.substr(0, 29), 32}}},
      {"a short line, then a record", r1.substr(1) + "\r\n" + r2 + "\r\n", {{r1.substr(1), 0}, {r2, 31}}},
      {"a long line, then a record", "x" + r1 + "\r\n" + r2 + "\r\n", {{"x" + r1, 0}, {r2, 33}}},
      {"one byte", "A", {{"", 0}}},
      {"a lone CR at the end", r1 + "\r", {{r1, 0}}},
      {"an empty file", "", {}},
      {"LF without CR is no line end", "ab\ncd\r\n", {{"ab\ncd", 0}}},
      {"a line longer than 255 characters is cut", std::string(300, 'z') + "\r\n" + r1 + "\r\n",
       {{std::string(255, 'z'), 0}, {r1, 302}}},
  };
  for (const Case& c : cases) {
    std::filesystem::path p = fx.Dir() / "lines.wrk";
    WriteAll(p, c.bytes);
    auto file = DefaultFileAccess().OpenRead(p);
    ASSERT_TRUE(file) << c.name;
    std::string line;
    // Starts at -1, so the first read must set it to 0.
    int32_t pos = -1;
    for (const Expect& e : c.lines) {
      ASSERT_TRUE(ReadRecordLine(*file, line, pos)) << c.name;
      EXPECT_EQ(line, e.line) << c.name;
      EXPECT_EQ(pos, e.position) << c.name;
    }
    EXPECT_FALSE(ReadRecordLine(*file, line, pos)) << c.name << ": nothing more";
  }
}

TEST_F(MonthFileTest, ReadErrorEndsTheLine) {
  const std::string r1 = Rec({"01000004200001", "05-12-13", "1110830B"});
  std::filesystem::path p = fx.Dir() / "lines.wrk";
  WriteAll(p, r1 + "\r\n" + r1 + "\r\n");
  test::FailingFileAccess fs;
  // Byte 40 lies inside the second record (32 to 61). The first line comes back whole, and the
  // second read fails instead of giving part of a line.
  fs.FailReadAt(40);
  auto file = fs.OpenRead(p);
  std::string line;
  int32_t pos = 0;
  ASSERT_TRUE(ReadRecordLine(*file, line, pos));
  EXPECT_EQ(line, r1);
  EXPECT_FALSE(ReadRecordLine(*file, line, pos));
}

// ---- decoding ----

struct DecodeCase {
  std::string name;
  std::string line;
  // These two are passed as the decode options. skipPeriodCheck defaults to true, so the period is
  // checked only where a case asks for it.
  bool useCurrentWorker = false;
  bool skipPeriodCheck = true;
  bool ok = false;
  // Runs whatever the result, so a rejected case can check the Worker code it left: -2 for a card
  // no worker has, -1 for a cancelled worker.
  std::function<void(const TTransRec&)> check = nullptr;
};

TEST_F(MonthFileTest, DecodeAcceptsAndRejectsEveryKindByItsRules) {
  // In punch records, card 0042 at characters 5 to 8 (from 0) is worker 1, and the last character
  // is the kind. The dashes sit at characters 17 and 20 counted from 1.
  const std::vector<DecodeCase> cases = {
      {"entry by hand", Rec({"01000004200001", "05-12-13", "1110830B"}), false, true, true,
       [](const TTransRec& r) {
         EXPECT_EQ(r.Kind, 'B');
         EXPECT_EQ(r.Worker, 1);
         EXPECT_EQ(r.CardNo, "0042");
         EXPECT_EQ(r.ZazavNo, "01");
         EXPECT_EQ(r.Date, "05/12/13");
         EXPECT_EQ(r.Time, "08:30");
         EXPECT_TRUE(r.Manual);
         EXPECT_EQ(r.Slot, '1');
         EXPECT_FALSE(r.PrevDay);
         EXPECT_FALSE(r.IsSpecial);
         EXPECT_EQ(r.Value24, 1);
         EXPECT_EQ(r.Flags13, 0);
       }},
      {"clock exit of the previous day, telephone flag, project 0x1F, clock A",
       Rec({"0A0000042", "1F", "040", "06-12-13", "6", "3", "1", "0130", "E"}), false, true, true,
       [](const TTransRec& r) {
         EXPECT_EQ(r.Kind, 'E');
         EXPECT_EQ(r.ZazavNo, "10");
         EXPECT_FALSE(r.Manual);
         EXPECT_EQ(r.Flags13, 0x40);
         EXPECT_EQ(r.Value10, 0x1F);
         EXPECT_EQ(r.Value24, 3);
         EXPECT_EQ(r.Slot, '2');
         EXPECT_TRUE(r.PrevDay);
         EXPECT_EQ(r.Time, "01:30");
       }},
      {"absence report 88:07", Rec({"01000004200001", "05-12-13", "0118807B"}), false, true, true,
       [](const TTransRec& r) { EXPECT_EQ(r.Time, "88:07"); }},
      {"29 characters", Rec({"01000004200001", "05-12-13", "1110830B"}).substr(1), false, true, false},
      {"31 characters", Rec({"01000004200001", "05-12-13", "1110830B"}) + "B", false, true, false},
      {"kind X", Rec({"01000004200001", "05-12-13", "1110830X"}), false, true, false},
      {"lower-case kind", Rec({"01000004200001", "05-12-13", "1110830b"}), false, true, false},
      {"no dash at 17", Rec({"01000004200001", "05/12-13", "1110830B"}), false, true, false},
      {"no dash at 20", Rec({"01000004200001", "05-12/13", "1110830B"}), false, true, false},
      {"card of no worker", Rec({"01000099900001", "05-12-13", "1110830B"}), false, true, false,
       [](const TTransRec& r) { EXPECT_EQ(r.Worker, -2); }},
      {"card 0000", Rec({"01000000000001", "05-12-13", "1110830B"}), false, true, false,
       [](const TTransRec& r) { EXPECT_EQ(r.Worker, -2); }},
      {"card of a cancelled worker", Rec({"01000005500001", "05-12-13", "1110830B"}), false, true, false,
       [](const TTransRec& r) { EXPECT_EQ(r.Worker, -1); }},
      {"second card of worker 2", Rec({"01000007000001", "05-12-13", "1110830B"}), false, true, true,
       [](const TTransRec& r) { EXPECT_EQ(r.Worker, 2); }},
      {"before the start of work, even without the period check",
       Rec({"01000000700001", "31-12-12", "1110830B"}), false, true, false},
      {"after the end of work", Rec({"01000000700001", "01-01-14", "1110830B"}), false, true, false},
      {"on the last day of work", Rec({"01000000700001", "31-12-13", "1110830B"}), false, true, true},
      {"outside the period with the period check", Rec({"01000004200001", "30-11-13", "1110830B"}), true,
       false, false},
      {"inside the period: worker becomes the current worker", Rec({"01000004200001", "05-12-13", "1110830B"}),
       true, false, true, [](const TTransRec& r) { EXPECT_EQ(r.Worker, 9); }},
      {"current worker is not used without the period check",
       Rec({"01000004200001", "05-12-13", "1110830B"}), true, true, true,
       [](const TTransRec& r) { EXPECT_EQ(r.Worker, 1); }},
      {"void record with 88", Rec({"01000004200001", "05-12-13", "0118807D"}), false, true, true,
       [](const TTransRec& r) {
         EXPECT_TRUE(r.IsVoidReport);
         EXPECT_EQ(r.Kind, 'D');
       }},
      {"void record with 17", Rec({"01000004200001", "05-12-13", "0111707D"}), false, true, false},
      {"G without dashes", Rec({"01000004200001", "05/12/13", "0111234G"}), false, true, true,
       [](const TTransRec& r) {
         EXPECT_EQ(r.Time, "12:34");
         EXPECT_FALSE(r.IsSpecial);
       }},
      {"status with time 5A0 is 24:00",
       Rec({"3", "5", "abc", "0042", "def", "2A", "05", "A", "12", "0", "13", "ghi", "jkl", "N", "S"}), false, true,
       true,
       [](const TTransRec& r) {
         EXPECT_EQ(r.Kind, 'S');
         EXPECT_TRUE(r.IsSpecial);
         EXPECT_EQ(r.StatusTime, "24:00");
         EXPECT_EQ(r.StatusText, "abcdefghijkl");
         EXPECT_EQ(r.StatusFlags, 0x2A);
         EXPECT_EQ(r.Flags13, 0x2A);
         // StatusFlags and Flags13 both take the hexadecimal 2A, and StatusText joins the four
         // three-character pieces.
         EXPECT_EQ(r.StatusCode, 3);
         EXPECT_EQ(r.ZazavNo, "01");
         EXPECT_EQ(r.Date, "05/12/13");
         EXPECT_EQ(r.Time, "00:00");
       }},
      {"status with time 5A1 reads as 00:00",
       Rec({"0", "5", "abc", "0042", "def", "00", "05", "A", "12", "1", "13", "ghi", "jkl", "N", "S"}), false, true,
       true, [](const TTransRec& r) { EXPECT_EQ(r.StatusTime, "00:00"); }},
      {"status time 1E0 and blanks",
       Rec({"0", "1", "   ", "0042", "   ", "00", "05", "E", "12", "0", "13", "   ", "   ", "N", "S"}), false, true,
       true, [](const TTransRec& r) { EXPECT_EQ(r.StatusTime, "08:00"); }},
      {"status code above 12 reads as 0",
       Rec({"=", " ", "   ", "0042", "   ", "00", "05", " ", "12", " ", "13", "   ", "   ", "N", "S"}), false, true,
       true,
       [](const TTransRec& r) {
         // The code is the first character less '0': '<' gives 12, and '=' gives 13, which is
         // above 12 and so reads as 0.
         EXPECT_EQ(r.StatusCode, 0);
         EXPECT_EQ(r.StatusTime, "");  // blank time digits: no fixed standard
       }},
      {"status code 12", Rec({"<", " ", "   ", "0042", "   ", "00", "05", " ", "12", " ", "13", "   ", "   ", "N", "S"}),
       false, true, true, [](const TTransRec& r) { EXPECT_EQ(r.StatusCode, 12); }},
      {"correction accepted outside the period", Rec({"1", "01E0", "0042", "0000", "000A", "FFFF", "0010", "11", "01", "F"}),
       true, false, true,
       [](const TTransRec& r) {
         EXPECT_TRUE(r.IsSpecial);
         EXPECT_EQ(r.FixEnabled, '1');
         EXPECT_EQ(r.FixMonth, 11);
         EXPECT_EQ(r.MonthLetter, 11);
         EXPECT_EQ(r.Fix100, "01E0");
         EXPECT_EQ(r.Fix125, "0000");
         EXPECT_EQ(r.Fix150, "000A");
         EXPECT_EQ(r.Fix200, "FFFF");
         EXPECT_EQ(r.FixDeficit, "0010");
         // A correction carries no date, so it is accepted with the period check on and takes the
         // current worker.
         EXPECT_EQ(r.Worker, 9);
       }},
      {"monthly remark", Rec({"L", "0042", "            hello world!", "R"}), false, true, true,
       [](const TTransRec& r) {
         EXPECT_EQ(r.MonthLetter, 12);
         EXPECT_EQ(r.CardNo, "0042");
         EXPECT_EQ(r.Worker, 1);
         EXPECT_EQ(r.RemarkText, "            hello world!");
         EXPECT_EQ(r.ZazavNo, "01");
         EXPECT_TRUE(r.IsSpecial);
       }},
      {"monthly remark of no worker", Rec({"L", "0999", "            hello world!", "R"}), false, true, false,
       [](const TTransRec& r) { EXPECT_EQ(r.Worker, -2); }},
      {"money amount", Rec({"C", "0042", "  1234", "50", "                ", "M"}), false, true, true,
       [](const TTransRec& r) {
         // The expected amounts scale whole units and the two-digit fraction together: 1234 and 50
         // give 12345000, and -250 with 05 gives -2500500, the sign covering both parts.
         EXPECT_EQ(r.Amount, 12345000);
         EXPECT_EQ(r.MonthLetter, 3);
       }},
      {"negative money amount", Rec({"C", "0042", "  -250", "05", "                ", "M"}), false, true, true,
       [](const TTransRec& r) { EXPECT_EQ(r.Amount, -2500500); }},
      {"money amount that is no number", Rec({"C", "0042", "  12a4", "50", "                ", "M"}), false, true,
       false},
      {"blank money amount", Rec({"C", "0042", "      ", "  ", "                ", "M"}), false, true, false},
      {"project record", Rec({"123", "45", "0042", "6", "789", "0", "05-12-13", "ABC", "DEF", "0", "P"}), false,
       true, true,
       [](const TTransRec& r) {
         EXPECT_TRUE(r.IsSpecial);
         EXPECT_EQ(r.ZazavNo, "01");
         EXPECT_EQ(r.PValues[0], "123");
         // The second value joins two pieces, 45 and 6, into 456.
         EXPECT_EQ(r.PValues[1], "456");
         EXPECT_EQ(r.PValues[2], "789");
         EXPECT_EQ(r.PValues[3], "ABC");
         EXPECT_EQ(r.PValues[4], "DEF");
       }},
  };
  for (const DecodeCase& c : cases) {
    // Every case decodes once without a cache and once with one, and both runs must give the same
    // answer and fields.
    for (bool cached : {false, true}) {
      DecodeCache cache;
      cache.Build(s);
      DecodeContext dc = ctx;
      dc.cache = cached ? &cache : nullptr;
      TTransRec r;
      // A known earlier date, so a case's check can see whether the line set its own.
      r.Date = "01/01/01";
      EXPECT_EQ(DecodeRecord(c.line, r, dc, {c.useCurrentWorker, c.skipPeriodCheck}), c.ok)
          << c.name << (cached ? " (cached)" : "");
      if (c.check) c.check(r);
    }
  }
}

TEST_F(MonthFileTest, DatelessKindsKeepThePreviousDate) {
  // The first record sets both Date and the month that the index files dateless records under.
  ASSERT_TRUE(DecodeRecord(Rec({"01000004200001", "05-12-13", "1110830B"}), rec, ctx, kDecodeForScan));
  EXPECT_EQ(rec.IndexMonthDate, "05/12/13");
  ASSERT_TRUE(DecodeRecord(Rec({"1", "01E0", "0042", "0000", "000A", "FFFF", "0010", "11", "01", "F"}), rec, ctx,
                           kDecodeForScan));
  EXPECT_EQ(rec.Date, "05/12/13");
  // A record that fails after its date was read changes the date but not
  // the month the index files dateless records under.
  EXPECT_FALSE(DecodeRecord(Rec({"01000099900001", "07-11-13", "1110830B"}), rec, ctx, kDecodeForScan));
  EXPECT_EQ(rec.Date, "07/11/13");
  EXPECT_EQ(rec.IndexMonthDate, "05/12/13");
}

TEST_F(MonthFileTest, HandEnteredPunchDoesNotInheritTheFlagsOfTheRecordBefore) {
  // Flags 0040 give Flags13 0x40. The next hand entry, with 0001, must come back with 0 and not
  // keep the earlier 0x40.
  ASSERT_TRUE(DecodeRecord(Rec({"01000004200040", "05-12-13", "1110830B"}), rec, ctx, kDecodeForScan));
  EXPECT_EQ(rec.Flags13, 0x40);
  ASSERT_TRUE(DecodeRecord(Rec({"01000004200001", "05-12-13", "2110900B"}), rec, ctx, kDecodeForScan));
  EXPECT_EQ(rec.Flags13, 0);
  EXPECT_EQ(rec.Slot, '2');
  // The void record's slot digit 0 replaces the 2 left by the record before.
  ASSERT_TRUE(DecodeRecord(Rec({"01000004200001", "05-12-13", "0118807D"}), rec, ctx, kDecodeForScan));
  EXPECT_EQ(rec.Slot, '0');
}

TEST_F(MonthFileTest, CachedCardsAndEmploymentAgreeWithTheSettings) {
  // Several workers share or lose cards; the cache must answer as the
  // settings do for every four-digit card.
  fx.Worker(4).Card1("42").Status('0');
  fx.Worker(5).Card1("17").Active().Start("150613").End("bad!!!");
  fx.Worker(6).Card1("17").Active().Start("310299");
  ASSERT_TRUE(fx.Load(s).ok);
  DecodeCache cache;
  cache.Build(s);
  char card[5];
  // Every four-digit card from 0000 to 9999 must map to the same worker in the cache as
  // CardToWorker gives.
  for (int v = 0; v < 10000; ++v) {
    std::snprintf(card, sizeof card, "%04d", v);
    ASSERT_EQ(cache.workerOfCard[size_t(v)], s.CardToWorker(card)) << card;
  }
  DecodeContext cached = ctx;
  cached.cache = &cache;
  // 14-06-13 and 15-06-13 straddle worker 5's start, and 31-12-13 and 01-01-14 straddle worker 2's
  // end. Each date is decoded for cards 7, 17 and 42, both with and without the cache.
  for (const char* date : {"14-06-13", "15-06-13", "31-12-79", "01-01-80", "28-02-99", "01-03-99", "31-12-13",
                           "01-01-14"}) {
    for (const char* c : {"0007", "0017", "0042"}) {
      std::string line = Rec({"01000", c, "00001", date, "1110830B"});
      TTransRec a, b;
      EXPECT_EQ(DecodeRecord(line, a, ctx, kDecodeForScan), DecodeRecord(line, b, cached, kDecodeForScan)) << line;
      EXPECT_EQ(a.Worker, b.Worker) << line;
    }
  }
}

TEST_F(MonthFileTest, TheIndexFormOfTheDecodeAgreesWithTheFullDecode) {
  const std::vector<std::string> templates = {
      Rec({"01000004200001", "05-12-13", "1110830B"}),
      Rec({"0A0000007", "1F", "040", "06-12-13", "6", "3", "1", "0130", "E"}),
      Rec({"01000000700001", "31-12-12", "0118807D"}),
      Rec({"3", "5", "abc", "0007", "def", "2A", "05", "A", "12", "0", "13", "ghi", "jkl", "N", "S"}),
      Rec({"1", "01E0", "0042", "0000", "000A", "FFFF", "0010", "11", "01", "F"}),
      Rec({"L", "0070", "            hello world!", "R"}),
      Rec({"C", "0042", "  1234", "50", "                ", "M"}),
      Rec({"123", "45", "0042", "6", "789", "0", "05-12-13", "ABC", "DEF", "0", "P"}),
      Rec({"01000005500001", "05/12/13", "0111234G"}),
  };
  // Kind letters, separators, CR LF and two high bytes, so mutations produce the characters that
  // records are made of.
  const std::string alphabet = "0123456789-/ BEFSDPGRMX\r\n\x80\xff";
  // A fixed seed, so a failing line is the same on every run.
  std::mt19937 random(99);
  DecodeCache cache;
  cache.Build(s);
  DecodeContext cached = ctx;
  cached.cache = &cache;
  // Both records live across iterations, so any state carried from one decode to the next must
  // change the same way in both forms.
  TTransRec full, light;
  for (int i = 0; i < 60000; ++i) {
    std::string line = templates[random() % templates.size()];
    for (int k = int(random() % 4); k > 0; --k) line[random() % 30] = alphabet[random() % alphabet.size()];
    // One line in 50 is cut to 0 to 31 characters.
    if (random() % 50 == 0) line.resize(random() % 32);
    bool a = DecodeRecord(line, full, ctx, kDecodeForScan);
    // DecodeForIndex alternates between the cached and the plain context; both must match the full
    // decode on the fields checked below.
    bool b = DecodeForIndex(line, light, (i % 2) ? cached : ctx);
    ASSERT_EQ(a, b) << line;
    ASSERT_EQ(full.Worker, light.Worker) << line;
    ASSERT_EQ(full.IsSpecial, light.IsSpecial) << line;
    ASSERT_EQ(full.Kind, light.Kind) << line;
    ASSERT_EQ(full.Date, light.Date) << line;
    ASSERT_EQ(full.IndexMonthDate, light.IndexMonthDate) << line;
  }
}

TEST_F(MonthFileTest, GarbageNeverCrashesTheReaderOrTheDecoder) {
  std::mt19937 random(12345);
  const std::string good = Rec({"01000004200001", "05-12-13", "1110830B"});
  DecodeCache cache;
  cache.Build(s);
  for (int i = 0; i < 20000; ++i) {
    std::string line = good;
    // Odd rounds are wholly random bytes of length 0 to 39. Even rounds change three characters of
    // a good record.
    if (i % 2) {
      line.resize(random() % 40);
      for (char& ch : line) ch = char(random());
    } else {
      for (int k = 0; k < 3; ++k) line[random() % 30] = char(random());
    }
    DecodeContext dc = ctx;
    dc.cache = (i % 3) ? &cache : nullptr;
    // The options and the cache vary from round to round, so each combination meets garbage. Only
    // the absence of a crash is tested here.
    DecodeRecord(line, rec, dc, {.useCurrentWorker = i % 5 == 0, .skipPeriodCheck = i % 7 != 0});
    DecodeForIndex(line, rec, dc);
  }
  std::string bytes;
  for (int i = 0; i < 5000; ++i) {
    char c = char(random());
    bytes += (random() % 20 == 0) ? "\r\n" : std::string(1, c);
  }
  std::filesystem::path p = fx.Dir() / "garbage.wrk";
  WriteAll(p, bytes);
  auto file = DefaultFileAccess().OpenRead(p);
  std::string line;
  int32_t pos = 0, last = -1;
  while (ReadRecordLine(*file, line, pos)) {
    // Each line must start past the last one, so the reader never returns the same place twice.
    ASSERT_GT(pos, last);
    last = pos;
    DecodeRecord(line, rec, ctx, kDecodeForScan);
  }
}

// ---- writing ----

TEST_F(MonthFileTest, AppendReportsWhereTheRecordLanded) {
  std::filesystem::path p = fx.Dir() / "sub" / "dir" / "m1312.wrk";
  std::string error;
  EXPECT_EQ(OpenForAppend(DefaultFileAccess(), p, &error), 0);  // directory and file made
  EXPECT_TRUE(std::filesystem::exists(p));
  const std::string r1 = Rec({"01000004200001", "05-12-13", "1110830B"});
  AppendResult a = AppendRecord(DefaultFileAccess(), p, r1, &error);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.position, 0);
  // Someone else appends a partial line meanwhile; our next record still
  // reports the position where it really starts.
  { std::ofstream(p, std::ios::binary | std::ios::app) << "xyz"; }
  // 35 is the earlier record's 32 bytes plus the 3 stray ones. OpenForAppend gives the current
  // end, which is where the next append lands.
  EXPECT_EQ(OpenForAppend(DefaultFileAccess(), p, &error), 35);
  AppendResult b = AppendRecord(DefaultFileAccess(), p, r1, &error);
  EXPECT_EQ(b.position, 35);
  EXPECT_EQ(ReadWholeFile(p), r1 + "\r\nxyz" + r1 + "\r\n");
  EXPECT_TRUE(error.empty());
  // Only whole records are appended.
  EXPECT_FALSE(AppendRecord(DefaultFileAccess(), p, r1.substr(1), &error).ok);
  EXPECT_FALSE(AppendRecord(DefaultFileAccess(), p, r1 + "B", &error).ok);
  // 67 is 35 plus one 32-byte record, so the refused appends added nothing.
  EXPECT_EQ(std::filesystem::file_size(p), 67u);
}

TEST_F(MonthFileTest, DirectoryThatCannotBeMadeIsReportedWithItsName) {
  // A file where a directory is needed makes that directory impossible to create, and both calls
  // report its full path.
  WriteAll(fx.Dir() / "blocker", "a file, not a directory");
  std::filesystem::path dir = fx.Dir() / "blocker" / "data";
  std::string error;
  EXPECT_EQ(OpenForAppend(DefaultFileAccess(), dir / "m1312.wrk", &error), -1);
  EXPECT_EQ(error, "לא ניתן לייצר ספריה " + dir.string());
  error.clear();
  AppendResult r = AppendRecord(DefaultFileAccess(), dir / "m1312.wrk", Rec({"01000004200001", "05-12-13", "1110830B"}),
                                &error);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(error, "לא ניתן לייצר ספריה " + dir.string());
}

TEST_F(MonthFileTest, OverwriteNeverCreatesOrExtendsAFile) {
  std::filesystem::path p = fx.Dir() / "m1312.wrk";
  // With no file, nothing is written and no file is made.
  EXPECT_FALSE(OverwriteAt(DefaultFileAccess(), p, 0, "abc"));
  EXPECT_FALSE(std::filesystem::exists(p));
  WriteAll(p, "0123456789");
  struct Case {
    int64_t position;
    std::string bytes;
    bool ok;
    std::string after;
  };
  // Writes must fit inside the 10 bytes. 3 bytes at 7 end at 10 and succeed; 3 at 8 or 1 at 10
  // would extend the file, and -1 is refused. A refused write leaves the bytes as they were.
  for (const Case& c : std::vector<Case>{{7, "abc", true, "0123456abc"},
                                         {8, "xyz", false, "0123456abc"},
                                         {10, "x", false, "0123456abc"},
                                         {-1, "x", false, "0123456abc"},
                                         {0, "Z", true, "Z123456abc"}}) {
    EXPECT_EQ(OverwriteAt(DefaultFileAccess(), p, c.position, c.bytes), c.ok) << c.position;
    EXPECT_EQ(ReadWholeFile(p), c.after) << c.position;
  }
}

TEST_F(MonthFileTest, OnlyARegularFileIsReadOrWritten) {
  // Anyone may create names in the shared data directory.
  std::vector<std::filesystem::path> refused = {fx.Dir() / "m1312.wrk"};
  std::filesystem::create_directory(refused[0]);
#ifdef _WIN32
  refused.push_back(fx.Dir() / "NUL");  // a device under a file's name
  // A symbolic link (a reparse point) is refused, not followed.
  WriteAll(fx.Dir() / "target.wrk", Rec({"01000004200001", "05-12-13", "1110830B"}) + "\r\n");
  std::error_code linked;
  std::filesystem::create_symlink(fx.Dir() / "target.wrk", fx.Dir() / "m1311.wrk", linked);
  // (Wine makes no symbolic links; on Windows this needs the right to make them.)
  if (!linked) refused.push_back(fx.Dir() / "m1311.wrk");
  else std::printf("note: no symbolic link made here (%s); reparse points not tried\n", linked.message().c_str());
#endif
  // Every FileAccess operation is tried on each path: none of them reads, sizes, reports the path
  // present or writes to it.
  FileAccess& fs = DefaultFileAccess();
  for (const auto& p : refused) {
    EXPECT_EQ(fs.OpenRead(p), nullptr) << p;
    EXPECT_EQ(fs.SizeOf(p), 0) << p;
    EXPECT_FALSE(fs.Exists(p)) << p;
    std::string error;
    EXPECT_FALSE(fs.Append(p, std::string(30, 'x'), &error).ok) << p;
    EXPECT_FALSE(fs.Overwrite(p, 0, "x")) << p;
  }
  // A refused name is left in place, not replaced.
  EXPECT_TRUE(std::filesystem::is_directory(refused[0]));
#ifdef _WIN32
  EXPECT_EQ(ReadWholeFile(fx.Dir() / "target.wrk"), Rec({"01000004200001", "05-12-13", "1110830B"}) + "\r\n");
#endif
}

TEST_F(MonthFileTest, WritesToAReadOnlyFileFailAndChangeNothing) {
  std::filesystem::path p = fx.Dir() / "m1312.wrk";
  const std::string r1 = Rec({"01000004200001", "05-12-13", "1110830B"});
  WriteAll(p, r1 + "\r\n");
  // The directory stays writable, so only the file's own read-only state can stop the writes.
  std::filesystem::permissions(fx.Dir(), std::filesystem::perms(0755));
  test::SetReadOnly(p, true);
  // The isolated run returns 1 to 3 to say which write got through, or 0 when all three failed.
  int status = test::RunIsolated([&] {
    std::string error;
    if (AppendRecord(DefaultFileAccess(), p, r1, &error).ok) return 1;
    if (OpenForAppend(DefaultFileAccess(), p, &error) != -1) return 2;
    if (OverwriteAt(DefaultFileAccess(), p, 0, "9")) return 3;
    return 0;
  }, true);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadWholeFile(p), r1 + "\r\n");
  test::SetReadOnly(p, false);
}

TEST_F(MonthFileTest, AppendCutShortByAFullDeviceLeavesNoPartialRecord) {
  // A file size limit makes the system write only part of the record, as a
  // full disk does.
  std::filesystem::path p = fx.Dir() / "m1312.wrk";
  const std::string r1 = Rec({"01000004200001", "05-12-13", "1110830B"});
  WriteAll(p, r1 + "\r\n");
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no per-process file size limit to cut a write short";
#else
  int status = test::RunIsolated([&] {
    // Past the limit the system sends SIGXFSZ, which would end the process. With the signal
    // ignored, the write returns short instead.
    signal(SIGXFSZ, SIG_IGN);
    // 48 bytes: the file holds 32, so the append's 32 bytes, reaching 64, can only be written as
    // far as 48, which is 16 of them.
    rlimit limit{48, 48};
    // 10 sets a failed limit apart from an append that succeeded (1).
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    std::string error;
    if (AppendRecord(DefaultFileAccess(), p, r1, &error).ok) return 1;
    return 0;
  }, false);
  EXPECT_EQ(status, 0);
  // The cut-short append was reported as failed, and no part of it stays in the file.
  EXPECT_EQ(ReadWholeFile(p), r1 + "\r\n");
#endif
}

TEST_F(MonthFileTest, FailingWriteAtAChosenByteIsReportedAndWritesNothing) {
  std::filesystem::path p = fx.Dir() / "m1312.wrk";
  const std::string r1 = Rec({"01000004200001", "05-12-13", "1110830B"});
  WriteAll(p, r1 + "\r\n" + r1 + "\r\n");
  test::FailingFileAccess fs;
  // The file holds 64 bytes. Byte 70 lies in the append's range (64 to 95) and in the overwrite's
  // (60 to 71), so both fail and both count in failedWrites.
  fs.FailWriteAt(70);
  std::string error;
  EXPECT_FALSE(AppendRecord(fs, p, r1, &error).ok);  // would land at 64..95
  EXPECT_FALSE(OverwriteAt(fs, p, 60, "abcdefghijkl"));
  EXPECT_EQ(ReadWholeFile(p), r1 + "\r\n" + r1 + "\r\n");
  EXPECT_EQ(fs.failedWrites, 2);
  EXPECT_TRUE(OverwriteAt(fs, p, 0, "1"));  // before the failing byte
}

TEST_F(MonthFileTest, CheckedOverwriteTouchesOnlyThisWorkersRecordOfTheKind) {
  std::filesystem::path p = fx.Dir() / "m1312.wrk";
  // The file holds a correction for card 0042 (worker 1) at 0, the same for card 0007 (worker 2)
  // at 32, and a remark at 64. Then come 20 bytes of a record with no line end, at 96.
  const std::string own = Rec({"0", "01E0", "0042", "0000", "0000", "0000", "0000", "12", "01", "F"});
  const std::string other = Rec({"0", "01E0", "0007", "0000", "0000", "0000", "0000", "12", "01", "F"});
  const std::string remark = Rec({"L", "0042", "            hello world!", "R"});
  WriteAll(p, own + "\r\n" + other + "\r\n" + remark + "\r\n" + own.substr(0, 20));
  const std::string before = ReadWholeFile(p);
  struct Case {
    std::string name;
    int64_t position;
    std::string kinds;
    OverwriteOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"another worker's record", 32, "F", OverwriteOutcome::NotThisRecord},
      {"another kind", 0, "S", OverwriteOutcome::NotThisRecord},
      {"not at a record start", 1, "F", OverwriteOutcome::NotThisRecord},
      {"a half record at the end", 96, "F", OverwriteOutcome::NotThisRecord},
      {"beyond the end", 4000, "F", OverwriteOutcome::NotThisRecord},
      {"no position", -1, "F", OverwriteOutcome::NotThisRecord},
  };
  for (const Case& c : cases) {
    // Each refused case must leave the file byte for byte as it was.
    EXPECT_EQ(OverwriteRecordChecked(DefaultFileAccess(), p, c.position, s, 1, c.kinds, 0, std::string(30, 'Z')),
              c.outcome)
        << c.name;
    EXPECT_EQ(ReadWholeFile(p), before) << c.name;
  }
  EXPECT_EQ(OverwriteRecordChecked(DefaultFileAccess(), fx.Dir() / "m0101.wrk", 0, s, 1, "F", 0, "Z"),
            OverwriteOutcome::NotThisRecord);
  // A read that fails is not taken as "not there".
  test::FailingFileAccess failing;
  failing.FailReadAt(10);
  EXPECT_EQ(OverwriteRecordChecked(failing, p, 0, s, 1, "F", 0, "1"), OverwriteOutcome::Failed);
  // R and M carry the card at positions 2-5.
  EXPECT_EQ(OverwriteRecordChecked(DefaultFileAccess(), p, 64, s, 1, "R", 29, "R"), OverwriteOutcome::Written);
  EXPECT_EQ(OverwriteRecordChecked(DefaultFileAccess(), p, 0, s, 1, "F", 0, "1"), OverwriteOutcome::Written);
  EXPECT_EQ(ReadWholeFile(p), "1" + before.substr(1));
  // Never past the record's 30 characters.
  EXPECT_EQ(OverwriteRecordChecked(DefaultFileAccess(), p, 0, s, 1, "F", 29, "FF"), OverwriteOutcome::Failed);
}

// One writer of the test below: appends its records as soon as the start
// file appears, and logs where each landed. Returns the exit code.
int AppendAsWriter(const std::filesystem::path& dir, int w, int records) {
  const std::filesystem::path p = dir / "m1312.wrk";
  // Waits for the start file for about a minute (60000 one-millisecond sleeps) and exits with 4 if
  // it never appears.
  for (int wait = 0; !std::filesystem::exists(dir / "start"); ++wait) {
    if (wait > 60000) return 4;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::ofstream log(dir / ("log" + std::to_string(w)), std::ios::trunc);
  for (int i = 0; i < records; ++i) {
    char line[31];
    // The writer digit, the index, the writer again, i*7 in 20 digits and B make 30 characters, so
    // no two records of the run are alike. The buffer's 31st byte takes the terminating null.
    std::snprintf(line, sizeof line, "%01d%04d%04d%020dB", w, i, w, i * 7);
    std::string error;
    AppendResult r = AppendRecord(DefaultFileAccess(), p, std::string_view(line, 30), &error);
    if (!r.ok) return 2;
    log << r.position << ' ' << line << '\n';
  }
  log.close();
  // Exit codes: 2 for a failed append, 3 for a log that could not be written.
  return log.good() ? 0 : 3;
}

TEST_F(MonthFileTest, SeveralProcessesAppendingAtOnceKeepEveryRecordWhole) {
  constexpr int kWriters = 6, kRecords = 400;
  // The writers are this test program started again: "<writer> <folder>".
  if (std::string role = test::ChildRole("DZ_APPEND_WRITER"); !role.empty()) {
    size_t blank = role.find(' ');
    std::string folder = role.substr(blank + 1);
    std::exit(AppendAsWriter(std::filesystem::path(std::u8string(folder.begin(), folder.end())),
                             std::stoi(role.substr(0, blank)), kRecords));
  }
  std::filesystem::path p = fx.Dir() / "m1312.wrk";
  const std::u8string dir = fx.Dir().u8string();
  std::vector<std::unique_ptr<test::SelfProcess>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::make_unique<test::SelfProcess>(
        "DZ_APPEND_WRITER", std::to_string(w) + " " + std::string(dir.begin(), dir.end())));
    ASSERT_TRUE(writers.back()->Started());
  }
  // All of them start appending at the same moment.
  std::ofstream(fx.Dir() / "start").close();
  // Each writer must exit 0, meaning all its appends succeeded and its log was written.
  for (auto& writer : writers) ASSERT_EQ(writer->Wait(), 0);
  const std::string bytes = ReadWholeFile(p);
  // 6 writers times 400 records times 32 bytes gives 76800 bytes, each record with CR LF at 30 of
  // its 32.
  ASSERT_EQ(bytes.size(), size_t(kWriters * kRecords * 32));
  for (size_t at = 0; at < bytes.size(); at += 32) ASSERT_EQ(bytes.substr(at + 30, 2), "\r\n") << at;
  std::vector<bool> seen(bytes.size() / 32, false);
  for (int w = 0; w < kWriters; ++w) {
    std::ifstream log(fx.Dir() / ("log" + std::to_string(w)));
    int64_t position;
    std::string line;
    int count = 0;
    while (log >> position >> line) {
      ASSERT_EQ(position % 32, 0);
      ASSERT_EQ(bytes.substr(size_t(position), 30), line);
      // Each 32-byte slot may be claimed by one logged record only. With 400 records per writer,
      // all 2400 slots are then accounted for.
      ASSERT_FALSE(seen[size_t(position / 32)]);
      seen[size_t(position / 32)] = true;
      ++count;
    }
    EXPECT_EQ(count, kRecords);
  }
}

// Anyone can create files in the shared directory: a FIFO, a directory or a
// symbolic link named like a month file is never read, written or waited on.
TEST_F(MonthFileTest, OnlyRegularFilesAreReadOrWritten) {
  const std::string r1 = Rec({"01000004200001", "05-12-13", "1110830B"});
  const std::filesystem::path target = fx.Dir() / "elsewhere.txt";
  WriteAll(target, r1 + "\r\n");
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  };
  // (Windows has no FIFO; Wine makes no symbolic links: the reparse points
  // are tried by OnlyARegularFileIsReadOrWritten where they can be made.)
  const std::vector<Case> cases = {
      {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
#ifndef _WIN32
      {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
      {"symbolic link", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(target, p); }},
      {"dangling link", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(fx.Dir() / "nowhere", p); }},
#endif
  };
  for (const Case& c : cases) {
    const std::filesystem::path p = fx.Dir() / "m1312.wrk";
    // Whatever the last case left is removed before the next kind of file is made.
    std::filesystem::remove_all(p);
    c.make(p);
    FileAccess& fs = DefaultFileAccess();
    // Status tells a name that is not a regular file apart from a missing one, as the end of the
    // test checks.
    EXPECT_EQ(fs.Status(p).state, FileState::NotRegular) << c.name;
    EXPECT_FALSE(fs.Exists(p)) << c.name;
    EXPECT_EQ(fs.SizeOf(p), 0) << c.name;
    EXPECT_EQ(fs.OpenRead(p), nullptr) << c.name;
    std::string error;
    EXPECT_FALSE(AppendRecord(fs, p, r1, &error).ok) << c.name;
    EXPECT_EQ(error, p.string() + ": not a regular file") << c.name;
    EXPECT_FALSE(fs.Overwrite(p, 0, "X")) << c.name;
    EXPECT_EQ(OverwriteRecordChecked(fs, p, 0, s, 1, "B", 0, "X"), OverwriteOutcome::NotThisRecord) << c.name;
    // The link's target is never written through.
    EXPECT_EQ(ReadWholeFile(target), r1 + "\r\n") << c.name;
    // A dangling link's target is never created.
    EXPECT_FALSE(std::filesystem::exists(fx.Dir() / "nowhere")) << c.name;
  }
  std::filesystem::remove_all(fx.Dir() / "m1312.wrk");
  EXPECT_EQ(DefaultFileAccess().Status(fx.Dir() / "m1312.wrk").state, FileState::Missing);
  WriteAll(fx.Dir() / "m1312.wrk", r1 + "\r\n");
  FileStatus regular = DefaultFileAccess().Status(fx.Dir() / "m1312.wrk");
  EXPECT_EQ(regular.state, FileState::Regular);
  // 32 is one record and its CR LF.
  EXPECT_EQ(regular.size, 32);
}

// An overwrite is read back. A write that breaks part way leaves the old
// record (written back) or the new one, or is reported as possible damage,
// never a half-new record reported as "nothing written".
TEST_F(MonthFileTest, InterruptedOverwriteIsVerifiedAndRestored) {
  std::filesystem::path p = fx.Dir() / "m1312.wrk";
  const std::string own = Rec({"0", "01E0", "0042", "0000", "0000", "0000", "0000", "12", "01", "F"});
  const std::string next = Rec({"01000004200001", "05-12-13", "1110830B"});
  const std::string fresh = Rec({"1", "0064", "0042", "0001", "0002", "0003", "0004", "12", "01", "F"});
  struct Case {
    const char* name;
    test::WriteFailure mode;
    bool partial;
    OverwriteOutcome outcome;
    std::string record;  // the 30 characters at 0 afterwards
  };
  // With the failure at byte 12, bytes 0 to 11 come from the new record and the rest from the old
  // one.
  std::string mixed = fresh.substr(0, 12) + own.substr(12);
  // When later writes work, the old bytes are written back and Failed is reported. When the device
  // stays broken after part of the new record was written, Damaged is reported and the mixed
  // record remains.
  const std::vector<Case> cases = {
      {"stops short, later writes work", test::WriteFailure::Once, true, OverwriteOutcome::Failed, own},
      {"nothing written, later writes work", test::WriteFailure::Once, false, OverwriteOutcome::Failed, own},
      // Writing the old bytes back stops at the same byte, after the changed ones.
      {"the byte keeps failing", test::WriteFailure::AtByte, true, OverwriteOutcome::Failed, own},
      {"the device breaks", test::WriteFailure::Sticky, true, OverwriteOutcome::Damaged, mixed},
      {"the device breaks before writing", test::WriteFailure::Sticky, false, OverwriteOutcome::Failed, own},
  };
  for (const Case& c : cases) {
    WriteAll(p, own + "\r\n" + next + "\r\n");
    test::FailingFileAccess fs;
    fs.FailWriteAt(12);
    fs.SetPartialWrites(c.partial);
    fs.SetWriteFailure(c.mode);
    EXPECT_EQ(OverwriteRecordChecked(fs, p, 0, s, 1, "F", 0, fresh), c.outcome) << c.name;
    EXPECT_EQ(ReadWholeFile(p), c.record + "\r\n" + next + "\r\n") << c.name;
  }
  // A write that fails after the last byte it had to change is in fact whole.
  WriteAll(p, own + "\r\n" + next + "\r\n");
  test::FailingFileAccess fs;
  // With no failure set, the verified write replaces own with fresh at 0 and reports Written.
  EXPECT_EQ(OverwriteVerified(fs, p, 0, 0, fresh, own), OverwriteOutcome::Written);
  EXPECT_EQ(ReadWholeFile(p), fresh + "\r\n" + next + "\r\n");
}

}  // namespace
}  // namespace dz
