/*
 * Tests the index that records, for each worker, the byte positions of his records in the month
 * files of a period. A fixture registers workers with card numbers, appends record lines to month
 * files and calls IndexNewRecords; each line plus its "\r\n" takes 32 bytes, so the Nth line
 * starts at 32*N. The tests then read the per-worker lists, the slot each month file was given and
 * the slot's read position. They also cover changed, shrunk and unreadable files, the cap on a
 * worker's list, message pumping and the marker files whose names are matched in any letter case.
 */
#include "store/tx_index.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/failing_file_access.h"
#include "support/fixture_builder.h"

namespace dz {
namespace {

using test::FixtureBuilder;
using test::PunchFields;

// Builds one punch record line through the support PunchLine, with the time defaulting to "08:00"
// and the kind to 'B'.
std::string Punch(std::string card, std::string date, std::string time = "08:00", char kind = 'B') {
  PunchFields f;
  f.card = card;
  f.date = date;
  f.time = time;
  f.kind = kind;
  return test::PunchLine(f);
}

// The positions in a worker's list of the current slot.
std::vector<int32_t> Positions(const TxIndex& index, int worker) {
  // Only the first Count entries are read: the tests treat Count, not the size of Items, as the
  // length of the list.
  const WorkerList& l = index.WorkerItems(worker);
  std::vector<int32_t> out;
  for (int i = 0; i < l.Count; ++i) out.push_back(l.Items[size_t(i)].ItemPos);
  return out;
}

// Workers 1 and 2 hold cards 42 and 7 and are active; worker 3 has status '0' and is expected
// never to be indexed. Workers 4..8 hold cards 104..108 for the pumping test. Each test starts
// from a successful Load.
class TxIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.Worker(1).Card1("42").Active();
    fx.Worker(2).Card1("7").Active();
    fx.Worker(3).Card1("55").Status('0');
    for (int n = 4; n <= 8; ++n) fx.Worker(n).Card1(std::to_string(100 + n)).Active();
    ASSERT_TRUE(fx.Load(s).ok);
  }
  // The default period is all of December 2013, and the one TTransRec is shared by every scan in a
  // test.
  void Scan(const std::string& start = "01/12/13", const std::string& end = "31/12/13") {
    index.IndexNewRecords(s, start, end, fs, rec);
  }
  // Any day of a month names the same month file, so this is the December file.
  std::filesystem::path Dec() const { return fx.MonthFile("01/12/13"); }
  // Starts the December file again, empty, with a fresh index.
  void EmptyDec() {
    // Truncates the file to zero bytes; ClearIndex is needed so positions from the previous loop
    // round are not kept against the new contents.
    std::ofstream(Dec(), std::ios::binary | std::ios::trunc).close();
    index.ClearIndex();
  }

  FixtureBuilder fx;
  Settings s;
  TxIndex index;
  TTransRec rec;
  // The real file access; the read-error test passes a FailingFileAccess in its place.
  FileAccess& fs = DefaultFileAccess();
};

