// The records the index keeps in memory: a second load of a month that did
// not change reads nothing from the file, and the file stays the truth: a
// record another program rewrites in place is shown by the next load.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "report/month_view.h"
#include "session/session.h"
#include "store/tx_index.h"
#include "support/fixture_builder.h"
#include "support/stamp_file_access.h"

namespace dz {
namespace {

using test::PunchFields;
using test::StampFileAccess;
using test::StampMode;

PunchFields P(char kind, const std::string& date, const std::string& time, const std::string& card) {
  PunchFields p;
  p.kind = kind;
  p.card = card;
  p.date = date;
  p.time = time;
  return p;
}

std::string Line(char kind, const std::string& date, const std::string& time, const std::string& card = "0007") {
  return test::PunchLine(P(kind, date, time, card));
}

// Worker 1 (card 7) and worker 2 (card 8), each with a pair on 02/04/13:
// records at 0 and 64 are worker 1's, at 32 and 96 worker 2's.
class KeptRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.Worker(1).Active().Name("דוד").Card1("7").Password("1");
    fx.Worker(2).Active().Name("רות").Card1("8").Password("1");
    fx.AppendLine("02/04/13", Line('B', "02/04/13", "08:00"))
        .AppendLine("02/04/13", Line('B', "02/04/13", "07:00", "0008"))
        .AppendLine("02/04/13", Line('E', "02/04/13", "16:00"))
        .AppendLine("02/04/13", Line('E', "02/04/13", "15:00", "0008"));
  }
  void Open(StampMode mode) {
    files = std::make_unique<StampFileAccess>(mode);
    s = std::make_unique<Session>();
    ASSERT_TRUE(fx.Load(s->settings).ok);
    s->clock = &clock;
    s->files = files.get();
  }
  // The entry and exit of 02/04/13 as shown for `worker`.
  std::string Pair(int worker, MonthView* out = nullptr) {
    s->CurrentWorker = worker;
    s->period = Period{"01/04/13", "30/04/13"};
    MonthView v = ShowWorkerMonth(*s);
    std::string pair = v.grid.rows[2][2] + "-" + v.grid.rows[2][3];
    if (out) *out = std::move(v);
    return pair;
  }
  std::filesystem::path File() const { return fx.MonthFile("02/04/13"); }

  test::FixtureBuilder fx;
  FixedClock clock{CivilDate{2013, 5, 15}};
  std::unique_ptr<StampFileAccess> files;
  std::unique_ptr<Session> s;
};

TEST_F(KeptRecordsTest, ASecondLoadOfAnUnchangedFileReadsNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows file layer gives no stamp: every load reads the month file";
#endif
  Open(StampMode::Settled);
  EXPECT_EQ(Pair(1), "08:00-16:00");
  EXPECT_GT(files->reads, 0);
  files->reads = files->opens = 0;
  EXPECT_EQ(Pair(1), "08:00-16:00");
  EXPECT_EQ(Pair(2), "07:00-15:00");
  EXPECT_EQ(files->reads, 0);
  EXPECT_EQ(files->opens, 0);  // one look at the file's name is enough
}

// An index filing only the worker shown (as the command line's month has
// it) keeps his records too; shown another worker, it reads the file again.
TEST_F(KeptRecordsTest, AnIndexOfTheWorkerShownKeepsHisRecordsAndIsBuiltAgainForAnother) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows file layer gives no stamp: every load reads the month file";
#endif
  Open(StampMode::Settled);
  s->index.FileOnlyWorkerOf(&s->CurrentWorker);
  EXPECT_EQ(Pair(1), "08:00-16:00");
  EXPECT_EQ(s->index.Slot(s->index.CurrentSlot()).FiledWorker, 1);
  files->reads = 0;
  EXPECT_EQ(Pair(1), "08:00-16:00");
  EXPECT_EQ(files->reads, 0);
  EXPECT_EQ(Pair(2), "07:00-15:00");
  EXPECT_EQ(s->index.Slot(s->index.CurrentSlot()).FiledWorker, 2);
  EXPECT_GT(files->reads, 0);
  EXPECT_EQ(Pair(1), "08:00-16:00");
}

// Another program rewrites a record in place, at the same size; which
// workers were loaded in between must not matter.
TEST_F(KeptRecordsTest, ARecordRewrittenInPlaceIsSeenByTheNextLoad) {
  struct Case {
    const char* name;
    int loadedBetween;  // 0: none
  };
  // By an index of every worker and by one filing only the worker shown.
  for (const bool oneWorker : {false, true}) {
    for (const Case& c : {Case{"directly", 0}, Case{"after the same worker", 1}, Case{"after another worker", 2}}) {
      SCOPED_TRACE(std::string(c.name) + (oneWorker ? ", filing the worker shown alone" : ""));
      Open(StampMode::Settled);
      if (oneWorker) s->index.FileOnlyWorkerOf(&s->CurrentWorker);
      ASSERT_EQ(Pair(1), "08:00-16:00");
      ASSERT_EQ(Pair(2), "07:00-15:00");
      test::WriteInPlace(File(), 64, Line('E', "02/04/13", "17:30"));
      test::TouchLater(File());
      if (c.loadedBetween == 2) {
        EXPECT_EQ(Pair(2), "07:00-15:00");
      }
      if (c.loadedBetween == 1) {
        EXPECT_EQ(Pair(1), "08:00-17:30");
      }
      EXPECT_EQ(Pair(1), "08:00-17:30");
      EXPECT_EQ(Pair(2), "07:00-15:00");
      // Put back for the next case.
      test::WriteInPlace(File(), 64, Line('E', "02/04/13", "16:00"));
      test::TouchLater(File());
    }
  }
}

