/*
 * Tests the report catalogue: names looked up by code, with "***" for codes it does not know,
 * every name from 1 to kReportCodeCount non-empty, distinct and surviving the Windows-1255 round
 * trip, and cell text shown as the name of its "88:" code.
 */
#include "store/report_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/cp1255.h"

namespace dz {
namespace {

TEST(ReportCatalogue, NamesByCode) {
  struct Case {
    int code;
    std::string name;
  };
  const std::vector<Case> cases = {
      {1, "מחלה"},         {3, "חופש"},   {5, "מילואים"},       {6, "חו\"ל"},
      {33, "שעות 100%"},  {40, "חופשה חל\"ת"}, {46, "עב' מהבית"}, {64, "לידת בן/בת"},
      {71, "יום בחירות"}, {0, "***"},    {72, "***"},          {99, "***"},
      {-1, "***"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportName(c.code), c.name) << c.code;
}

TEST(ReportCatalogue, EveryNameIsStorable) {
  // Each name has a Windows-1255 form and no two codes share a name.
  for (int code = 1; code <= kReportCodeCount; ++code) {
    std::string name = ReportName(code);
    EXPECT_FALSE(name.empty()) << code;
    EXPECT_NE(name, "***") << code;
    EXPECT_EQ(FromStored(ToStored(name)), name) << code;
    EXPECT_LT(ToStored(name).size(), name.size()) << code;  // Hebrew letters took one byte each
    // Comparing each code only with the codes after it checks every pair once.
    for (int other = code + 1; other <= kReportCodeCount; ++other) EXPECT_NE(name, ReportName(other));
  }
}

TEST(ReportCatalogue, NameOfCell) {
  struct Case {
    std::string cell, shown;
  };
  const std::vector<Case> cases = {
      {"88:05*", "מילואים"}, {"^88:03!", "חופש"}, {"88:00", "***"}, {"88:72", "***"},
      {"88", "***"},         {"08:30", "08:30"},  {"*08:30", "08:30"}, {":_", ""},
      {"", ""},
  };
  // Marks around an "88:" code are ignored, so "^88:03!" shows code 3; a time loses its leading
  // '*'.
  for (const auto& c : cases) EXPECT_EQ(ReportNameOfCell(c.cell), c.shown) << c.cell;
}

}  // namespace
}  // namespace dz
