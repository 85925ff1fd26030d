// Runs the built dadezu-report as scripts do and checks exit status, stdout
// and stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fixture_builder.h"
#include "support/processes.h"
#include "support/read_file.h"

namespace dz {
namespace {

struct RunResult {
  // Stays -1 until Run stores the shell's status.
  int status = -1;
  std::string out, err;
};

using test::ReadWholeFile;

using test::ShellQuote;

class CliTest : public ::testing::Test {
 protected:
  // Quotes the program and every argument for the shell and sends stdout and stderr to two files
  // in the scratch directory, which are read back afterwards. The program's directory comes from
  // DZ_TEST_BIN, or is the current directory when that is unset. Each call overwrites the same two
  // files.
  RunResult Run(const std::vector<std::string>& args) {
    const char* bin = std::getenv("DZ_TEST_BIN");
    std::filesystem::path program = std::filesystem::path(bin ? bin : ".") / test::ProgramFile("dadezu-report");
    std::string cmd = ShellQuote(program.string());
    for (const std::string& a : args) cmd += " " + ShellQuote(a);
    std::filesystem::path out = work.Dir() / "stdout.txt", err = work.Dir() / "stderr.txt";
    cmd += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
    RunResult r;
    r.status = test::RunShell(cmd);
    r.out = ReadWholeFile(out);
    r.err = ReadWholeFile(err);
    return r;
  }

