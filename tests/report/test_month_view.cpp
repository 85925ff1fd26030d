// Showing a month end to end: files -> loader -> engine -> view model
// (caption, error label, grid, totals panel, corrections, bonus).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "report/month_view.h"
#include "store/month_file.h"
#include "session/session.h"
#include "report/summary_table.h"
#include "report/text_report.h"
#include "support/failing_file_access.h"
#include "support/fixture_builder.h"

namespace dz {
namespace {

using test::PunchFields;

class MonthViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.Worker(1).Active().Name("דוד לוי").Card1("7").Password("1234").ShowWage(true);
    fx.Worker(2).Active().Name("רות").Card1("8").Password("9");
    fx.Worker(3).Active().Name("בלי סיסמה").Card1("9");
  }
  // Loads the fixture into a fresh session for worker 1, today 15/05/13.
  Session& Open(int worker = 1) {
    s = std::make_unique<Session>();
    EXPECT_TRUE(fx.Load(s->settings).ok);
    s->clock = &clock;
    s->CurrentWorker = worker;
    return *s;
  }
  MonthView Show(std::string end = "30/04/13", bool keep = false) {
    s->period = Period{"01/04/13", end};
    return ShowWorkerMonth(*s, {.firstOpen = true, .keepCorrections = keep});
  }
  PunchFields P(char kind, std::string date, std::string time, std::string card = "0007") {
    PunchFields p;
    p.kind = kind;
    p.card = std::move(card);
    p.date = std::move(date);
    p.time = std::move(time);
    return p;
  }

  test::FixtureBuilder fx;
  FixedClock clock{CivilDate{2013, 5, 15}};
  std::unique_ptr<Session> s;
};
TEST_F(MonthViewTest, WorkerOutsideTheTableChangesNothing) {
  Open(1);
  s->month.periodStart = "keep";
  for (int worker : {0, 201, -2}) {
    s->CurrentWorker = worker;
    MonthView v = Show();
    EXPECT_FALSE(v.shown) << worker;
    EXPECT_EQ(s->month.periodStart, "keep");
  }
}

TEST_F(MonthViewTest, CaptionPeriodAndCleanMonth) {
  fx.Punch(P('B', "01/04/13", "08:00"));
  fx.Punch(P('E', "01/04/13", "16:00"));
  Open();
  MonthView v = Show("31/04/13");
  ASSERT_TRUE(v.shown);
  EXPECT_EQ(v.caption, "דוד לוי");
  EXPECT_EQ(v.period.start, "01/04/13");
  EXPECT_EQ(v.period.end, "30/04/13");
  EXPECT_EQ(s->period.end, "30/04/13");
  EXPECT_EQ(v.days, 30);
  EXPECT_TRUE(v.ok) << (v.errors.empty() ? "" : v.errors[0]);
  EXPECT_FALSE(v.errorLabelVisible);
  EXPECT_EQ(v.errorLabel, "");
  EXPECT_EQ(v.grid.rows[1][2], "08:00");
  EXPECT_EQ(v.grid.rows[1][3], "16:00");
  // 1 April 2013 is a Monday: the first separator follows the 6th.
  EXPECT_TRUE(v.grid.IsSeparatorRow(7));
  EXPECT_EQ(v.grid.RowCount(), 1 + 30 + 4);
  EXPECT_EQ(v.grid.map.RowOfDay(30), 34);
}

TEST_F(MonthViewTest, AMonthFileNamedInCapitalsIsRead) {
  // A share with case-sensitive names, written by a program that names its
  // files in capitals.
  fx.Punch(P('B', "01/04/13", "08:00"));
  fx.Punch(P('E', "01/04/13", "16:00"));
  std::filesystem::rename(fx.Dir() / "m1304.wrk", fx.Dir() / "M1304.WRK");
  Open();
  MonthView v = Show();
  ASSERT_TRUE(v.shown);
  EXPECT_EQ(v.grid.rows[1][2], "08:00");
  EXPECT_EQ(v.grid.rows[1][3], "16:00");
  // A new record goes into that file; no second file appears beside it.
  std::string error;
  ASSERT_TRUE(AppendRecord(DefaultFileAccess(), MonthFileName(s->settings, "02/04/13"),
                           test::PunchLine(P('B', "02/04/13", "08:00")), &error).ok);
  EXPECT_EQ(std::filesystem::file_size(fx.Dir() / "M1304.WRK"), 3u * 32u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fx.Dir()))
    files += entry.path().extension() == ".wrk" || entry.path().extension() == ".WRK";
  EXPECT_EQ(files, 1);
}

