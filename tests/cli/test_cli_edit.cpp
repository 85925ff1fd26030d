// dadezu-report edit end to end: the built program on a data directory built
// in code; exit status, the one stderr line, the JSON and the month file bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/agreement.h"
#include "support/fixture_builder.h"
#include "support/processes.h"
#include "support/read_file.h"

namespace dz {
namespace {

using test::PunchFields;

struct RunResult {
  int status = -1;
  std::string out, err;
};

// Cuts the file into 32-byte records and keeps the first 30 bytes of each. A tail shorter than 30
// bytes is dropped.
std::vector<std::string> Records(const std::filesystem::path& file) {
  std::string bytes = test::ReadWholeFile(file);
  std::vector<std::string> lines;
  for (size_t i = 0; i + 30 <= bytes.size(); i += 32) lines.push_back(bytes.substr(i, 30));
  return lines;
}

class CliEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Worker 1 may update his month and worker 2 may only view his. Agreement 1, given to worker
    // 1, sets the after-midnight byte with a 06:00 hour. Worker 1 has a full manual day on 02/04
    // and a pair with value24 3 on 03/04; worker 2 (card 0008) has one punch.
    fx.Worker(1).Active().Name("דוד").Card1("7").Password("1").Start("010113").UpdateRights(1);
    fx.Worker(2).Active().Name("רות").Card1("8").Password("2").Start("010113").UpdateRights(0);
    fx.Agreement(1).Byte('M', ag::kAfterMidnight, 1).Time('M', ag::kAfterMidnightHour, 6, 0);
    fx.Worker(1).Agreement(1);
    fx.Punch(P('B', "02/04/13", "08:00"));
    fx.Punch(P('E', "02/04/13", "16:00"));
    fx.Punch(P('B', "03/04/13", "07:00", 3));  // read by a clock, not entered here
    fx.Punch(P('E', "03/04/13", "15:00", 3));
    PunchFields other = P('B', "02/04/13", "09:00");
    other.card = "0008";
    fx.Punch(other);
    fx.WriteSettings();
  }
  // A manual punch for card 0007. value24 defaults to 1, and the cases show that 1 can be
  // withdrawn while 3 cannot.
  PunchFields P(char kind, std::string date, std::string time, int value24 = 1) {
    PunchFields p;
    p.kind = kind, p.card = "0007", p.date = std::move(date), p.time = std::move(time);
    p.manual = true, p.value24 = value24;
    return p;
  }
  // `edit` for worker `worker`, April 2013, then the action and its options.
  RunResult Edit(std::vector<std::string> action, int worker = 1, const char* format = "text") {
    // Fixes April 2013 as the month and 15/05/13 as today, so any date outside April is refused.
    // The action and its options come after these.
    std::vector<std::string> args{"edit",    "--data",  fx.Dir().string(), "--worker", std::to_string(worker),
                                  "--month", "04/2013", "--today",         "15/05/13", "--format",
                                  format};
    args.insert(args.end(), action.begin(), action.end());
    const char* bin = std::getenv("DZ_TEST_BIN");
    // Finds the program the same way CliTest::Run does, and sends stdout and stderr to files in
    // the scratch builder's directory.
    std::string cmd = test::ShellQuote((std::filesystem::path(bin ? bin : ".") / test::ProgramFile("dadezu-report")).string());
    for (const std::string& a : args) cmd += " " + test::ShellQuote(a);
    std::filesystem::path out = scratch.Dir() / "out", err = scratch.Dir() / "err";
    cmd += " >" + test::ShellQuote(out.string()) + " 2>" + test::ShellQuote(err.string());
    RunResult r;
    r.status = test::RunShell(cmd);
    r.out = test::ReadWholeFile(out);
    r.err = test::ReadWholeFile(err);
    return r;
  }
  // Any date in April names the same month file, m1304.wrk.
  std::vector<std::string> File() const { return Records(fx.MonthFile("01/04/13")); }

  test::FixtureBuilder fx;
  test::FixtureBuilder scratch;
};