// A period from 21/11 to 20/12 touches two month files, so each gets its own slot and the last one
// scanned is current. SlotReadPos is the number of bytes indexed: one November line gives 32, two
// December lines give 64.
TEST_F(TxIndexTest, PeriodOverTwoMonthsUsesTwoSlotsAndAThirdFileReusesTheOlderSlot) {
  fx.AppendLine("25/11/13", Punch("0042", "25/11/13"));
  fx.AppendLine("05/12/13", Punch("0007", "05/12/13"));
  fx.AppendLine("05/12/13", Punch("0042", "05/12/13"));
  Scan("21/11/13", "20/12/13");
  EXPECT_EQ(index.Slot(1).SlotFile, fx.MonthFile("25/11/13"));
  EXPECT_EQ(index.Slot(2).SlotFile, fx.MonthFile("05/12/13"));
  EXPECT_EQ(index.CurrentSlot(), 2);
  EXPECT_EQ(index.LastAssignedSlot(), 2);
  // Positions reads the current slot, December, where the 0007 line is at 0 and the 0042 line at
  // 32.
  EXPECT_EQ(Positions(index, 1), std::vector<int32_t>{32});
  EXPECT_EQ(Positions(index, 2), std::vector<int32_t>{0});
  // Entries is indexed by worker, so this is worker 1's November list.
  EXPECT_EQ(index.Slot(1).Entries[1].Count, 1);
  EXPECT_EQ(index.Slot(1).SlotReadPos, 32);
  EXPECT_EQ(index.Slot(2).SlotReadPos, 64);

  // January takes slot 1 (assigned before slot 2); December stays indexed.
  index.SelectMonthFile(s, "10/01/14", fs);
  EXPECT_EQ(index.CurrentSlot(), 1);
  EXPECT_EQ(index.Slot(1).SlotFile, fx.MonthFile("10/01/14"));
  EXPECT_EQ(index.Slot(1).SlotReadPos, 0);
  // Selecting December again finds its slot and keeps worker 1's list without a new scan.
  index.SelectMonthFile(s, "31/12/13", fs);
  EXPECT_EQ(index.CurrentSlot(), 2);
  EXPECT_EQ(Positions(index, 1), std::vector<int32_t>{32});
  // November again: now slot 2 is the older one.
  index.SelectMonthFile(s, "25/11/13", fs);
  EXPECT_EQ(index.CurrentSlot(), 2);
  EXPECT_EQ(index.Slot(1).SlotFile, fx.MonthFile("10/01/14"));
  // The reused slot starts with empty lists: November's earlier entry is not carried over, and
  // selecting a file does not scan it.
  EXPECT_EQ(index.Slot(2).Entries[1].Count, 0);
}

// After the truncation the file is shorter than the 96 bytes already read, so the scan starts
// again at 0, drops worker 1's old positions and finds the new line at 0.
TEST_F(TxIndexTest, AFileThatShrankIsIndexedAgainFromTheStart) {
  for (int i = 0; i < 3; ++i) fx.AppendLine("05/12/13", Punch("0042", "05/12/13"));
  Scan();
  ASSERT_EQ(Positions(index, 1).size(), 3u);
  std::filesystem::resize_file(Dec(), 0);
  fx.AppendLine("05/12/13", Punch("0007", "06/12/13"));
  Scan();
  EXPECT_TRUE(Positions(index, 1).empty());
  EXPECT_EQ(Positions(index, 2), std::vector<int32_t>{0});
  EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotReadPos, 32);
}

// A scan that finds nothing new must add nothing, so each record appears once however many scans
// pass over it.
TEST_F(TxIndexTest, RecordsAppendedLaterAreIndexedOnceInTheirOwnWorkersList) {
  fx.AppendLine("05/12/13", Punch("0042", "05/12/13"));
  Scan();
  Scan();  // nothing new
  EXPECT_EQ(Positions(index, 1), std::vector<int32_t>{0});
  fx.AppendLine("05/12/13", Punch("0007", "05/12/13", "09:00"));
  fx.AppendLine("05/12/13", Punch("0042", "05/12/13", "17:00", 'E'));
  Scan();
  Scan();
  EXPECT_EQ(Positions(index, 1), (std::vector<int32_t>{0, 64}));
  EXPECT_EQ(Positions(index, 2), std::vector<int32_t>{32});
  // No other worker, up to kMaxWorkers, may have picked anything up.
  for (int w = 3; w <= kMaxWorkers; ++w) EXPECT_EQ(index.WorkerItems(w).Count, 0) << w;
}