TEST_F(MonthViewTest, CaptionWithCompanies) {
  fx.SetByte(zv::kCompaniesInUse, 1).SetByte(zv::kCurrentCompany, 0);
  Open();
  EXPECT_EQ(Show().caption, "כל החברות - דוד לוי");
}

TEST_F(MonthViewTest, MissingExitShowsTheErrorLabelAndHidesCorrections) {
  fx.Punch(P('B', "02/04/13", "08:00"));
  test::FixFields fix;
  fix.card = "0007";
  fix.month = 4;
  fix.fix125 = 450;
  fx.Fix("01/04/13", fix);
  Open();
  MonthView v = Show();
  EXPECT_FALSE(v.ok);
  EXPECT_TRUE(v.errorLabelVisible);
  EXPECT_EQ(v.errorLabel, "  שגיאות כניסה/יציאה  ");
  int row = v.grid.map.RowOfDay(2);
  EXPECT_EQ(v.grid.rows[row][0], "חסר יציאה");
  EXPECT_EQ(v.grid.looks[row][0].background, kRed);
  EXPECT_FALSE(v.totals.corrections.written);
  EXPECT_FALSE(v.totals.corrections.visible);
  EXPECT_TRUE(s->month.fixEnabled);  // the stored corrections stay in the model
}

TEST_F(MonthViewTest, CorrectionsOfACleanMonthAreWrittenAndShown) {
  test::FixFields fix;
  fix.card = "0007";
  fix.month = 4;
  fix.fix125 = 450;
  fix.deficit = 90;
  fx.Fix("01/04/13", fix);
  Open();
  MonthView v = Show();
  EXPECT_TRUE(v.ok);
  EXPECT_TRUE(v.totals.corrections.written);
  EXPECT_TRUE(v.totals.corrections.visible);
  EXPECT_EQ(v.totals.corrections.fix125, "007:30");
  EXPECT_EQ(v.totals.corrections.deficit, "-001:30");
}

TEST_F(MonthViewTest, CorrectionsResetUnlessKept) {
  Open();
  s->month.fixEnabled = true;
  s->month.fix100 = 60;
  Show("30/04/13", /*keep=*/true);
  EXPECT_TRUE(s->month.fixEnabled);
  EXPECT_EQ(s->month.fix100, 60);
  Show("30/04/13", /*keep=*/false);  // no F record in the files
  EXPECT_FALSE(s->month.fixEnabled);
  EXPECT_EQ(s->month.fix100, 0);
}

TEST_F(MonthViewTest, ReportsManualMarksAndTheAbsenceTable) {
  fx.Punch(P('B', "03/04/13", "88:03"));
  PunchFields manual = P('B', "04/04/13", "08:00");
  manual.manual = true;
  fx.Punch(manual);
  fx.Punch(P('E', "04/04/13", "12:00"));
  fx.Punch(P('B', "07/04/13", "88:05"));
  Open();
  MonthView v = Show();
  EXPECT_EQ(v.grid.rows[v.grid.map.RowOfDay(3)][2], "חופש");
  EXPECT_EQ(v.grid.looks[v.grid.map.RowOfDay(3)][2].text, kBlue);
  EXPECT_EQ(v.grid.rows[v.grid.map.RowOfDay(4)][2], "*08:00");
  EXPECT_EQ(v.grid.rows[v.grid.map.RowOfDay(7)][2], "מילואים");
  ASSERT_GE(v.totals.absence.rows.size(), 5u);
  EXPECT_EQ(v.totals.absence.rows[0][0], "חופש");
  EXPECT_EQ(v.totals.absence.rows[0][1], "1.0");
  EXPECT_EQ(v.totals.absence.rows[2][0], "מילואים");
}

TEST_F(MonthViewTest, BonusOutOfRangeIsCleared) {
  struct Case {
    std::string amount;
    int64_t bonus;
  };
  for (const Case& c : {Case{"000100.00", 1000000}, Case{"070000.00", 0}}) {
    test::FixtureBuilder local;
    local.Worker(1).Active().Name("x").Card1("7").Password("1");
    test::AmountFields amount;
    amount.card = "0007";
    amount.month = 4;
    amount.amount = c.amount;
    local.Amount("01/04/13", amount);
    auto session = std::make_unique<Session>();
    ASSERT_TRUE(local.Load(session->settings).ok);
    session->clock = &clock;
    session->CurrentWorker = 1;
    ChooseMonth(*session, 4, 2013);
    ShowWorkerMonth(*session, {.firstOpen = true});
    EXPECT_EQ(session->month.summary.bonus, c.bonus) << c.amount;
  }
}

