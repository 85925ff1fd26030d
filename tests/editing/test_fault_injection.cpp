// Every write path of the record writers, failed at every byte of the file
// in several ways: the file must hold the old or the new record at the
// written position (or the caller is told the record may be damaged),
// nothing of another record may change, and what the caller is told must be
// what the file holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editing/record_writers.h"
#include "store/month_file.h"
#include "store/tx_index.h"
#include "support/failing_file_access.h"
#include "support/fixture_builder.h"
#include "support/read_file.h"

namespace dz {
namespace {

using test::FailingFileAccess;
using test::ReadWholeFile;
using test::WriteFailure;

// Joins the field pieces into one string, so each fixture record is written field by field and its
// 30-character layout stays visible.
std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string r;
  for (auto p : pieces) r += p;
  return r;
}

// Replaces the whole file with the given bytes; the test calls it before every run so each fault
// starts from the same five records.
void WriteAll(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// How a fault is injected.
struct Mode {
  // Label printed in the tally and in each failure message.
  const char* name;
  // Arms a fresh FailingFileAccess; the second argument is the byte offset the fault targets,
  // ignored by modes that fail a whole call.
  std::function<void(FailingFileAccess&, int64_t byte)> arm;
  // True when the mode is tried once for each byte of the expected file, false when one run covers
  // it.
  bool everyByte;
};

// Built once on first call and shared by all ops; the first three modes differ only in what
// happens to writes after the failing byte, the last three fail open, size or seek whatever the
// byte.
const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"stops short, later writes succeed",
       [](FailingFileAccess& f, int64_t b) {
         f.FailWriteAt(b);
         f.SetPartialWrites();
         f.SetWriteFailure(WriteFailure::Once);
       },
       true},
      {"stops short, later writes fail too",
       [](FailingFileAccess& f, int64_t b) {
         f.FailWriteAt(b);
         f.SetPartialWrites();
         f.SetWriteFailure(WriteFailure::Sticky);
       },
       true},
      {"the byte never takes a write",
       [](FailingFileAccess& f, int64_t b) {
         f.FailWriteAt(b);
         f.SetPartialWrites();
       },
       true},
      {"open fails", [](FailingFileAccess& f, int64_t) { f.FailOpen(); }, false},
      {"fstat fails", [](FailingFileAccess& f, int64_t) { f.FailSize(); }, false},
      {"seek fails", [](FailingFileAccess& f, int64_t) { f.FailSeek(); }, false},
  };
  return modes;
}

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Worker 1 carries card 42 and worker 2 card 7, matching the "0042" and "0007" fields in the
    // records below.
    fx.Worker(1).Card1("42").Active();
    fx.Worker(2).Card1("7").Active();
    ASSERT_TRUE(fx.Load(s).ok);
    // Another worker's punch, this worker's entry, his day status, his
    // corrections, another worker's punch.
    before = Cat({"010", "00", "0007", "0000", "1", "05-12-13", "0", "11", "07", "00", "B", "\r\n"}) +
             Cat({"010", "00", "0042", "0000", "1", "05-12-13", "0", "11", "08", "30", "B", "\r\n"}) +
             Cat({"0", " ", "abc", "0042", "def", "00", "05", " ", "12", " ", "13", "ghi", "jkl", "N", "S", "\r\n"}) +
             Cat({"0", "0000", "0042", "0000", "0000", "0000", "0000", "12", "01", "F", "\r\n"}) +
             Cat({"010", "00", "0007", "0000", "1", "05-12-13", "0", "11", "15", "00", "E", "\r\n"});
  }

  // The slot of worker 1's 08:30 entry: each record is 30 characters plus CRLF, so the second
  // record starts at byte 32.
  PunchRef Entry() const {
    PunchRef slot;
    slot.date = "05/12/13";
    slot.time = "08:30";
    slot.position = 32;
    return slot;
  }

  // run performs one writer call against a target; append marks writers that add a 32-byte record
  // at the end instead of overwriting one in place.
  struct Op {
    const char* name;
    std::function<WriteOutcome(const WriterTarget&)> run;
    bool append;
  };
  // Overwrite targets are byte 32 (the entry), 64 (the day status) and 96 (the corrections
  // record); the appends pass position -1.
  std::vector<Op> Ops() const {
    return {
        {"new punch", [](const WriterTarget& t) { return WriteNewPunch(t, "05/12/13", "16:45", 'E'); }, true},
        {"rewrite", [this](const WriterTarget& t) { return RewritePunch(t, Entry(), "09:15", 2); }, false},
        {"withdraw", [this](const WriterTarget& t) { return RewritePunch(t, Entry(), "", 2); }, false},
        {"swap", [this](const WriterTarget& t) { return SwapPunchKindRecord(t, Entry(), 'E'); }, false},
        {"day status overwrite",
         [](const WriterTarget& t) { return WriteDayStatus(t, "05/12/13", "remark", 0x20, 3, "07:30", 64); }, false},
        {"day status append",
         [](const WriterTarget& t) { return WriteDayStatus(t, "06/12/13", "remark", 0, 3, "", -1); }, true},
        {"corrections overwrite",
         [](const WriterTarget& t) { return WriteCorrections(t, "01/12/13", true, {60, 1, 2, 3, 4}, 96); }, false},
        {"corrections append",
         [](const WriterTarget& t) { return WriteCorrections(t, "01/12/13", true, {60, 1, 2, 3, 4}, -1); }, true},
    };
  }

  // The records the index finds in the file, by position.
  std::map<int32_t, bool> Indexed() {
    // A fresh index, separate from the member one, so the scan reflects only what is on disk now.
    TxIndex index;
    TTransRec rec;
    index.IndexNewRecords(s, "01/12/13", "31/12/13", DefaultFileAccess(), rec);
    std::map<int32_t, bool> out;
    // Both workers are collected; in the expected map below ItemSpecial is true for the status and
    // corrections records at 64 and 96.
    for (int w = 1; w <= 2; ++w) {
      const WorkerList& l = index.WorkerItems(w);
      for (int i = 0; i < l.Count; ++i) out[l.Items[size_t(i)].ItemPos] = l.Items[size_t(i)].ItemSpecial;
    }
    return out;
  }

  test::FixtureBuilder fx;
  Settings s;
  TxIndex index;
  std::string before;
};

