// dadezu-report --format pdf: the printed monthly report as a PDF whose
// texts are real text (read back with pdftotext), a page per worker for the
// summary, and an output path that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture_builder.h"
#include "support/processes.h"
#include "support/read_file.h"

namespace dz {
namespace {

namespace fs = std::filesystem;
using test::PunchFields;
using test::ReadWholeFile;

// The text without the bidirectional embedding marks pdftotext puts around
// runs. Its reordering moves neutral characters (":", "[", "%") about, so
// the tests look for words and numbers.
std::string WithoutBidiMarks(std::string text) {
  // Each mark is a code point from U+200E..U+200F or U+202A..U+202E, and every one of them takes
  // three bytes in UTF-8. That is why each hit is erased as exactly 3 bytes.
  for (const char* mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u200E", "\u200F"}) {
    // The search starts again from the front after every erase, so adjacent marks are removed too.
    // The loop ends only when no copy of this mark is left.
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
  }
  return text;
}

// Fills only the kind, card, date and time of a punch line; every other PunchFields member keeps
// its default.
PunchFields P(char kind, std::string card, std::string date, std::string time) {
  PunchFields p;
  p.kind = kind;
  p.card = std::move(card);
  p.date = std::move(date);
  p.time = std::move(time);
  return p;
}

class CliPdfTest : public ::testing::Test {
 protected:
  // Worker 1 is the subject of the month tests and sorts with code 11. Worker 2 has no password,
  // and the summary test expects it to be left out. Worker 3 gets the unfinished day below, so
  // only its page carries the error warning.
  void SetUp() override {
    fx.Worker(1).Active().Name("דוד כהן").Card1("7").Password("1").SortCode(11);
    fx.Worker(2).Active().Name("בלי סיסמה").Card1("8");
    fx.Worker(3).Active().Name("רחל אברהם").Card1("9").Password("3");
    fx.Agreement(1).Name("הסכם חודשי");
    fx.Set().FirmName("מאפיית השקמה");
    // The one complete pair of card 0007 runs from 08:00 to 16:30. That is 8 h 30 min, the "08:30"
    // the totals footer is expected to show.
    fx.Punch(P('B', "0007", "02/12/13", "08:00")).Punch(P('E', "0007", "02/12/13", "16:30"));
    fx.Punch(P('B', "0009", "03/12/13", "07:15"));  // no exit: the month has an error
    // Comes after the firm name is set, so the settings written hold it.
    fx.WriteSettings();
  }
  // status is the shell's exit code and stays -1 until a run fills it; err holds everything the
  // program wrote to stderr.
  struct Result {
    int status = -1;
    std::string err;
  };
  static fs::path BuiltDir() {
    // DZ_TEST_BIN names the folder of the built programs; when it is unset, the current folder is
    // used.
    const char* bin = std::getenv("DZ_TEST_BIN");
    return fs::path(bin ? bin : ".");
  }
  Result Run(const std::vector<std::string>& args) {
    return RunProgram(BuiltDir() / test::ProgramFile("dadezu-report"), args);
  }
  // Every argument is shell-quoted, so paths and Hebrew names reach the program as single words.
  // Both outputs go to files in the output folder. Those files are deleted before returning, so
  // the directory listings compared in UnwritableOutputExitsTwoAndLeavesNothingBehind see nothing
  // the harness made.
  Result RunProgram(const fs::path& program, const std::vector<std::string>& args) {
    std::string cmd = test::ShellQuote(program.string());
    for (const std::string& a : args) cmd += " " + test::ShellQuote(a);
    const fs::path stdoutFile = out.Dir() / "stdout.txt", err = out.Dir() / "stderr.txt";
    cmd += " >" + test::ShellQuote(stdoutFile.string()) + " 2>" + test::ShellQuote(err.string());
    Result r;
    r.status = test::RunShell(cmd);
    r.err = ReadWholeFile(err);
    fs::remove(err);
    fs::remove(stdoutFile);
    return r;
  }
  // The pages of a PDF as text, without bidi marks; empty when it cannot be read.
  std::vector<std::string> Pages(const fs::path& pdf) {
    const fs::path txt = out.Dir() / "pages.txt";
    // pdftotext writes all pages into one text file. A nonzero exit, for example on a file that is
    // no PDF, gives an empty page list, and the size assertions then fail.
    if (test::RunShell("pdftotext -enc UTF-8 " + test::ShellQuote(pdf.string()) + " " + test::ShellQuote(txt.string())) != 0) return {};
    std::vector<std::string> pages;
    std::string all = WithoutBidiMarks(ReadWholeFile(txt));
    fs::remove(txt);
    // Each form feed closes a page. For "A\fB\f\n", start 0 finds ff 1 and gives "A". Start 2
    // finds ff 3 and gives "B". Start 4 finds none and gives "\n".
    for (size_t start = 0, ff; start < all.size(); start = ff + 1) {
      ff = all.find('\f', start);
      if (ff == std::string::npos) ff = all.size();
      pages.push_back(all.substr(start, ff - start));
    }
    // Drops a last piece holding only spaces and newlines, such as the "\n" after the final form
    // feed, so the count matches the real pages.
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
    return pages;
  }
  // Arguments for worker's December 2013 as a PDF. They pass a fixed --today rather than the
  // machine's date.
  std::vector<std::string> Month(const fs::path& pdf, int worker = 1) {
    return {"month", "--data", fx.Dir().string(), "--worker", std::to_string(worker), "--month", "12/2013",
            "--today", "15/01/14", "--format", "pdf", "--out", pdf.string()};
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  // fx is the data folder passed with --data. out is a second builder used only for its folder, so
  // report files and captured output never land among the data.
  test::FixtureBuilder fx;
  test::FixtureBuilder out;  // where the PDFs go
};

#ifdef DZ_HAVE_PDF

class WithPdfToText : public CliPdfTest {
 protected:
  void SetUp() override {
    // `command -v` exits nonzero when the tool is absent. Skipping in SetUp means neither the
    // fixture nor the test body runs.
    if (test::RunShell("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext (poppler-utils) not installed";
    CliPdfTest::SetUp();
  }
};

TEST_F(WithPdfToText, MonthPdfHoldsHeadingWorkerAndTimesAsText) {
  const fs::path pdf = out.Dir() / "month.pdf";
  Result r = Run(Month(pdf));
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 only matches at the very start, so this checks that the file begins with
  // the PDF header.
  EXPECT_EQ(ReadWholeFile(pdf).rfind("%PDF-", 0), 0u);
  std::vector<std::string> pages = Pages(pdf);
  // Without --with-totals the month fits on one page.
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  // Only words and numbers are searched, because pdftotext's reordering of right-to-left runs
  // moves neutral characters.
  for (const char* part : {"דוח שעות חודשי", "12/13", "מאפיית השקמה", "דוד כהן", "קוד עובד", "11", "הסכם עבודה",
                           "הסכם חודשי", "08:00", "16:30", "02/12", "כניסה", "יציאה", "הערות"})
    EXPECT_TRUE(Has(page, part)) << part << "\n" << page;
  EXPECT_FALSE(Has(page, "שגיאות בשעות")) << "a month without errors has no warning";
  EXPECT_FALSE(Has(page, "סיכום חודשי"));
  EXPECT_FALSE(Has(page, "חתימת העובד"));

  // The footer on request.
  r = Run([&] {
    auto args = Month(pdf);
    args.push_back("--with-totals");
    return args;
  }());
  ASSERT_EQ(r.status, 0) << r.err;
  pages = Pages(pdf);
  ASSERT_FALSE(pages.empty());
  const std::string& last = pages.back();
  // "08:30" is the worked sum of the single 08:00-16:30 pair.
  for (const char* part : {"סיכום חודשי", "רגילות", "08:30", "חתימת העובד", "חתימת המנהל", "תאריך"})
    EXPECT_TRUE(Has(last, part)) << part << "\n" << last;
}

TEST_F(WithPdfToText, SummaryPdfHasAPagePerWorkerInTheChoosersOrder) {
  const fs::path pdf = out.Dir() / "all.pdf";
  // The summary has no --worker, so it covers every listed worker of the month.
  Result r = Run({"summary", "--data", fx.Dir().string(), "--month", "12/2013", "--today", "15/01/14", "--format",
                  "pdf", "--out", pdf.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> pages = Pages(pdf);
  ASSERT_EQ(pages.size(), 2u);  // worker 2 has no password and is not listed
  EXPECT_TRUE(Has(pages[0], "דוד כהן"));
  EXPECT_FALSE(Has(pages[0], "שגיאות בשעות"));
  EXPECT_TRUE(Has(pages[1], "רחל אברהם"));
  // Worker 3's page warns because 03/12/13 has an entry without an exit, and that entry's time
  // 07:15 appears on the page.
  EXPECT_TRUE(Has(pages[1], "שגיאות בשעות נא לבדוק!"));
  EXPECT_TRUE(Has(pages[1], "07:15"));
  // The worker without a password appears on no page at all.
  for (const std::string& page : pages) EXPECT_FALSE(Has(page, "בלי סיסמה"));
}

TEST_F(CliPdfTest, UnwritableOutputExitsTwoAndLeavesNothingBehind) {
  fs::create_directories(out.Dir() / "a-directory");
  struct Case {
    const char* what;
    fs::path path;
    fs::path dir;  // where nothing new may appear
  };
  // In the first case the parent folder does not exist. In the second the target is itself a
  // directory, so that directory is the one listed.
  const Case cases[] = {
      {"a missing folder", out.Dir() / "missing" / "month.pdf", out.Dir()},
      {"a folder in the way", out.Dir() / "a-directory", out.Dir() / "a-directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<fs::path> before;
    // Listing before and after the run shows whether a temporary file stayed behind.
    for (const auto& e : fs::directory_iterator(c.dir)) before.push_back(e.path());
    Result r = Run(Month(c.path));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "cannot write")) << r.err;
    // Exactly one newline means the failure is reported as a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    std::vector<fs::path> after;
    for (const auto& e : fs::directory_iterator(c.dir)) after.push_back(e.path());
    EXPECT_EQ(after.size(), before.size()) << "a temporary file was left";
    // The program must not create the missing folder in order to write into it.
    EXPECT_FALSE(fs::exists(out.Dir() / "missing"));
  }
  // An older report at the path stays whole when the new one cannot be written.
  const fs::path kept = out.Dir() / "kept.pdf";
  // A successful first run leaves a real report at kept.pdf to compare against.
  Result ok = Run(Month(kept));
  ASSERT_EQ(ok.status, 0) << ok.err;
  const std::string old = ReadWholeFile(kept);
  // The second run reads a data folder that does not exist and has no --today. It must exit 2 and
  // leave kept.pdf byte for byte as before.
  Result none = Run({"month", "--data", (fx.Dir() / "nowhere").string(), "--worker", "1", "--month", "12/2013",
                     "--format", "pdf", "--out", kept.string()});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(ReadWholeFile(kept), old);
}

// The PDF writer is a module loaded only for --format pdf: found beside the
// program or in the library folder of an installation; one that cannot be
// loaded is named, with the loader's reason, and no file is written.
TEST_F(CliPdfTest, PdfModuleIsFoundBesideTheProgramOrInstalledAndNamedWhenMissing) {
  const fs::path module = BuiltDir() / "dadezu-report-pdf.so";
  // The module is built beside the test programs; every case copies it from there.
  ASSERT_TRUE(fs::exists(module));
  const fs::path bin = out.Dir() / "prefix" / "bin";
  // DZ_PDF_MODULE_FROM_BIN is a path relative to the bin folder. lexically_normal folds its ".."
  // parts, and the folded text is what stderr is expected to name.
  const fs::path installed = (bin / DZ_PDF_MODULE_FROM_BIN / "dadezu-report-pdf.so").lexically_normal();
  const fs::path beside = bin / "dadezu-report-pdf.so";
  fs::create_directories(bin);
  fs::create_directories(installed.parent_path());
  // A fresh prefix/bin copy of the program starts with no module in either place, so each case
  // controls both locations.
  fs::copy_file(BuiltDir() / "dadezu-report", bin / "dadezu-report");
  // Nothing removes the file, Real copies the built module, and NotALibrary writes a short text
  // file in its place.
  enum class Put { Nothing, Real, NotALibrary };
  struct Case {
    const char* what;
    Put beside, installed;
    int status;
    std::vector<fs::path> named;  // in the one line on stderr
  };
  // The second case expects failure even though a good installed module exists. A broken file
  // beside the program is reported alone, not followed by the installed one.
  const Case cases[] = {
      {"the program alone", Put::Nothing, Put::Nothing, 2, {beside, installed}},
      {"a file beside it that is no library", Put::NotALibrary, Put::Real, 2, {beside}},
      {"installed only", Put::Nothing, Put::Real, 0, {}},
      {"a broken installed one", Put::Nothing, Put::NotALibrary, 2, {installed}},
      {"beside it", Put::Real, Put::Nothing, 0, {}},
  };
  const fs::path pdf = out.Dir() / "m.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case first removes both locations, so no file from an earlier case is left.
    for (auto [put, at] : {std::pair{c.beside, beside}, std::pair{c.installed, installed}}) {
      fs::remove(at);
      if (put == Put::Real) fs::copy_file(module, at);
      // The temporary stream writes and closes at the end of this statement, before the program
      // runs.
      if (put == Put::NotALibrary) std::ofstream(at, std::ios::binary) << "not a shared object\n";
    }
    // Removing the PDF first means success reads a freshly written file and failure is checked
    // against no file.
    fs::remove(pdf);
    Result r = RunProgram(bin / "dadezu-report", Month(pdf));
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(ReadWholeFile(pdf).rfind("%PDF-", 0), 0u) << r.err;
      continue;
    }
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(Has(r.err, "cannot load the PDF writer module")) << r.err;
    for (const fs::path& path : c.named) EXPECT_TRUE(Has(r.err, path.string())) << path << "\n" << r.err;
    // The loader's own reason follows the path.
    EXPECT_GT(r.err.size(), r.err.rfind(": ") + 3) << r.err;
  }
  // Every other command works without it.
  fs::remove(beside);
  // Without --format pdf the month command must still exit 0 with neither module present.
  fs::remove(installed);
  Result r = RunProgram(bin / "dadezu-report", {"month", "--data", fx.Dir().string(), "--worker", "1", "--month",
                                                "12/2013", "--today", "15/01/14"});
  EXPECT_EQ(r.status, 0) << r.err;
}

#else

TEST_F(CliPdfTest, BuildWithoutQtRefusesPdf) {
  // When DZ_HAVE_PDF is not defined, asking for a PDF exits 2, says "no PDF" and writes nothing.
  Result r = Run(Month(out.Dir() / "month.pdf"));
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.err, "no PDF")) << r.err;
  EXPECT_FALSE(fs::exists(out.Dir() / "month.pdf"));
}

#endif

TEST_F(CliPdfTest, PdfOptionsGoTogether) {
  const std::string pdf = (out.Dir() / "x.pdf").string();
  const std::string dir = fx.Dir().string();
  // The cases are pdf without --out (month and summary), --out without pdf, --with-totals without
  // pdf, and csv with --out. Each must be refused before anything is written.
  const std::vector<std::vector<std::string>> cases = {
      {"month", "--data", dir, "--worker", "1", "--month", "12/2013", "--format", "pdf"},
      {"summary", "--data", dir, "--month", "12/2013", "--format", "pdf"},
      {"month", "--data", dir, "--worker", "1", "--month", "12/2013", "--out", pdf},
      {"month", "--data", dir, "--worker", "1", "--month", "12/2013", "--with-totals"},
      {"summary", "--data", dir, "--month", "12/2013", "--format", "csv", "--out", pdf},
  };
  for (const auto& args : cases) {
    Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // x.pdf is the only --out path used, so its absence shows no case wrote output.
    EXPECT_FALSE(fs::exists(pdf));
  }
}

}  // namespace
}  // namespace dz