TEST_F(MonthViewTest, FixedRemarkAndSummaryLine) {
  fx.Worker(1).FixedRemark("  שים לב  ");
  Open();
  MonthView v = Show();
  EXPECT_EQ(v.totals.fixedRemark, "שים לב");
  EXPECT_EQ(v.summaryLine[0], "דוד לוי");
}

TEST_F(MonthViewTest, SummaryRowsListWorkersWhoMayLogIn) {
  fx.Punch(P('B', "01/04/13", "08:00"));
  fx.Punch(P('E', "01/04/13", "16:00"));
  fx.Punch(P('B', "01/04/13", "09:00", "0008"));
  fx.Punch(P('E', "01/04/13", "17:00", "0008"));
  Open();
  std::vector<SummaryRow> rows = CollectSummaryRows(*s, 4, 2013);
  ASSERT_EQ(rows.size(), 2u);  // worker 3 has no password
  EXPECT_EQ(rows[0].worker, 1);
  EXPECT_EQ(rows[0].card, "0007");
  EXPECT_EQ(rows[1].worker, 2);
  EXPECT_EQ(rows[1].card, "0008");
  EXPECT_EQ(s->period.start, "01/04/13");

  std::string csv = SummaryCsv(rows, true);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(csv.substr(3, csv.find("\r\n") - 3).substr(0, 17), "worker,card,name,");
  EXPECT_NE(csv.find("\r\n1,0007,"), std::string::npos);
}

// Counts the bytes read through the file layer.
class CountingFileAccess : public FileAccess {
 public:
  int64_t bytesRead = 0;
  std::unique_ptr<ReadableFile> OpenRead(const std::filesystem::path& path) override {
    struct File : ReadableFile {
      std::unique_ptr<ReadableFile> inner;
      int64_t* counter;
      int64_t Size() override { return inner->Size(); }
      bool Seek(int64_t p) override { return inner->Seek(p); }
      int64_t Tell() override { return inner->Tell(); }
      int64_t Read(void* b, int64_t n) override {
        int64_t got = inner->Read(b, n);
        if (got > 0) *counter += got;
        return got;
      }
    };
    auto inner = DefaultFileAccess().OpenRead(path);
    if (!inner) return nullptr;
    auto f = std::make_unique<File>();
    f->inner = std::move(inner);
    f->counter = &bytesRead;
    return f;
  }
  int64_t SizeOf(const std::filesystem::path& p) override { return DefaultFileAccess().SizeOf(p); }
  bool Exists(const std::filesystem::path& p) override { return DefaultFileAccess().Exists(p); }
  AppendResult Append(const std::filesystem::path& p, std::string_view b, std::string* e) override {
    return DefaultFileAccess().Append(p, b, e);
  }
  bool Overwrite(const std::filesystem::path& p, int64_t pos, std::string_view b) override {
    return DefaultFileAccess().Overwrite(p, pos, b);
  }
  bool Remove(const std::filesystem::path& p) override { return DefaultFileAccess().Remove(p); }
};

TEST_F(MonthViewTest, SummaryScansTheMonthFileOnceForAllWorkers) {
  const int workers = 8;
  for (int w = 1; w <= workers; ++w) {
    std::string card = "00" + std::to_string(10 + w);
    fx.Worker(w).Active().Name("w").Card1(card).Password("1");
    for (int day = 1; day <= 20; ++day) {
      std::string date = (day < 10 ? "0" : "") + std::to_string(day) + "/04/13";
      fx.Punch(P('B', date, "08:00", card));
      fx.Punch(P('E', date, "16:00", card));
    }
  }
  Open();
  CountingFileAccess counting;
  s->files = &counting;
  std::vector<SummaryRow> rows = CollectSummaryRows(*s, 4, 2013);
  ASSERT_EQ(rows.size(), size_t(workers));
  const int64_t fileSize = int64_t(std::filesystem::file_size(fx.MonthFile("01/04/13")));
  // One index scan of the whole file, then each worker reads only his own
  // records (punches in two passes): about three file sizes. A scan per
  // worker would read the file once for every worker.
  EXPECT_LT(counting.bytesRead, 4 * fileSize) << counting.bytesRead << " of " << fileSize;
  EXPECT_GE(counting.bytesRead, fileSize);
}