TEST_F(TxIndexTest, WhatIsIndexedAndUnderWhichMonth) {
  struct Line {
    std::string text;
    int worker;      // list expected to hold it, 0 for none
    bool special;
  };
  test::FixFields fix;
  fix.card = "0042";
  fix.month = 12;
  test::RemarkFields remark;
  remark.card = "0042";
  remark.month = 12;
  remark.text = "note";
  test::StatusFields status;
  status.card = "0007";
  status.date = "07/12/13";
  // The line at index i starts at 32*i, including the malformed line, which is cut to 29
  // characters and given an 'X' to keep 30 characters.
  const std::vector<Line> lines = {
      {test::FixLine(fix), 1, true},                    // first in the tail: the file's month
      {Punch("0042", "05/12/13"), 1, false},
      {Punch("0999", "05/12/13"), 0, false},            // no worker has this card
      {Punch("0055", "05/12/13"), 0, false},            // a cancelled worker
      {test::StatusLine(status), 2, true},
      {test::RemarkLine(remark), 1, true},              // under 12/13 of the status before it
      {Punch("0042", "30/11/13"), 0, false},            // another month in this file
      {test::FixLine(fix), 0, true},                    // under 11/13 of the record before it
      {Punch("0042", "05-12-13").substr(0, 29) + "X", 0, false},
      {Punch("0007", "31/12/13", "23:59", 'E'), 2, false},
  };
  std::map<int, std::vector<std::pair<int32_t, bool>>> expected;
  for (size_t i = 0; i < lines.size(); ++i) {
    fx.AppendLine("05/12/13", lines[i].text);
    if (lines[i].worker) expected[lines[i].worker].push_back({int32_t(32 * i), lines[i].special});
  }
  rec.IndexMonthDate = "01/05/10";  // left by an earlier decode of another month
  // Whatever month rec holds beforehand, the fix line first in the tail must still be taken under
  // the file's month and land in worker 1's list.
  Scan();
  for (int w = 1; w <= 3; ++w) {
    const WorkerList& l = index.WorkerItems(w);
    std::vector<std::pair<int32_t, bool>> got;
    for (int i = 0; i < l.Count; ++i) got.push_back({l.Items[size_t(i)].ItemPos, l.Items[size_t(i)].ItemSpecial});
    EXPECT_EQ(got, expected[w]) << "worker " << w;
  }
}

// Worker 1 has 305 lines; his list stops at 300, the last kept one at 299*32. Reading goes on past
// the cap, so worker 2's line after them is still found at 305*32.
TEST_F(TxIndexTest, AWorkerKeepsOnlyHisFirst300Records) {
  std::string bytes;
  for (int i = 0; i < 305; ++i) bytes += Punch("0042", "05/12/13") + "\r\n";
  bytes += Punch("0007", "05/12/13") + "\r\n";
  fx.AppendBytes("05/12/13", bytes);
  Scan();
  std::vector<int32_t> p = Positions(index, 1);
  ASSERT_EQ(p.size(), 300u);
  EXPECT_EQ(p.back(), 299 * 32);
  EXPECT_EQ(Positions(index, 2), std::vector<int32_t>{305 * 32});
}

// Each cut leaves the second 32-byte record unfinished: 30 keeps its text without "\r\n" and 31
// keeps only the "\r". SlotReadPos must stay at the end of the last whole record, 32, so the next
// scan reads the second record from its start once the rest arrives.
TEST_F(TxIndexTest, ARecordStillBeingWrittenIsReadWholeAtTheNextScan) {
  const std::string first = Punch("0042", "05/12/13") + "\r\n";
  const std::string second = Punch("0007", "05/12/13") + "\r\n";
  for (size_t cut : {size_t(1), size_t(20), size_t(30), size_t(31)}) {
    EmptyDec();
    fx.AppendBytes("05/12/13", first + second.substr(0, cut));
    Scan();
    EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotReadPos, 32) << cut;
    EXPECT_TRUE(Positions(index, 2).empty()) << cut;
    fx.AppendBytes("05/12/13", second.substr(cut));
    Scan();
    EXPECT_EQ(Positions(index, 2), std::vector<int32_t>{32}) << cut;
    EXPECT_EQ(Positions(index, 1), std::vector<int32_t>{0}) << cut;
    EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotReadPos, 64) << cut;
  }
}

