/*
 * Checks the five record writers against the exact bytes they leave in the month files. Each
 * record is 30 characters followed by CRLF, so records sit 32 bytes apart. The fixture loads five
 * workers whose cards are a normal card, another worker's card, a five-character card, an empty
 * card and "0000". Each test builds WriterTarget values from the shared settings and index, then
 * reads the file back. Cases cover field layout, bad input, records that belong to someone else or
 * sit at another position, injected read and write faults, a data directory that cannot be made
 * and a read-only file.
 */
#include "editing/record_writers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store/cp1255.h"
#include "store/month_file.h"
#include "support/failing_file_access.h"
#include "support/fixture_builder.h"
#include "support/processes.h"
#include "support/read_file.h"

namespace dz {
namespace {

using test::FixtureBuilder;
using test::ReadWholeFile;

// Same joining helper as the fault tests: the pieces spell each record field by field.
std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string r;
  for (auto p : pieces) r += p;
  return r;
}

class RecordWritersTest : public ::testing::Test {
 protected:
  // Worker 3's card "12345" has five characters, and workers 4 and 5 have an empty card and
  // "0000"; the tests below rely on each of these.
  void SetUp() override {
    fx.Worker(1).Card1("42").Active();
    fx.Worker(2).Card1("7").Active();
    fx.Worker(3).Card1("12345").Active();
    fx.Worker(4).Card1("").Active();
    fx.Worker(5).Card1("0000").Active();
    ASSERT_TRUE(fx.Load(s).ok);
  }
  // Uses the default file access unless a test passes a FailingFileAccess; the member index is
  // shared by every call within a test.
  WriterTarget Target(int worker, FileAccess& files = DefaultFileAccess()) {
    return WriterTarget{s, index, files, worker};
  }
  // December 2013's month file, which dates of that month resolve to.
  std::filesystem::path Dec() const { return fx.MonthFile("01/12/13"); }