  test::FixtureBuilder work;  // a scratch directory for outputs
};

TEST_F(CliTest, DemoDataThenWorkersAsJson) {
  std::filesystem::path demo = work.Dir() / "demo";
  // Writes demo data for 15/05/24: three settings files of fixed size and the month files m2403,
  // m2404 and m2405, which are May 2024 and the two months before it.
  RunResult made = Run({"demo-data", "--out", demo.string(), "--today", "15/05/24"});
  ASSERT_EQ(made.status, 0) << made.err;
  for (const char* name : {"zv_log.INI", "zv_log2.INI", "zv_log3.INI"})
    EXPECT_TRUE(std::filesystem::exists(demo / name)) << name;
  EXPECT_EQ(std::filesystem::file_size(demo / "zv_log.INI"), 102000u);
  EXPECT_EQ(std::filesystem::file_size(demo / "zv_log2.INI"), 300000u);
  for (const char* month : {"m2403.wrk", "m2404.wrk", "m2405.wrk"}) {
    ASSERT_TRUE(std::filesystem::exists(demo / month)) << month;
    // Month files consist of whole 32-byte records.
    EXPECT_EQ(std::filesystem::file_size(demo / month) % 32, 0u) << month;
  }

  RunResult listed = Run({"workers", "--data", demo.string(), "--format", "json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The JSON form is one array with an object per worker, every object carrying all of the keys
  // listed below.
  nlohmann::json workers = nlohmann::json::parse(listed.out);
  ASSERT_TRUE(workers.is_array());
  ASSERT_GE(workers.size(), 10u);
  int active = 0, mayLogIn = 0, cancelled = 0, viewOnly = 0;
  for (const auto& w : workers) {
    for (const char* key : {"worker", "status", "name", "card1", "card2", "card3", "sort_code", "agreement",
                            "company", "update_rights", "may_log_in"})
      EXPECT_TRUE(w.contains(key)) << key;
    EXPECT_FALSE(w["name"].get<std::string>().empty());
    EXPECT_EQ(w["card1"].get<std::string>().size(), 4u);
    active += w["status"] == "1";
    cancelled += w["status"] == "0";
    mayLogIn += w["may_log_in"].get<bool>();
    // Counts active workers whose update_rights is 0, that is, workers who may only view.
    viewOnly += w["status"] == "1" && w["update_rights"] == 0;
  }
  EXPECT_GE(active, 10);
  EXPECT_EQ(cancelled, 1);
  // Exactly one demo worker is cancelled.
  EXPECT_EQ(mayLogIn, active - 1);  // one active worker has no password
  EXPECT_GE(viewOnly, 1);
  EXPECT_EQ(workers[0]["name"], "דוד כהן");

  // The text form lists the same workers, one line each after the header.
  RunResult text = Run({"workers", "--data", demo.string()});
  // The text form has one header line and then one line per worker, so it holds one more newline
  // than the JSON array has entries.
  ASSERT_EQ(text.status, 0);
  EXPECT_EQ(size_t(std::count(text.out.begin(), text.out.end(), '\n')), workers.size() + 1);
  EXPECT_NE(text.out.find("דוד כהן"), std::string::npos);
}

// The demo months are the month of --today and the two before it, each with
// punches of most workers, whose employment follows --today; also at both
// ends of the years a two-digit year can name (1980 and 2079).
TEST_F(CliTest, DemoMonthsFollowTheGivenToday) {
  struct Case {
    std::string today;
    std::vector<std::string> files;
  };
  // Month files are named by two-digit year and month. For 03/01/80 that gives January 1980 and
  // the two months before it, m7911, m7912 and m8001.
  const std::vector<Case> cases = {
      {"15/02/15", {"m1412.wrk", "m1501.wrk", "m1502.wrk"}},
      {"03/01/80", {"m7911.wrk", "m7912.wrk", "m8001.wrk"}},
      {"31/12/79", {"m7910.wrk", "m7911.wrk", "m7912.wrk"}},
      {"20/07/50", {"m5005.wrk", "m5006.wrk", "m5007.wrk"}},
  };
  for (const Case& c : cases) {
    // The case's index in the vector, found by pointer difference, names its own directory so that
    // no case reads another's files.
    std::filesystem::path demo = work.Dir() / ("demo" + std::to_string(&c - cases.data()));
    RunResult made = Run({"demo-data", "--out", demo.string(), "--today", c.today});
    ASSERT_EQ(made.status, 0) << c.today << " " << made.err;
    size_t monthFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(demo))
      monthFiles += entry.path().extension() == ".wrk";
    EXPECT_EQ(monthFiles, 3u) << c.today;
    for (const std::string& file : c.files) {
      const std::string bytes = ReadWholeFile(demo / file);
      std::set<std::string> cards;
      // Walks whole 32-byte records; the four characters at offset 5 hold the card, as in the
      // record 0100000070000104-04-130110815B of the edit tests, where they are 0007.
      for (size_t at = 0; at + 32 <= bytes.size(); at += 32) cards.insert(bytes.substr(at + 5, 4));
      EXPECT_GE(cards.size(), 8u) << c.today << " " << file;
      EXPECT_TRUE(cards.count("0101")) << c.today << " " << file;  // the first worker is employed throughout
    }
  }
}

// The demo months show every mark and note of the report screen somewhere:
// errors of each kind, lateness and early entry, shift names, a project
// mix, pinned, telephone, typed and night-shift punches, day notes.
TEST_F(CliTest, DemoMonthsShowEveryFeatureOfTheReport) {
  std::filesystem::path demo = work.Dir() / "demo";
  // Fixes today at 13/12/26 so the demo months are October to December 2026. Workers 1 to 12 over
  // those three months make 36 runs of month.
  ASSERT_EQ(Run({"demo-data", "--out", demo.string(), "--today", "13/12/26"}).status, 0);
  std::set<std::string> column0, column8, marks, fixedRemarks;
  bool correctionsInForce = false, reports = false;
  for (int worker = 1; worker <= 12; ++worker) {
    for (const char* month : {"10/2026", "11/2026", "12/2026"}) {
      RunResult r = Run({"month", "--data", demo.string(), "--worker", std::to_string(worker), "--month", month,
                         "--today", "13/12/26", "--format", "json"});
      ASSERT_EQ(r.status, 0) << r.err;
      nlohmann::json j = nlohmann::json::parse(r.out);
      for (const auto& row : j["grid"]) {
        column0.insert(row[0].get<std::string>());
        column8.insert(row[8].get<std::string>());
        // Cells 2 to 7 count as marks only when they are not empty and their first character is
        // one of the four mark characters.
        for (int c = 2; c <= 7; ++c) {
          std::string cell = row[c];
          if (!cell.empty() && std::string("!~*^").find(cell[0]) != std::string::npos) marks.insert(cell.substr(0, 1));
        }
      }
      fixedRemarks.insert(j["totals_panel"]["fixed_remark"].get<std::string>());
      correctionsInForce |= j["month"]["corrections"]["enabled"].get<bool>();
      reports |= !j["month"]["reports"].empty();
    }
  }
  for (const char* text : {"שגיאה -->", "חסר כניסה", "חסר יציאה", "! פרויקט !", "כ.מוקדמת", "איחור", "בוקר"})
    EXPECT_TRUE(column0.count(text)) << text;
  for (const char* text : {"! 100%", "!חג"}) EXPECT_TRUE(column8.count(text)) << text;
  for (const char* mark : {"!", "~", "*", "^"}) EXPECT_TRUE(marks.count(mark)) << mark;
  // Across all the runs, at least two different fixed remarks must appear.
  EXPECT_GE(fixedRemarks.size(), 2u);
  EXPECT_TRUE(correctionsInForce);
  EXPECT_TRUE(reports);
}

TEST_F(CliTest, SettingsThatFailToLoadExitTwoWithTheMessage) {
  test::FixtureBuilder fx;
  fx.WriteSettings();
  // A 500-byte settings file is of the wrong size. Loading it ends with exit 2, that exact line on
  // stderr and nothing on stdout.
  fx.WriteFile("zv_log.INI", std::string(500, 'x'));
  RunResult r = Run({"workers", "--data", fx.Dir().string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "קובץ אתחול ישן. נפתח אחד חדש\n");
  EXPECT_EQ(r.out, "");

  test::FixtureBuilder version;
  version.Version("1.02");
  version.WriteSettings();
  r = Run({"workers", "--data", version.Dir().string(), "--format", "json"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "לא נכונה INI גירסת קובץ\n");

  // A data directory that does not exist is also exit 2, and the one line starts with the
  // open-failure text. rfind with position 0 checks that the line starts with it, so more may
  // follow on the same line.
  r = Run({"workers", "--data", (fx.Dir() / "missing").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("שגיאה בפתיחת קובץ נתונים בדקו גישה לכונן רשת", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

// Every one of these fails with exit 2 and exactly one line on stderr. The cases cover a missing
// subcommand or required option, an unknown format or option, worker numbers 0, 201 and abc, month
// 13, a one-digit month, 31/02 as today, summary with the text format, and words that belong to
// another subcommand.
TEST_F(CliTest, BadOptionsExitTwoWithOneLine) {
  test::FixtureBuilder fx;
  fx.WriteSettings();
  const std::string dir = fx.Dir().string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"workers"},
      {"workers", "--data", dir, "--format", "xml"},
      {"workers", "--data", dir, "--verbose"},
      {"month", "--data", dir, "--worker", "0", "--month", "04/2013"},
      {"month", "--data", dir, "--worker", "201", "--month", "04/2013"},
      {"month", "--data", dir, "--worker", "abc", "--month", "04/2013"},
      {"month", "--data", dir, "--worker", "1", "--month", "13/2013"},
      {"month", "--data", dir, "--worker", "1", "--month", "4/2013"},
      {"month", "--data", dir, "--worker", "1", "--month", "04/2013", "--today", "31/02/13"},
      {"summary", "--data", dir, "--month", "04/2013", "--format", "text"},
      {"demo-data"},
      // Another subcommand's name or option after the one named first.
      {"month", "--data", dir, "--worker", "1", "--month", "04/2013", "summary"},
      {"workers", "--data", dir, "edit"},
      {"month", "--data", dir, "--worker", "1", "--month", "04/2013", "--fix100", "001:00"},
  };
  for (const auto& args : cases) {
    RunResult r = Run(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_FALSE(r.err.empty()) << shown;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
  }
  // The top-level help lists each subcommand on a line of its own, indented by two spaces.
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* name : {"month", "summary", "workers", "demo-data", "edit"})
    EXPECT_NE(help.out.find(std::string("\n  ") + name + " "), std::string::npos) << name << "\n" << help.out;
  // A subcommand's help, however late it is asked for.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"month", "--help"}, {"month", "--data", dir, "--worker", "1", "-h"}}) {
    RunResult month = Run(args);
    EXPECT_EQ(month.status, 0) << month.err;
    EXPECT_NE(month.out.find("Usage: dadezu-report month"), std::string::npos) << month.out;
    EXPECT_NE(month.out.find("--with-totals"), std::string::npos) << month.out;
  }
}

// What the road noticed reaches scripts: the "warnings" of the JSON (empty
// when all is well), stderr lines in the text format, exit 0 either way; data
// that cannot be read is exit 2 with one line.
TEST_F(CliTest, MonthWarningsAndUnreadableData) {
  test::FixtureBuilder fx;
  // Card1 is "7" while the punch carries 0007, and the clean run shows that these two forms match.
  fx.Worker(1).Active().Name("דוד").Card1("7").Password("1");
  test::PunchFields p;
  p.card = "0007";
  p.date = "02/04/13";
  fx.Punch(p);
  fx.WriteSettings();
  const std::vector<std::string> month = {"month", "--data", fx.Dir().string(), "--worker", "1", "--month", "04/2013",
                                          "--today", "15/05/13"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> a = month;
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  RunResult clean = Run(with({"--format", "json"}));
  ASSERT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(nlohmann::json::parse(clean.out)["warnings"], nlohmann::json::array());

  // With 301 punches in the month, JSON reports the warning in "warnings" and keeps stderr empty,
  // while text puts it on stderr; both exit 0.
  for (int i = 0; i < 300; ++i) fx.Punch(p);
  const std::string warning = "more than 300 records in m1304.wrk: the later ones are not shown";
  RunResult json = Run(with({"--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)["warnings"], nlohmann::json::array({warning}));
  EXPECT_EQ(json.err, "");
  RunResult text = Run(with({"--format", "text"}));
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.err, warning + "\n");

  // A directory in place of the month file cannot be read. month exits 2 with no stdout and one
  // line naming the program, the path and the reason. summary over the same month also exits 2
  // with one line.
  std::filesystem::remove(fx.MonthFile("02/04/13"));
  std::filesystem::create_directory(fx.MonthFile("02/04/13"));
  RunResult bad = Run(with({"--format", "json"}));
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "dadezu-report: " + fx.MonthFile("02/04/13").string() + ": not a regular file\n");
  RunResult summary = Run({"summary", "--data", fx.Dir().string(), "--month", "04/2013", "--today", "15/05/13"});
  EXPECT_EQ(summary.status, 2);
  EXPECT_EQ(std::count(summary.err.begin(), summary.err.end(), '\n'), 1);
}

}  // namespace
}  // namespace dz