// A rewrite in the same tick of the file system's clock leaves the times as
// they were: a file changed a moment ago is never served from memory.
TEST_F(KeptRecordsTest, AFileChangedAMomentAgoIsReadAgain) {
  Open(StampMode::AsIs);
  ASSERT_EQ(Pair(1), "08:00-16:00");
  files->reads = 0;
  test::WriteInPlace(File(), 64, Line('E', "02/04/13", "17:30"));
  EXPECT_EQ(Pair(1), "08:00-17:30");
  EXPECT_GT(files->reads, 0);
}

// Where the times do not tell a change, the worker's change marker does.
TEST_F(KeptRecordsTest, AChangeMarkerMakesTheLoadReadTheFile) {
  Open(StampMode::Frozen);
  ASSERT_EQ(Pair(1), "08:00-16:00");
  test::WriteInPlace(File(), 64, Line('E', "02/04/13", "17:30"));
  fx.WriteFile("C0007.upd", "");
  EXPECT_EQ(Pair(1), "08:00-17:30");
  // The marker stays until the screen deletes it: every load reads the file.
  files->reads = 0;
  test::WriteInPlace(File(), 64, Line('E', "02/04/13", "18:00"));
  EXPECT_EQ(Pair(1), "08:00-18:00");
  EXPECT_GT(files->reads, 0);
  // Once it is deleted, what was read last is served from memory (where
  // the file layer gives stamps: the Windows one gives none).
  std::filesystem::remove(fx.Dir() / "C0007.upd");
  files->reads = 0;
  EXPECT_EQ(Pair(1), "08:00-18:00");
#ifndef _WIN32
  EXPECT_EQ(files->reads, 0);
#endif
}

// A marker in another case, made after the directory was listed: the
// directory's times moved, so it is listed again and the marker is seen.
TEST_F(KeptRecordsTest, AChangeMarkerInAnotherCaseIsSeenByTheNextLoad) {
  Open(StampMode::Frozen);
  ASSERT_EQ(Pair(1), "08:00-16:00");
  ASSERT_EQ(Pair(2), "07:00-15:00");
  test::WriteInPlace(File(), 64, Line('E', "02/04/13", "17:30"));
  fx.WriteFile("c0007.UPD", "");
#ifndef _WIN32  // (the Windows layer gives directories no stamp: the names are listed every time)
  test::TouchLater(fx.Dir());
#endif
  EXPECT_EQ(Pair(1), "08:00-17:30");
}

// The month file renamed to another case between two loads, then rewritten.
TEST_F(KeptRecordsTest, AMonthFileRenamedToAnotherCaseIsFollowed) {
  Open(StampMode::Settled);
  ASSERT_EQ(Pair(1), "08:00-16:00");
  const std::filesystem::path upper = fx.Dir() / "M1304.WRK";
  std::filesystem::rename(File(), upper);
#ifndef _WIN32
  test::TouchLater(fx.Dir());
#endif
  test::WriteInPlace(upper, 64, Line('E', "02/04/13", "17:30"));
  test::TouchLater(upper);
  EXPECT_EQ(Pair(1), "08:00-17:30");
  EXPECT_EQ(Pair(2), "07:00-15:00");
}

// A record rewritten in place and a record appended in the same interval.
TEST_F(KeptRecordsTest, AnAppendAndAnInPlaceChangeTogether) {
  Open(StampMode::Settled);
  ASSERT_EQ(Pair(1), "08:00-16:00");
  test::WriteInPlace(File(), 0, Line('B', "02/04/13", "09:00"));
  fx.AppendLine("02/04/13", Line('B', "03/04/13", "10:00"));
  MonthView v;
  EXPECT_EQ(Pair(1, &v), "09:00-16:00");
  EXPECT_EQ(v.grid.rows[3][2], "10:00");
}

// The records moved by another program at the same size, with times that
// tell it: the loader's check finds the other worker's record at an indexed
// position and indexes the file again.
TEST_F(KeptRecordsTest, RecordsMovedAtTheSameSizeAreIndexedAgain) {
  Open(StampMode::Settled);
  ASSERT_EQ(Pair(1), "08:00-16:00");
  std::filesystem::remove(File());
  fx.AppendLine("02/04/13", Line('B', "02/04/13", "07:00", "0008"))
      .AppendLine("02/04/13", Line('B', "02/04/13", "08:00"))
      .AppendLine("02/04/13", Line('E', "02/04/13", "15:00", "0008"))
      .AppendLine("02/04/13", Line('E', "02/04/13", "16:00"));
  test::TouchLater(File());
  MonthView v;
  EXPECT_EQ(Pair(1, &v), "08:00-16:00");
  EXPECT_EQ(v.errors, std::vector<std::string>{"m1304.wrk changed since it was indexed: indexed again"});
  EXPECT_EQ(Pair(2), "07:00-15:00");
  files->reads = 0;
  EXPECT_EQ(Pair(1), "08:00-16:00");
#ifndef _WIN32  // the Windows file layer gives no stamp: every load reads the file
  EXPECT_EQ(files->reads, 0);
#endif
}

}  // namespace
}  // namespace dz