  FixtureBuilder fx;
  Settings s;
  TxIndex index;
};

TEST_F(RecordWritersTest, NewPunchIsAppendedWithTheExactCharacters) {
  struct Case {
    std::string date, time;
    char kind;
    std::string record;
  };
  // The second case shows an hour of 88 is accepted and copied into the record as given; dates are
  // stored with dashes.
  const std::vector<Case> cases = {
      {"05/12/13", "08:30", 'B', Cat({"010", "00", "0042", "0000", "1", "05-12-13", "0", "11", "08", "30", "B"})},
      {"31/12/13", "88:07", 'E', Cat({"010", "00", "0042", "0000", "1", "31-12-13", "0", "11", "88", "07", "E"})},
  };
  std::string expected;
  for (size_t i = 0; i < cases.size(); ++i) {
    WriteOutcome out = WriteNewPunch(Target(1), cases[i].date, cases[i].time, cases[i].kind);
    EXPECT_EQ(out.status, WriteStatus::Written);
    // Each append lands 32 bytes after the previous one: 0, then 32.
    EXPECT_EQ(out.position, int64_t(32 * i));
    expected += cases[i].record + "\r\n";
  }
  EXPECT_EQ(ReadWholeFile(Dec()), expected);
  // After the write the index's current slot points at the file just written.
  EXPECT_EQ(index.Slot(index.CurrentSlot()).SlotFile, Dec());
  // The next scan lists both under the worker.
  TTransRec rec;
  index.IndexNewRecords(s, "01/12/13", "31/12/13", DefaultFileAccess(), rec);
  // A fresh scan finds both records under worker 1 and none under worker 2.
  EXPECT_EQ(index.WorkerItems(1).Count, 2);
  EXPECT_EQ(index.WorkerItems(2).Count, 0);
}

TEST_F(RecordWritersTest, NewPunchWithBadInputWritesNothing) {
  struct Case {
    std::string date, time;
    char kind;
  };
  // Refused inputs: a one-digit hour, a one-digit day, an unknown kind letter, a dashed date and
  // empty fields.
  for (const Case& c : std::vector<Case>{{"05/12/13", "8:30", 'B'},
                                         {"5/12/13", "08:30", 'B'},
                                         {"05/12/13", "08:30", 'X'},
                                         {"05-12-13", "08:30", 'E'},
                                         {"", "", 'B'}}) {
    EXPECT_EQ(WriteNewPunch(Target(1), c.date, c.time, c.kind).status, WriteStatus::Failed) << c.date << c.time;
  }
  EXPECT_FALSE(std::filesystem::exists(Dec()));
}

TEST_F(RecordWritersTest, ACardTextLongerThanFourStopsEveryWrite) {
  // Card "12345" does not fit the four-character card field, so each writer throws before any file
  // exists.
  EXPECT_THROW(WriteNewPunch(Target(3), "05/12/13", "08:30", 'B'), std::range_error);
  EXPECT_THROW(WriteDayStatus(Target(3), "05/12/13", "", 0, 0, "", -1), std::range_error);
  EXPECT_THROW(WriteCorrections(Target(3), "01/12/13", true, {0, 0, 0, 0, 0}, -1), std::range_error);
  EXPECT_FALSE(std::filesystem::exists(Dec()));
}

TEST_F(RecordWritersTest, RewritePunchChangesCharacters14To30OfOwnRecordsOnly) {
  const std::string own = Cat({"010", "00", "0042", "0000", "1", "05-12-13", "0", "11", "08", "30", "B"});
  test::PunchFields clock;
  clock.card = "0042";
  clock.date = "05/12/13";
  clock.value24 = 3;
  // PunchLine builds a punch for the same card whose character 24 is 3.
  const std::string clockRecord = test::PunchLine(clock);
  const std::string other = Cat({"010", "00", "0007", "0000", "1", "05-12-13", "0", "11", "08", "30", "B"});
  struct Case {
    std::string name;
    std::string existing;
    int32_t position;
    std::string newText;
    int column;
    char digit;
    bool prevDay;
    WriteStatus status;
    std::string after;  // the record afterwards
  };
  // Each expected record keeps the first 13 characters and rewrites the rest; with digit '2' and
  // prevDay set the stored digit becomes '6', and a withdrawal keeps 0830 with kind D.
  const std::vector<Case> cases = {
      {"withdrawal keeps the time", own, 0, "", 2, '0', false, WriteStatus::Written,
       own.substr(0, 13) + Cat({"1", "05-12-13", "0", "11", "0830", "D"})},
      {"new exit time in a pinned pair of the previous day", own, 0, "09:15", 5, '2', true, WriteStatus::Written,
       own.substr(0, 13) + Cat({"1", "05-12-13", "6", "11", "0915", "E"})},
      {"report in an entry cell", own, 0, "88:03", 6, '3', false, WriteStatus::Written,
       own.substr(0, 13) + Cat({"1", "05-12-13", "3", "11", "8803", "B"})},
      {"a clock record (character 24 is 3) is refused", clockRecord, 0, "09:15", 2, '0', false, WriteStatus::Refused,
       clockRecord},
      {"another worker's record is left alone", other, 0, "09:15", 2, '0', false, WriteStatus::Stale, other},
      {"a position inside a record", own, 3, "09:15", 2, '0', false, WriteStatus::Stale, own},
      {"no position", own, -1, "09:15", 2, '0', false, WriteStatus::Failed, own},
      {"column 8", own, 0, "09:15", 8, '0', false, WriteStatus::Failed, own},
      {"not a time", own, 0, "9:15", 2, '0', false, WriteStatus::Failed, own},
  };
  for (const Case& c : cases) {
    // Each case starts from a file holding only its one record.
    std::filesystem::remove(Dec());
    fx.AppendLine("05/12/13", c.existing);
    PunchRef slot;
    slot.date = "05/12/13";
    slot.time = "08:30";
    slot.position = c.position;
    slot.digit = c.digit;
    slot.prevDay = c.prevDay;
    WriteOutcome out = RewritePunch(Target(1), slot, c.newText, c.column);
    // Only Written changes the file; Refused, Stale and Failed leave the record as it was.
    EXPECT_EQ(out.status, c.status) << c.name;
    EXPECT_EQ(ReadWholeFile(Dec()), c.after + "\r\n") << c.name;
  }
  // No file: nothing happens, nothing is made.
  std::filesystem::remove(Dec());
  PunchRef slot;
  slot.date = "05/12/13";
  slot.position = 0;
  // With no month file a rewrite fails and does not create one.
  EXPECT_EQ(RewritePunch(Target(1), slot, "", 2).status, WriteStatus::Failed);
  EXPECT_FALSE(std::filesystem::exists(Dec()));
}

TEST_F(RecordWritersTest, SwapKindChangesOnlyTheKindLetter) {
  const std::string own = Cat({"010", "00", "0042", "0000", "1", "01-01-14", "0", "11", "01", "30", "E"});
  fx.AppendLine("01/01/14", own);
  PunchRef slot;
  slot.date = "31/12/13";  // shown on the night of the 31st as 25:30
  slot.time = "25:30";
  slot.position = 0;
  // The 25:30 time on the 31st leads to the January file, where the record reads 01:30 on
  // 01-01-14.
  EXPECT_EQ(SwapPunchKindRecord(Target(1), slot, 'B').status, WriteStatus::Written);
  EXPECT_EQ(ReadWholeFile(fx.MonthFile("01/01/14")), own.substr(0, 29) + "B\r\n");
  // Worker 2 does not own the record, so Stale; kind 'D' is refused as input; neither changes the
  // file.
  EXPECT_EQ(SwapPunchKindRecord(Target(2), slot, 'E').status, WriteStatus::Stale);
  EXPECT_EQ(SwapPunchKindRecord(Target(1), slot, 'D').status, WriteStatus::Failed);
  EXPECT_EQ(ReadWholeFile(fx.MonthFile("01/01/14")), own.substr(0, 29) + "B\r\n");
  slot.time = "01:30";  // the 31st itself: December's file does not exist
  // 01:30 on the 31st resolves to December's file, which is absent, so the swap fails without
  // creating it.
  EXPECT_EQ(SwapPunchKindRecord(Target(1), slot, 'E').status, WriteStatus::Failed);
  EXPECT_FALSE(std::filesystem::exists(Dec()));
}

TEST_F(RecordWritersTest, DayStatusRecordCharacters) {
  struct Case {
    std::string text, fixed;
    uint8_t options;
    int code;
    std::string record;
  };
  // ToStored converts the Hebrew text to its stored bytes; the case expects four of them, three in
  // the first text slot and one padded with two spaces in the second.
  const std::string hebrew = ToStored("שלום");
  // Text is cut to 12 characters and spread over 3-character slots around the card field; options
  // become two hex digits; the fixed times "24:00", "12:60" and "8:00" leave the same blank fields
  // as an empty one, and codes 0 and 13 both give "0".
  const std::vector<Case> cases = {
      {"abcdefghijkl", "08:00", 0x2A, 3,
       Cat({"3", "1", "abc", "0042", "def", "2A", "05", "E", "12", "0", "13", "ghi", "jkl", "N", "S"})},
      {"", "24:00", 0, 0, Cat({"0", " ", "   ", "0042", "   ", "00", "05", " ", "12", " ", "13", "   ", "   ", "N", "S"})},
      {hebrew, " 23:59 ", 0xFF, 12,
       Cat({"<", "5", hebrew.substr(0, 3), "0042", hebrew.substr(3) + "  ", "FF", "05", "9", "12", "F", "13", "   ",
            "   ", "N", "S"})},
      {"a longer remark than twelve", "8:00", 2, 13,
       Cat({"0", " ", "a l", "0042", "ong", "02", "05", " ", "12", " ", "13", "er ", "rem", "N", "S"})},
      {"", "12:60", 0, 0, Cat({"0", " ", "   ", "0042", "   ", "00", "05", " ", "12", " ", "13", "   ", "   ", "N", "S"})},
  };
  std::string expected;
  for (const Case& c : cases) {
    WriteOutcome out = WriteDayStatus(Target(1), "05/12/13", c.text, c.options, c.code, c.fixed, -1);
    EXPECT_EQ(out.status, WriteStatus::Written) << c.fixed;
    ASSERT_EQ(c.record.size(), 30u);
    expected += c.record + "\r\n";
  }
  EXPECT_EQ(ReadWholeFile(Dec()), expected);
  // The first one reads back as it was written.
  TTransRec rec;
  DecodeContext ctx;
  ctx.settings = &s;
  // Decoding the first record for a scan must give back the time, text, flags, code and date that
  // were written.
  ASSERT_TRUE(DecodeRecord(std::string_view(expected).substr(0, 30), rec, ctx, kDecodeForScan));
  EXPECT_EQ(rec.StatusTime, "08:00");
  EXPECT_EQ(rec.StatusText, "abcdefghijkl");
  EXPECT_EQ(rec.StatusFlags, 0x2A);
  EXPECT_EQ(rec.StatusCode, 3);
  EXPECT_EQ(rec.Date, "05/12/13");
}

TEST_F(RecordWritersTest, NoDayStatusForCardZero) {
  // Worker 4's empty card and worker 5's "0000" both yield no record and no file.
  for (int worker : {4, 5}) {
    EXPECT_EQ(WriteDayStatus(Target(worker), "05/12/13", "x", 0, 0, "", -1).status, WriteStatus::NothingToWrite);
  }
  EXPECT_FALSE(std::filesystem::exists(Dec()));
}

TEST_F(RecordWritersTest, DayStatusOverwritesOwnRecordAndAppendsWhenTheRecordIsNoLongerHis) {
  test::StatusFields own;
  own.card = "0042";
  own.date = "05/12/13";
  own.remark = "old";
  test::StatusFields other = own;
  other.card = "0007";
  fx.Status(own).Status(other);
  const std::string otherLine = test::StatusLine(other);
  // Position 0 holds worker 1's own status, so it is overwritten in place and the file stays 64
  // bytes.
  WriteOutcome out = WriteDayStatus(Target(1), "05/12/13", "new", 0, 0, "", 0);
  EXPECT_EQ(out.status, WriteStatus::Written);
  EXPECT_EQ(out.position, 0);
  std::string after = ReadWholeFile(Dec());
  ASSERT_EQ(after.size(), 64u);
  EXPECT_EQ(after.substr(2, 3), "new");
  EXPECT_EQ(after.substr(32, 30), otherLine);
  // The remembered position now holds worker 2's status: a new record.
  out = WriteDayStatus(Target(1), "05/12/13", "newer", 0, 0, "", 32);
  EXPECT_EQ(out.status, WriteStatus::AppendedInstead);
  EXPECT_EQ(out.position, 64);
  after = ReadWholeFile(Dec());
  EXPECT_EQ(after.substr(32, 30), otherLine);
  // The remark starts at character 3 of a record, so the record appended at 64 shows its first
  // three characters at 66.
  EXPECT_EQ(after.substr(66, 3), "new");
  // A position past the end of the file: appended too.
  EXPECT_EQ(WriteDayStatus(Target(1), "05/12/13", "x", 0, 0, "", 4096).status, WriteStatus::AppendedInstead);
}

TEST_F(RecordWritersTest, CorrectionsAppendOnceThenOverwriteTheSameRecord) {
  // 480 becomes 01E0, 10 becomes 000A, 65535 becomes FFFF and 16 becomes 0010.
  const std::array<int, 5> values = {480, 0, 10, 65535, 16};
  WriteOutcome first = WriteCorrections(Target(1), "21/12/13", true, values, -1);
  EXPECT_EQ(first.status, WriteStatus::Written);
  EXPECT_EQ(first.position, 0);
  // The flag comes first, then the first value, the card, the other four values, then 12 and 01
  // although the date given was 21/12/13.
  const std::string expected = Cat({"1", "01E0", "0042", "0000", "000A", "FFFF", "0010", "12", "01", "F"});
  EXPECT_EQ(ReadWholeFile(Dec()), expected + "\r\n");
  // Passing the first position rewrites that record in place; flag false gives "0".
  WriteOutcome second = WriteCorrections(Target(1), "21/12/13", false, {1, 2, 3, 4, 5}, int32_t(first.position));
  EXPECT_EQ(second.status, WriteStatus::Written);
  EXPECT_EQ(second.position, 0);
  EXPECT_EQ(ReadWholeFile(Dec()), Cat({"0", "0001", "0042", "0002", "0003", "0004", "0005", "12", "01", "F"}) + "\r\n");
  // Another worker's correction at the remembered position is left alone.
  test::FixFields other;
  other.card = "0007";
  fx.Fix("01/12/13", other);
  // Position 32 holds worker 2's correction, so worker 1's values are appended at 64 and that
  // record stays.
  WriteOutcome third = WriteCorrections(Target(1), "21/12/13", true, values, 32);
  EXPECT_EQ(third.status, WriteStatus::AppendedInstead);
  EXPECT_EQ(third.position, 64);
  EXPECT_EQ(ReadWholeFile(Dec()).substr(32, 30), test::FixLine(other));
  EXPECT_EQ(ReadWholeFile(Dec()).substr(64, 30), expected);
}

TEST_F(RecordWritersTest, CorrectionValueOutOfRangeStopsTheWrite) {
  // 65536 and -1 do not fit four hex digits and throw before any file is made.
  for (const std::array<int, 5>& v : {std::array<int, 5>{65536, 0, 0, 0, 0}, std::array<int, 5>{0, 0, 0, 0, -1}}) {
    EXPECT_THROW(WriteCorrections(Target(1), "01/12/13", true, v, -1), std::range_error);
  }
  EXPECT_FALSE(std::filesystem::exists(Dec()));
}

TEST_F(RecordWritersTest, FailedWritesAreReportedAndLeaveNothingPartial) {
  const std::string own = Cat({"010", "00", "0042", "0000", "1", "05-12-13", "0", "11", "08", "30", "B"});
  test::FixFields fix;
  fix.card = "0042";
  fx.AppendLine("05/12/13", own);
  // The file now holds worker 1's punch at 0 and his correction at 32.
  fx.Fix("05/12/13", fix);
  const std::string before = ReadWholeFile(Dec());
  PunchRef slot;
  slot.date = "05/12/13";
  slot.position = 0;

  test::FailingFileAccess failing;
  // Byte 20 lies within characters 14 to 30, which a rewrite writes, so it fails.
  failing.FailWriteAt(20);  // inside the first record
  EXPECT_EQ(RewritePunch(Target(1, failing), slot, "", 2).status, WriteStatus::Failed);
  // The record now ends in E.
  EXPECT_EQ(SwapPunchKindRecord(Target(1, failing), slot, 'E').status, WriteStatus::Written);  // byte 29 only
  failing.FailWriteAt(29);
  EXPECT_EQ(SwapPunchKindRecord(Target(1, failing), slot, 'B').status, WriteStatus::Failed);
  failing.FailWriteAt(64);  // where an appended record lands
  // Both appends would start at byte 64, so both fail.
  EXPECT_EQ(WriteNewPunch(Target(1, failing), "05/12/13", "08:30", 'B').status, WriteStatus::Failed);
  EXPECT_EQ(WriteDayStatus(Target(1, failing), "05/12/13", "x", 0, 0, "", -1).status, WriteStatus::Failed);
  // Byte 40 lies inside the correction record at 32.
  failing.FailWriteAt(40);
  EXPECT_EQ(WriteCorrections(Target(1, failing), "01/12/13", true, {1, 2, 3, 4, 5}, 32).status, WriteStatus::Failed);
  // A read that fails while checking the remembered record writes nothing
  // (not even an append).
  failing.Reset();
  // Byte 33 is inside the remembered correction, so its check read fails and no write follows;
  // record 0 reads clear.
  failing.FailReadAt(33);
  EXPECT_EQ(WriteCorrections(Target(1, failing), "01/12/13", true, {1, 2, 3, 4, 5}, 32).status, WriteStatus::Failed);
  EXPECT_EQ(RewritePunch(Target(1, failing), slot, "", 2).status, WriteStatus::Written);  // record 1 reads fine
  // The withdrawal rewrites characters 14 to 30, kind included, so the earlier swap leaves no
  // trace and the failed calls left none either.
  std::string expected = before;
  expected.replace(13, 17, Cat({"1", "05-12-13", "0", "11", "0830", "D"}));
  expected[29] = 'D';
  EXPECT_EQ(ReadWholeFile(Dec()), expected);
}

TEST_F(RecordWritersTest, ADirectoryThatCannotBeMadeReachesTheCaller) {
  // A plain file named blocker stands where a directory is needed, so the data directory under it
  // cannot be made.
  fx.WriteFile("blocker", "a file");
  fx.SetStoredDataDir(fx.Dir() / "blocker" / "data");
  ASSERT_TRUE(fx.Load(s).ok);
  // The expected error is a fixed Hebrew text followed by the directory path.
  const std::string message = "לא ניתן לייצר ספריה " + (fx.Dir() / "blocker" / "data").string();
  WriteOutcome status = WriteDayStatus(Target(1), "05/12/13", "x", 0, 0, "", -1);
  EXPECT_EQ(status.status, WriteStatus::Failed);
  EXPECT_EQ(status.error, message);
  WriteOutcome fix = WriteCorrections(Target(1), "01/12/13", true, {1, 2, 3, 4, 5}, -1);
  EXPECT_EQ(fix.error, message);
  EXPECT_EQ(WriteNewPunch(Target(1), "05/12/13", "08:30", 'B').status, WriteStatus::Failed);
}

TEST_F(RecordWritersTest, AReadOnlyMonthFileIsNotChanged) {
  const std::string own = Cat({"010", "00", "0042", "0000", "1", "05-12-13", "0", "11", "08", "30", "B"});
  fx.AppendLine("05/12/13", own);
  // The fixture directory stays writable; only the month file becomes read-only.
  std::filesystem::permissions(fx.Dir(), std::filesystem::perms(0755));
  test::SetReadOnly(Dec(), true);
  // Each nonzero return names the writer that did not fail; 0 means all three failed.
  int status = test::RunIsolated([&] {
    PunchRef slot;
    slot.date = "05/12/13";
    slot.position = 0;
    if (WriteNewPunch(Target(1), "05/12/13", "09:00", 'E').status != WriteStatus::Failed) return 1;
    if (RewritePunch(Target(1), slot, "", 2).status != WriteStatus::Failed) return 2;
    if (SwapPunchKindRecord(Target(1), slot, 'E').status != WriteStatus::Failed) return 3;
    return 0;
  }, true);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadWholeFile(Dec()), own + "\r\n");
  // Write permission is restored at the end.
  test::SetReadOnly(Dec(), false);
}

}  // namespace
}  // namespace dz