// The remains have no line end. Records appended after them must be found at 32 plus the size of
// the remains, both when the remains are short and when they outgrow one buffer of the scan.
TEST_F(TxIndexTest, ARecordAppendedAfterTheRemainsOfAnUnfinishedOneIsFound) {
  const std::string record = Punch("0007", "05/12/13");
  struct Case {
    std::string name, remains;
  };
  for (const Case& c : std::vector<Case>{{"short remains", "0100000420000105"},
                                         {"remains longer than the scan buffer", std::string(300000, 'x')}}) {
    EmptyDec();
    fx.AppendBytes("05/12/13", Punch("0042", "05/12/13") + "\r\n" + c.remains);
    Scan();
    fx.AppendLine("05/12/13", record);
    fx.AppendLine("05/12/13", record);
    Scan();
    // For example, with the short remains of 16 bytes the two records are at 48 and 80.
    const int32_t at = int32_t(32 + c.remains.size());
    EXPECT_EQ(Positions(index, 2), (std::vector<int32_t>{at, at + 32})) << c.name;
    // The loader reads the same record at that position.
    auto file = fs.OpenRead(Dec());
    ASSERT_TRUE(file->Seek(at));
    std::string line;
    int32_t pos = 0;
    ASSERT_TRUE(ReadRecordLine(*file, line, pos));
    EXPECT_EQ(line, record) << c.name;
  }
}

// The fixed seed makes every run draw the same files. Whole punches with random cards (0999
// belongs to nobody), random junk bytes, bare line ends and tails of punches are mixed, and every
// indexed position must read back and decode as the worker whose list holds it.
TEST_F(TxIndexTest, EveryIndexedPositionReadsBackAsThatWorkersRecordWhateverTheFileHolds) {
  std::mt19937 random(777);
  const std::vector<std::string> cards = {"0042", "0007", "0104", "0999"};
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    while (bytes.size() < 200000) {
      switch (random() % 6) {
        case 0: case 1: case 2:
          bytes += Punch(cards[random() % cards.size()], "05/12/13") + "\r\n";
          break;
        case 3: {
          std::string junk(random() % 70, ' ');
          for (char& ch : junk) ch = char(random());
          bytes += junk;
          break;
        }
        case 4:
          bytes += "\r\n";
          break;
        default:
          // A tail of a punch without its line end, cut at a random offset within the first 30
          // characters.
          bytes += Punch("0042", "05/12/13").substr(random() % 30);
      }
    }
    EmptyDec();
    // Written and scanned in pieces, as other programs append.
    for (size_t at = 0; at < bytes.size();) {
      size_t n = std::min(bytes.size() - at, size_t(random() % 5000));
      fx.AppendBytes("05/12/13", bytes.substr(at, n));
      at += n;
      Scan();
    }
    Scan();
    auto file = fs.OpenRead(Dec());
    DecodeContext ctx;
    ctx.settings = &s;
    std::set<int32_t> seen;
    for (int w = 1; w <= kMaxWorkers; ++w) {
      for (int32_t p : Positions(index, w)) {
        ASSERT_TRUE(seen.insert(p).second) << "indexed twice: " << p;
        ASSERT_TRUE(file->Seek(p));
        std::string line;
        int32_t pos = 0;
        ASSERT_TRUE(ReadRecordLine(*file, line, pos));
        TTransRec r;
        ASSERT_TRUE(DecodeRecord(line, r, ctx, kDecodeForScan)) << p;
        EXPECT_EQ(r.Worker, w) << p;
      }
    }
    // More than 500 positions show that the rounds really index records and do not pass by finding
    // nothing.
    EXPECT_GT(seen.size(), 500u);
  }
}

