// The printed reports as bytes for the PDF writer's module: every field comes
// back as it went, and bytes of another layout, cut short or with more after
// them are refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/pdf_module.h"

namespace dz {
namespace {

PrintReport Sample(int worker, bool footer) {
  PrintReport r;
  r.rows.assign(3, GridRow{});
  r.rows[0][0] = "   שגיאות בשעות נא לבדוק!";
  r.rows[1][8] = std::string("a\0b", 3);  // any byte, a NUL too
  r.rows[2][4] = std::string(70000, 'x');  // longer than two bytes of length
  r.merges = {{0, 0, 5, 1}, {1, 3, 12, 1}};
  r.gridRows = 2;
  r.footerStart = footer ? 2 : -1;
  r.monthHasErrors = footer;
  r.warningOnBlack = !footer;
  r.dayPoints = 11;
  r.workerName = "דוד כהן";
  r.worker = worker;
  r.month = 12;
  r.year2 = 13;
  return r;
}

void ExpectSame(const PrintReport& a, const PrintReport& b) {
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.merges, b.merges);
  EXPECT_EQ(a.gridRows, b.gridRows);
  EXPECT_EQ(a.footerStart, b.footerStart);
  EXPECT_EQ(a.monthHasErrors, b.monthHasErrors);
  EXPECT_EQ(a.warningOnBlack, b.warningOnBlack);
  EXPECT_EQ(a.dayPoints, b.dayPoints);
  EXPECT_EQ(a.workerName, b.workerName);
  EXPECT_EQ(a.worker, b.worker);
  EXPECT_EQ(a.month, b.month);
  EXPECT_EQ(a.year2, b.year2);
}

TEST(PrintPack, ReportsComeBackAsTheyWent) {
  for (const std::vector<PrintReport>& reports :
       {std::vector<PrintReport>{}, {Sample(1, false)}, {Sample(1, true), PrintReport{}, Sample(200, false)}}) {
    std::vector<PrintReport> back{Sample(9, true)};
    ASSERT_TRUE(UnpackPrintReports(PackPrintReports(reports), back));
    ASSERT_EQ(back.size(), reports.size());
    for (size_t i = 0; i < reports.size(); ++i) ExpectSame(back[i], reports[i]);
  }
}

TEST(PrintPack, OtherBytesAreRefusedWhole) {
  const std::string packed = PackPrintReports({Sample(1, true), Sample(2, false)});
  std::vector<PrintReport> back;
  // Every cut, however short.
  for (size_t n = 0; n < packed.size(); n += (n < 400 ? 1 : 997)) {
    back = {Sample(3, true)};
    EXPECT_FALSE(UnpackPrintReports(std::string_view(packed).substr(0, n), back)) << n;
    EXPECT_TRUE(back.empty());
  }
  EXPECT_FALSE(UnpackPrintReports(packed + "x", back));
  std::string otherLayout = packed;
  otherLayout[7] ^= 1;
  EXPECT_FALSE(UnpackPrintReports(otherLayout, back));
  // A count the bytes cannot hold is refused before anything is made of it.
  std::string huge = packed.substr(0, 8) + std::string("\xff\xff\xff\x7f", 4);
  EXPECT_FALSE(UnpackPrintReports(huge, back));
  std::string negative = packed.substr(0, 8) + std::string("\xff\xff\xff\xff", 4);
  EXPECT_FALSE(UnpackPrintReports(negative, back));
}

}  // namespace
}  // namespace dz