TEST_F(CliEditTest, AddAsJsonWritesAndShowsTheReloadedMonth) {
  const auto before = File();
  // Adding 08:15 on 04/04 appends one record, so its position is 32 times the record count before
  // the edit. JSON then shows the month reloaded from the file, with the new time in the grid.
  RunResult r = Edit({"add", "--date", "04/04/2013", "--slot", "1", "--time", "08:15"}, 1, "json");
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["outcome"], "written");
  EXPECT_EQ(j["message"], "");
  ASSERT_EQ(j["writes"].size(), 1u);
  EXPECT_EQ(j["writes"][0]["file"], "m1304.wrk");
  EXPECT_EQ(j["writes"][0]["position"], 32 * before.size());
  EXPECT_EQ(j["writes"][0]["record"], "0100000070000104-04-130110815B");
  EXPECT_EQ(j["month"]["worker"], 1);
  EXPECT_EQ(j["month"]["grid"][4][2], "*08:15");
  auto after = File();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), "0100000070000104-04-130110815B");
}

// In the cases, 0 is a write, 3 is a refusal with its message, and 2 is an argument error.
struct EditCase {
  const char* name;
  std::vector<std::string> action;
  int worker;
  int status;
  const char* err;      // the one stderr line (without the line end); "" for none
  int recordsAdded;     // -1: the file must be unchanged
  const char* changed;  // a record of the file after the edit (any position), "" for no check
};

class CliEditCases : public CliEditTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(CliEditCases, ExitStatusMessageAndFile) {
  const EditCase& c = GetParam();
  const auto before = File();
  RunResult r = Edit(c.action, c.worker);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.status == 2) {
    // There may be no line end before the last character; the text is not compared.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
  } else {
    EXPECT_EQ(r.err, *c.err ? std::string(c.err) + "\n" : "");
  }
  auto after = File();
  // Comparing whole record lists also catches a record rewritten in place, not only one added.
  if (c.recordsAdded < 0) {
    EXPECT_EQ(after, before);
  } else {
    EXPECT_EQ(after.size(), before.size() + size_t(c.recordsAdded));
  }
  if (*c.changed) {
    EXPECT_NE(std::find(after.begin(), after.end(), c.changed), after.end()) << c.changed;
  }
}