// The 1000 records are spread over workers 4..8. The counts fit one pump per 100 records: three
// pumps stop the first scan after record 300, and the remaining 700 records bring seven more
// pumps.
TEST_F(TxIndexTest, ScanPumpsMessagesAndStopsWhenTheProgramEnds) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += Punch(std::to_string(104 + i % 5), "05/12/13") + "\r\n";
  fx.AppendBytes("05/12/13", bytes);
  int pumps = 0;
  bool exitRequested = false;
  index.IndexNewRecords(s, "01/12/13", "31/12/13", fs, rec, [&] {
    if (++pumps == 3) exitRequested = true;
  }, &exitRequested);
  EXPECT_EQ(pumps, 3);
  // A stopped scan keeps what it read and where it got to, so the second call continues from
  // 300*32 and the total ends at 1000 with none counted twice.
  EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotReadPos, 300 * 32);
  exitRequested = false;
  index.IndexNewRecords(s, "01/12/13", "31/12/13", fs, rec, [&] { ++pumps; }, &exitRequested);
  int total = 0;
  for (int w = 4; w <= 8; ++w) total += index.WorkerItems(w).Count;
  EXPECT_EQ(total, 1000);
  EXPECT_EQ(pumps, 10);
}

// The failure falls 5 bytes into the eleventh record, so ten records are kept and the read
// position stops at 320, the end of the last whole record.
TEST_F(TxIndexTest, AReadErrorKeepsWhatWasReadAndTheRestComesNextTime) {
  std::string bytes;
  for (int i = 0; i < 50; ++i) bytes += Punch("0042", "05/12/13") + "\r\n";
  fx.AppendBytes("05/12/13", bytes);
  test::FailingFileAccess failing;
  failing.FailReadAt(10 * 32 + 5);
  index.IndexNewRecords(s, "01/12/13", "31/12/13", failing, rec);
  EXPECT_EQ(Positions(index, 1).size(), 10u);
  EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotReadPos, 320);
  failing.Reset();
  // A file that cannot be opened leaves the read position where it was.
  failing.FailOpen();
  index.IndexNewRecords(s, "01/12/13", "31/12/13", failing, rec);
  EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotReadPos, 320);
  failing.Reset();
  // The scan after the failures must resume at 320, giving 50 positions with no gap and no
  // duplicate.
  index.IndexNewRecords(s, "01/12/13", "31/12/13", failing, rec);
  std::vector<int32_t> p = Positions(index, 1);
  ASSERT_EQ(p.size(), 50u);
  for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i], int32_t(32 * i));
}

// With no December file nothing is read; workers 0 and 201 lie outside the lists and still answer
// with an empty one.
TEST_F(TxIndexTest, MissingFilesAndBadPeriodsIndexNothing) {
  Scan();
  EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotReadPos, 0);
  EXPECT_EQ(index.WorkerItems(1).Count, 0);
  EXPECT_EQ(index.WorkerItems(0).Count, 0);
  EXPECT_EQ(index.WorkerItems(201).Count, 0);
  // Bad or empty period texts must only return; no result is checked for them.
  for (const char* end : {"", "garbage", "01/01/99", "01/13/13"}) index.IndexNewRecords(s, "01/12/13", end, fs, rec);
  index.IndexNewRecords(s, "", "", fs, rec);
}

// A marker name is "C", the card text and ".upd" in the data directory, given only for a card in a
// worker's first card field that is one to four digits. Worker 9's "A1" and five-digit "12345",
// worker 10's empty card, unset card fields and workers 0 and 201 give an empty path.
TEST_F(TxIndexTest, MarkerNamesComeOnlyFromUsableCardTexts) {
  fx.Worker(9).Card1("A1").Card2("12345").Active();
  fx.Worker(10).Card1("").Active();
  ASSERT_TRUE(fx.Load(s).ok);
  struct Case {
    int worker, which;
    std::string name;  // "" for no marker
  };
  for (const Case& c : std::vector<Case>{{2, 1, "C0007.upd"},
                                         {1, 1, "C0042.upd"},
                                         {1, 2, ""},
                                         {1, 3, ""},
                                         {9, 1, ""},
                                         {9, 2, ""},
                                         {10, 1, ""},
                                         {0, 1, ""},
                                         {201, 1, ""}}) {
    std::filesystem::path p = MarkerPath(s, c.worker, c.which);
    if (c.name.empty()) {
      EXPECT_TRUE(p.empty()) << c.worker << "/" << c.which << ": " << p;
    } else {
      EXPECT_EQ(p, fx.Dir() / c.name) << c.worker << "/" << c.which;
    }
  }
}