TEST_F(FaultInjectionTest, EveryWritePathAtEveryByte) {
  const std::filesystem::path file = fx.MonthFile("01/12/13");
  int faults = 0;
  for (const Op& op : Ops()) {
    WriteAll(file, before);
    // The reference run: default file access, no fault, giving the expected file and the position
    // every faulted run must report.
    WriteOutcome clean = op.run(WriterTarget{s, index, DefaultFileAccess(), 1});
    ASSERT_TRUE(clean.Written()) << op.name;
    const std::string after = ReadWholeFile(file);
    const int64_t at = clean.position;
    // Example: an append turns the 160-byte fixture into 192 bytes; overwrites keep 160.
    ASSERT_EQ(after.size(), op.append ? before.size() + 32 : before.size()) << op.name;

    for (const Mode& mode : Modes()) {
      std::map<WriteStatus, int> told;
      // Byte modes walk every offset of the expected file, 0 to 191 for an append and 0 to 159
      // otherwise; whole-call modes run once. Per op that is 3×192+3 = 579 or 3×160+3 = 483 runs,
      // so the three appends and five overwrites give 4152 faults.
      const int64_t last = mode.everyByte ? int64_t(after.size()) : 1;
      for (int64_t byte = 0; byte < last; ++byte) {
        WriteAll(file, before);
        FailingFileAccess failing;
        mode.arm(failing, byte);
        WriteOutcome o = op.run(WriterTarget{s, index, failing, 1});
        // Disarms the faults once the writer has returned, before the file is read back.
        failing.Reset();
        const std::string now = ReadWholeFile(file);
        const std::string where = std::string(op.name) + ", " + mode.name + ", byte " + std::to_string(byte);
        ++told[o.status];
        ++faults;
        switch (o.status) {
          // Success must leave exactly what the clean run left, at the same position.
          case WriteStatus::Written:
          case WriteStatus::AppendedInstead:
            EXPECT_EQ(now, after) << where;
            EXPECT_EQ(o.position, at) << where;
            break;
          case WriteStatus::Failed:
            // Nothing written: the old bytes, or for an append at most the
            // start of a record without its line end, which no reader takes.
            if (op.append && now.size() > before.size()) {
              EXPECT_EQ(now.substr(0, before.size()), before) << where;
              EXPECT_LT(now.size(), after.size()) << where;
              EXPECT_EQ(now.substr(before.size()), after.substr(before.size(), now.size() - before.size())) << where;
              // The torn tail must not add an indexed record: the scan still finds only the five
              // fixture records, with the status and corrections records flagged.
              const std::map<int32_t, bool> records = {{0, false}, {32, false}, {64, true}, {96, true}, {128, false}};
              EXPECT_EQ(Indexed(), records) << where;
            } else {
              EXPECT_EQ(now, before) << where;
            }
            // A failed write reports no position.
            EXPECT_EQ(o.position, -1) << where;
            break;
          case WriteStatus::Damaged: {
            // Only an in-place overwrite may report a mixed record, and its 30 characters must
            // match neither the old nor the new text, so Damaged is wrong whenever either is
            // intact.
            EXPECT_FALSE(op.append) << where;
            EXPECT_EQ(o.position, at) << where;
            // The error text must be what DamagedRecordText gives for this file and position.
            EXPECT_EQ(o.error, DamagedRecordText(file, at)) << where;
            const std::string record = now.substr(size_t(at), 30);
            EXPECT_NE(record, before.substr(size_t(at), 30)) << where;
            EXPECT_NE(record, after.substr(size_t(at), 30)) << where;
            break;
          }
          // Any other status, such as Stale or Refused, counts as a failure under a fault.
          default:
            ADD_FAILURE() << where << ": told " << int(o.status);
        }
        // Nothing outside the record written changed.
        ASSERT_GE(now.size(), before.size()) << where;
        EXPECT_EQ(now.substr(0, size_t(at)), before.substr(0, size_t(at))) << where;
        if (!op.append) {
          EXPECT_EQ(now.substr(size_t(at) + 30), before.substr(size_t(at) + 30)) << where;
        }
      }
      // One line per op and mode, counting how each injected fault was reported; Written and
      // AppendedInstead are counted together.
      std::printf("fault injection: %-22s %-36s written %4d  nothing written %4d  may be damaged %4d\n", op.name,
                  mode.name, told[WriteStatus::Written] + told[WriteStatus::AppendedInstead],
                  told[WriteStatus::Failed], told[WriteStatus::Damaged]);
    }
  }
  std::printf("fault injection: %d faults injected\n", faults);
}

}  // namespace
}  // namespace dz