// Withdraw and Swap add no record but rewrite one in place: withdrawing 08:00 leaves a D record,
// and swapping turns the 16:00 E into B. With the after-midnight hour of agreement 1, a 02:00
// added in slot 4 on 02/04 is dated 03/04, and --shift-date 2 refuses that. Reports add two
// records and a remark adds one. Every refusal or argument error leaves the file unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliEditCases,
    ::testing::Values(
        EditCase{"AddIntoAFullCell",
                 {"add", "--date", "02/04/2013", "--slot", "1", "--time", "09:00"},
                 1,
                 3,
                 "the cell is not empty",
                 -1,
                 ""},
        EditCase{"AddAfterMidnightNextDate",
                 {"add", "--date", "02/04/2013", "--slot", "4", "--time", "02:00"},
                 1,
                 0,
                 "",
                 1,
                 "0100000070000103-04-130110200E"},
        EditCase{"AddAfterMidnightDoNotChange",
                 {"add", "--date", "02/04/2013", "--slot", "4", "--time", "02:00", "--shift-date", "2"},
                 1,
                 3,
                 "the question was answered: do not change",
                 -1,
                 ""},
        EditCase{"Withdraw",
                 {"withdraw", "--date", "02/04/2013", "--slot", "1"},
                 1,
                 0,
                 "",
                 0,
                 "0100000070000102-04-130110800D"},
        EditCase{"WithdrawAPunchReadByAClock",
                 {"withdraw", "--date", "03/04/2013", "--slot", "1"},
                 1,
                 3,
                 "the punch was not entered on this workstation",
                 -1,
                 ""},
        EditCase{"WithdrawAnEmptyCell",
                 {"withdraw", "--date", "05/04/2013", "--slot", "1"},
                 1,
                 3,
                 "the cell holds no punch",
                 -1,
                 ""},
        EditCase{
            "Swap", {"swap", "--date", "02/04/2013", "--slot", "2"}, 1, 0, "", 0, "0100000070000102-04-130111600B"},
        EditCase{"ViewOnlyWorkerSwap",
                 {"swap", "--date", "02/04/2013", "--slot", "1"},
                 2,
                 3,
                 "the worker may only view his month",
                 -1,
                 ""},
        EditCase{"ReportWithStatus",
                 {"report", "--date", "05/04/2013", "--code", "3"},
                 1,
                 0,
                 "",
                 2,
                 "0100000070000105-04-130118803B"},
        EditCase{"ReportOnAFullCell",
                 {"report", "--date", "02/04/2013", "--code", "3", "--slot", "1"},
                 1,
                 3,
                 "ניתן להגדיר דיווח לתא ריק בלבד",
                 -1,
                 ""},
        EditCase{"Report65",
                 {"report", "--date", "05/04/2013", "--code", "65", "--slot", "3"},
                 1,
                 0,
                 "",
                 2,
                 "0100000070000105-04-130118865B"},
        EditCase{"Remark", {"remark", "--date", "05/04/2013", "--text", "abc"}, 1, 0, "", 1, ""},
        EditCase{"RemarkOutsideTheCodePage",
                 {"remark", "--date", "05/04/2013", "--text", "a☺"},
                 1,
                 3,
                 "ההערה מכילה תו שלא ניתן לשמור",
                 -1,
                 ""},
        EditCase{"CorrectionsWithoutOneInForce",
                 {"corrections", "--fix125", "007:30"},
                 1,
                 3,
                 "no correction is in force for the month: the correction fields are hidden",
                 -1,
                 ""},
        EditCase{"DateOutsideThePeriod", {"withdraw", "--date", "02/05/2013", "--slot", "1"}, 1, 2, "", -1, ""},
        EditCase{"NotADate", {"withdraw", "--date", "31/04/2013", "--slot", "1"}, 1, 2, "", -1, ""},
        EditCase{"SlotSeven", {"withdraw", "--date", "02/04/2013", "--slot", "7"}, 1, 2, "", -1, ""},
        EditCase{"BadTime", {"add", "--date", "04/04/2013", "--slot", "1", "--time", "7:5"}, 1, 2, "", -1, ""},
        EditCase{"CodeOutsideTheCatalogue", {"report", "--date", "05/04/2013", "--code", "72"}, 1, 2, "", -1, ""},
        EditCase{"BadCorrectionValue", {"corrections", "--fix100", "ten"}, 1, 2, "", -1, ""},
        EditCase{"NoAction", {}, 1, 2, "", -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliEditTest, CorrectionsKeepTheFieldsNotGiven) {
  test::FixFields f;
  // The existing correction holds fix100 = 600 and fix150 = 30 minutes. Giving only --fix125 7:30
  // (450 minutes) writes a record that keeps both. In hex that is 0258 for 600, 01C2 for 450 and
  // 001E for 30, next to card 0007 and month 04.
  f.card = "0007", f.month = 4, f.fix100 = 600, f.fix150 = 30;
  fx.Fix("01/04/13", f);
  RunResult r = Edit({"corrections", "--fix125", "007:30"}, 1, "json");
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["writes"][0]["record"],
            "1"
            "0258"
            "0007"
            "01C2"
            "001E"
            "0000"
            "0000"
            "04"
            "01"
            "F");
  EXPECT_EQ(j["month"]["month"]["corrections"]["fix125"], 450);
  // 256 hours is one past the limit. It is refused with exit 3 and the limit message.
  RunResult tooMany = Edit({"corrections", "--deficit", "256:00"});
  EXPECT_EQ(tooMany.status, 3);
  EXPECT_EQ(tooMany.err, "ערך התיקון חייב להיות עד 255 שעות ו-255 דקות\n");
}

}  // namespace
}  // namespace dz