TEST_F(TxIndexTest, AMarkerNamedInAnotherCaseIsTheWorkersMarker) {
  // Written by the main program on a share with case-sensitive names.
  fx.WriteFile("c0042.UPD", "");
  fx.WriteFile("C0007.Upd", "");
  std::error_code ec;
  // equivalent compares the files themselves, so the check holds whether MarkerPath returns the
  // name as written or another spelling that the file system resolves to it.
  EXPECT_TRUE(std::filesystem::equivalent(MarkerPath(s, 1, 1), fx.Dir() / "c0042.UPD", ec));
  EXPECT_TRUE(std::filesystem::equivalent(MarkerPath(s, 2, 1), fx.Dir() / "C0007.Upd", ec));
  // Removing through the returned path must delete the file under its own spelling.
  EXPECT_TRUE(fs.Remove(MarkerPath(s, 1, 1)));
  EXPECT_FALSE(std::filesystem::exists(fx.Dir() / "c0042.UPD"));
}

// The listing of the directory is used again only while the directory's
// stamp is trusted and has not moved; a name made since is then found.
TEST_F(TxIndexTest, TheNamesOfTheDirectoryAreListedAgainWhenItsStampMoves) {
  const std::filesystem::path dir = fx.Dir();
  // The values 1 and 2 matter only in being different; trusted decides whether a stamp may vouch
  // for an earlier listing.
  FileStamp stamp;
  stamp.trusted = true;
  stamp.modifiedNs = stamp.changedNs = 1;
  DirectoryNames names;
  // The first question lists the directory, which does not yet hold the name in any case.
  EXPECT_TRUE(names.OtherCase(dir, "C0042.upd", stamp).empty());
  fx.WriteFile("c0042.UPD", "");
  // The stamp vouches for the listing: nothing is listed again.
  EXPECT_TRUE(names.OtherCase(dir, "C0042.upd", stamp).empty());
  FileStamp moved = stamp;
  moved.modifiedNs = moved.changedNs = 2;
  EXPECT_EQ(names.OtherCase(dir, "C0042.upd", moved), dir / "c0042.UPD");
  // Another directory is never answered from this one's listing.
  std::filesystem::create_directory(dir / "other");
  EXPECT_TRUE(names.OtherCase(dir / "other", "C0042.upd", moved).empty());
  // An untrusted stamp vouches for nothing: every question lists again.
  FileStamp untrusted = moved;
  untrusted.trusted = false;
  EXPECT_EQ(names.OtherCase(dir, "C0042.upd", untrusted), dir / "c0042.UPD");
  std::filesystem::remove(dir / "c0042.UPD");
  EXPECT_TRUE(names.OtherCase(dir, "C0042.upd", untrusted).empty());
}