TEST(SummaryTable, CsvQuotingAndMonthOption) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\r\nlines"), "\"two\r\nlines\"");
  EXPECT_EQ(CsvField("חו\"ל"), "\"חו\"\"ל\"");
  int m = 0, y = 0;
  EXPECT_TRUE(ParseMonthYear("04/2013", m, y));
  EXPECT_EQ(m, 4);
  EXPECT_EQ(y, 2013);
  for (const char* bad : {"4/2013", "13/2013", "00/2013", "04-2013", "04/1979", "04/20a3", ""})
    EXPECT_FALSE(ParseMonthYear(bad, m, y)) << bad;
}

TEST_F(MonthViewTest, TextReportHoldsHeadingGridAndTotals) {
  fx.Punch(P('B', "01/04/13", "08:00"));
  fx.Punch(P('E', "01/04/13", "16:00"));
  Open();
  MonthView v = Show();
  std::string text = TextReport(*s, v);
  EXPECT_NE(text.find("Worker 1: דוד לוי"), std::string::npos);
  EXPECT_NE(text.find("Period: 01/04/13 - 30/04/13"), std::string::npos);
  EXPECT_NE(text.find("הסכם חודשי"), std::string::npos);
  EXPECT_NE(text.find("[01/04] ב"), std::string::npos);
  EXPECT_NE(text.find("08:00"), std::string::npos);
  EXPECT_NE(text.find("חופש"), std::string::npos);
}

TEST(TextReport, AlignsByCharactersNotBytes) {
  EXPECT_EQ(TextWidth("שלום"), 4u);
  EXPECT_EQ(TextWidth("abc"), 3u);
  EXPECT_EQ(TextWidth("ש\xd6\xb8"), 1u);  // a point takes no column
  EXPECT_EQ(AlignColumns({{"א", "b"}, {"abc", "d"}}), "א    b\nabc  d\n");
}

// Three changed bytes of a stored break float (negative, not a number, huge)
// must neither reach the engine nor pass unnoticed: the break reads as unset
// and the month names the field.
TEST_F(MonthViewTest, BadBreakFloatReadsAsUnsetAndIsNamed) {
  for (int day = 1; day <= 3; ++day) {
    std::string d = (day < 10 ? "0" : "") + std::to_string(day) + "/04/13";
    fx.Punch(P('B', d, "07:00"));
    fx.Punch(P('E', d, "17:00"));
  }
  // The workday shift-1 break: threshold first, then minutes.
  const size_t minutesAt = ag::kWorkdayBreak1 + 5;
  Open();
  MonthView clean = Show();
  const int cleanWorked = s->month.summary.worked;
  ASSERT_GT(cleanWorked, 0);
  ASSERT_TRUE(clean.errors.empty());

  struct Case {
    float minutes;
    const char* shown;
  };
  for (const Case& c : {Case{-1.5e14f, "-1.5e+14"}, Case{std::numeric_limits<float>::quiet_NaN(), "nan"},
                        Case{1e30f, "1e+30"}, Case{2000.0f, "2000"}}) {
    fx.Agreement(1).Break('S', ag::kWorkdayBreak1, BreakOrder::ThresholdMinutes, true, {{1.0f, c.minutes}});
    Open();
    MonthView v = Show();
    // No break is deducted: ten hours a day, unbroken.
    EXPECT_EQ(s->month.summary.worked, 3 * 600) << c.shown;
    EXPECT_EQ(s->month.breakTotal, 0.0f) << c.shown;
    ASSERT_EQ(v.errors.size(), 1u) << c.shown;
    EXPECT_EQ(v.errors[0], "agreement 1: break minutes S" + std::to_string(minutesAt) + ": " + c.shown +
                               " is outside 0..1440, read as 0");
  }
  // A bad threshold makes its pair never qualify.
  fx.Agreement(1).Break('S', ag::kWorkdayBreak1, BreakOrder::ThresholdMinutes, true, {{-2.0f, 30.0f}});
  Open();
  MonthView v = Show();
  EXPECT_EQ(s->month.summary.worked, 3 * 600);
  ASSERT_EQ(v.errors.size(), 1u);
  EXPECT_NE(v.errors[0].find("break threshold hours S" + std::to_string(ag::kWorkdayBreak1 + 1)), std::string::npos);
}