// The loader's look at a month file and at the change markers gives what
// MonthFileName, MarkerPath and Exists give, in any case of the names.
TEST_F(TxIndexTest, LooksAtMonthFilesAndMarkersFindWhatTheNamesFind) {
  fx.AppendLine("01/12/13", Punch("0042", "01/12/13"));
  // Each check after a file is made passes a new LookDirectory, taken after the change.
  const DirectoryLook dir = fs.LookDirectory(fx.Dir());
  ASSERT_TRUE(dir.isDirectory);
  MonthFileLook dec = index.LookMonthFile(s, "01/12/13", fs, dir);
  EXPECT_EQ(dec.path, MonthFileName(s, "01/12/13"));
  EXPECT_EQ(dec.look.status.state, FileState::Regular);
  // The December file holds the one 32-byte line.
  EXPECT_EQ(dec.look.status.size, 32);
  MonthFileLook jan = index.LookMonthFile(s, "01/01/14", fs, dir);
  EXPECT_EQ(jan.path, MonthFileName(s, "01/01/14"));
  EXPECT_EQ(jan.look.status.state, FileState::Missing);
  // The January file is made with an upper-case name, and looking it up must still give the path
  // and a regular file.
  fx.WriteFile("M1401.WRK", std::string(Punch("0042", "02/01/14")) + "\r\n");
  jan = index.LookMonthFile(s, "01/01/14", fs, fs.LookDirectory(fx.Dir()));
#ifndef _WIN32  // where names are found in any case, the lower-case name itself is there
  EXPECT_EQ(jan.path, fx.Dir() / "M1401.WRK");
#endif
  EXPECT_EQ(jan.path, MonthFileName(s, "01/01/14"));
  EXPECT_EQ(jan.look.status.state, FileState::Regular);
  // A directory under the month file's name reports NotRegular, not Missing.
  std::filesystem::create_directory(fx.Dir() / "m1402.wrk");
  MonthFileLook feb = index.LookMonthFile(s, "01/02/14", fs, fs.LookDirectory(fx.Dir()));
  EXPECT_EQ(feb.path, MonthFileName(s, "01/02/14"));
  EXPECT_EQ(feb.look.status.state, FileState::NotRegular);

  // MarkerPending answers whether the worker's marker exists as a regular file, in any letter
  // case.
  EXPECT_FALSE(index.MarkerPending(s, 1, fs, fs.LookDirectory(fx.Dir())));
  fx.WriteFile("c0042.UPD", "");
  EXPECT_TRUE(index.MarkerPending(s, 1, fs, fs.LookDirectory(fx.Dir())));
  EXPECT_FALSE(index.MarkerPending(s, 2, fs, fs.LookDirectory(fx.Dir())));
  std::filesystem::create_directory(fx.Dir() / "C0007.upd");  // not a regular file: no marker
  EXPECT_FALSE(index.MarkerPending(s, 2, fs, fs.LookDirectory(fx.Dir())));
  std::filesystem::remove(fx.Dir() / "c0042.UPD");
  EXPECT_FALSE(index.MarkerPending(s, 1, fs, fs.LookDirectory(fx.Dir())));
}

// Every "C*.upd" name counts in any case, even "C.upd" and "Cabc.Upd", which MarkerPath never
// builds. Names with another first letter, another extension or a suffix after ".upd" stay.
TEST_F(TxIndexTest, DeleteAllMarkersRemovesOnlyMarkerFiles) {
  const std::vector<std::string> markers = {"C0007.upd", "c0042.UPD", "C.upd", "Cabc.Upd"};
  const std::vector<std::string> others = {"x.upd", "C0007.upd.bak", "C0007.txt", "D0007.upd", "m1312.wrk"};
  for (const auto& n : markers) fx.WriteFile(n, "");
  for (const auto& n : others) fx.WriteFile(n, "");
  DeleteAllMarkers(s, fs);
  for (const auto& n : markers) EXPECT_FALSE(std::filesystem::exists(fx.Dir() / n)) << n;
  for (const auto& n : others) EXPECT_TRUE(std::filesystem::exists(fx.Dir() / n)) << n;
  // The stored data directory is pointed at a directory that does not exist, and the settings are
  // loaded again.
  fx.SetStoredDataDir(fx.Dir() / "missing");
  ASSERT_TRUE(fx.Load(s).ok);
  DeleteAllMarkers(s, fs);  // no directory: nothing happens
}

}  // namespace
}  // namespace dz