// The loader checks every record it reads at a remembered position: a file
// rewritten by another program at the same size is indexed again, and no
// other worker's punch is ever shown as this worker's.
TEST_F(MonthViewTest, SameSizeRewriteIsIndexedAgain) {
  const std::string mine = test::PunchLine(P('B', "02/04/13", "08:00")),
                    mineOut = test::PunchLine(P('E', "02/04/13", "16:00")),
                    his = test::PunchLine(P('B', "02/04/13", "06:00", "0008")),
                    hisOut = test::PunchLine(P('E', "02/04/13", "23:00", "0008"));
  fx.AppendLine("02/04/13", mine).AppendLine("02/04/13", his).AppendLine("02/04/13", mineOut).AppendLine("02/04/13", hisOut);
  Open();
  MonthView first = Show();
  ASSERT_EQ(first.grid.rows[2][2], "08:00");
  ASSERT_EQ(first.grid.rows[2][3], "16:00");
  // Another program writes the file again, the same size, records moved.
  std::filesystem::remove(fx.MonthFile("02/04/13"));
  fx.AppendLine("02/04/13", his).AppendLine("02/04/13", mine).AppendLine("02/04/13", hisOut).AppendLine("02/04/13", mineOut);
  MonthView second = Show();
  EXPECT_EQ(second.grid.rows[2][2], "08:00");
  EXPECT_EQ(second.grid.rows[2][3], "16:00");
  EXPECT_EQ(s->month.summary.worked, 8 * 60);
  EXPECT_EQ(second.errors, std::vector<std::string>{"m1304.wrk changed since it was indexed: indexed again"});
  // The next load finds the index right and says nothing.
  EXPECT_TRUE(Show().errors.empty());
}

// Data that is there but cannot be read is an error, never an empty month;
// a month file that does not exist is a month without records.
TEST_F(MonthViewTest, UnreadableDataIsAnErrorNotAnEmptyMonth) {
  fx.Punch(P('B', "02/04/13", "08:00"));
  const std::filesystem::path file = fx.MonthFile("02/04/13");
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a directory", [&] { std::filesystem::create_directory(file); }, file.string() + ": not a regular file"},
#ifndef _WIN32  // Windows has no FIFO; Wine makes no symbolic links
      {"a fifo", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0666), 0); }, file.string() + ": not a regular file"},
      {"a symbolic link", [&] { std::filesystem::create_symlink("/etc/hostname", file); },
       file.string() + ": not a regular file"},
#endif
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(file);
    c.make();
    Open();
    MonthView v = Show();
    EXPECT_EQ(v.dataError, c.error) << c.name;
    ASSERT_FALSE(v.errors.empty()) << c.name;
    EXPECT_EQ(v.errors[0], c.error) << c.name;
  }
  // A file that cannot be opened (no permission, an I/O error).
  std::filesystem::remove_all(file);
  fx.Punch(P('B', "02/04/13", "08:00"));
  test::FailingFileAccess failing;
  failing.FailOpen();
  Open();
  s->files = &failing;
  EXPECT_EQ(Show().dataError, file.string() + ": cannot be read");
  // A month file that does not exist.
  std::filesystem::remove_all(file);
  Open();
  MonthView none = Show();
  EXPECT_EQ(none.dataError, "");
  EXPECT_TRUE(none.errors.empty());
  // A stored data directory that is not there.
  fx.SetStoredDataDir(fx.Dir() / "gone");
  Open();
  EXPECT_EQ(Show().dataError, "the data directory " + (fx.Dir() / "gone").string() +
                                  " does not exist or cannot be reached");
}

// A relative stored data directory is taken from the data directory, not
// from wherever the program runs.
TEST_F(MonthViewTest, RelativeStoredDataDirectoryIsUnderTheDataDirectory) {
  std::filesystem::create_directories(fx.Dir() / "months");
  fx.WriteFile("months/m1304.wrk", test::PunchLine(P('B', "02/04/13", "08:00")) + "\r\n");
  fx.SetStoredDataDirText("months");
  Open();
  EXPECT_EQ(s->settings.MonthDir(), fx.Dir() / "months");
  MonthView v = Show();
  EXPECT_EQ(v.grid.rows[2][2], "08:00");
  fx.SetStoredDataDirText("..\\..\\..\\..\\etc");
  Open();
  EXPECT_EQ(s->settings.MonthDir(), fx.Dir() / "../../../../etc");
}

// The index keeps 300 records per worker and file; a worker with more is told.
TEST_F(MonthViewTest, MoreThanThreeHundredRecordsAreReported) {
  for (int i = 0; i < 301; ++i) fx.Punch(P('B', "02/04/13", "08:00"));
  fx.Punch(P('B', "03/04/13", "08:00", "0008"));
  Open();
  MonthView v = Show();
  EXPECT_EQ(v.errors, std::vector<std::string>{"more than 300 records in m1304.wrk: the later ones are not shown"});
  s->CurrentWorker = 2;
  EXPECT_TRUE(Show().errors.empty());
}

}  // namespace
}  // namespace dz
