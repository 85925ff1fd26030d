/*
 * Tests the free value helpers: digit and hex conversions, fixed-width texts, durations and times
 * of day, two-digit-year dates under a century rule, periods and the month that names them, and
 * the month lock lookup. In the dates, years 80..99 read as 19xx and 00..79 as 20xx, which is how
 * CompareDates, AddDays and FullYear agree across the turn of the century. A last test feeds
 * random short texts to every helper, checking only that they return and keep a few rules such as
 * round trips.
 */
#include "store/values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "store/cp1255.h"

namespace dz {
namespace {

// Digits are kept in order and everything else is dropped, so "-5" gives 5 and "12:30" gives 1230.
// Digits beyond the range of a 32-bit integer give 0, not a wrapped value.
TEST(Values, TextToIntReadsEveryDigitAndIgnoresTheRest) {
  struct Case {
    std::string text;
    int64_t value;
  };
  const std::vector<Case> cases = {
      {"", 0},          {"07", 7},         {"a1b2", 12},     {"-5", 5},
      {"12:30", 1230},  {"  42 ", 42},     {"\xE0\xE1" "3", 3},
      {"2147483647", 2147483647},
      {"2147483648", 0},                   // too long to convert
      {"123456789012345678901234567890", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
  // DigitsOnly puts a '0' before the digits, so even the empty text gives "0".
  EXPECT_EQ(DigitsOnly("12:30"), "01230");
  EXPECT_EQ(DigitsOnly(""), "0");
}

// TwoDigits keeps the last two digits (123 gives "23"), ZeroPad4 pads to four but never cuts, and
// ZeroPadTo throws range_error when the text is longer than the width. A negative count of blanks
// gives the empty text.
TEST(Values, PaddingAndFixedWidthTexts) {
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(123), "23");
  EXPECT_EQ(TwoDigits(255), "55");
  EXPECT_EQ(ZeroPad4("7"), "0007");
  EXPECT_EQ(ZeroPad4("12345"), "12345");
  EXPECT_EQ(ZeroPadTo("42", 5), "00042");
  EXPECT_EQ(ZeroPadTo("", 2), "00");
  EXPECT_EQ(ZeroPadTo("123", 3), "123");
  EXPECT_THROW(ZeroPadTo("1234", 3), std::range_error);
  EXPECT_EQ(YearText4(2014), "2014");
  EXPECT_EQ(YearText4(7), "0007");
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(-2), "");
  EXPECT_EQ(Trim(" \t12\r\n"), "12");
  EXPECT_EQ(Trim("\xE0 "), "\xE0");  // a Hebrew byte is not a control character
}

// Card texts are trimmed and padded to four digits, a blank card becomes empty and longer cards
// are kept. Only one to four digits make a marker card text, which refuses signs, spaces, dots,
// slashes and backslashes.
TEST(Values, CardTexts) {
  EXPECT_EQ(NormalizeCardText(" 12 "), "0012");
  EXPECT_EQ(NormalizeCardText("   "), "");
  EXPECT_EQ(NormalizeCardText("123456"), "123456");
  struct Case {
    std::string card;
    bool marker;
  };
  const std::vector<Case> cases = {
      {"0012", true}, {"9999", true}, {"1", true},     {"", false},      {"12345", false},
      {"..", false},  {"../x", false}, {"a123", false}, {"12 3", false},  {"1/2", false},
      {"\\1", false}, {"-12", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsMarkerCardText(c.card), c.marker) << c.card;
}

// A single hex digit is the high half of the byte ("A" gives 0xA0) and blanks are trimmed.
// HexTextToByte accepts only upper-case digits and throws on others, while HexDigitValue reads
// only the first character in either case and gives 0 for a non-digit. HexTextToInt gives 0 on a
// bad digit or on more digits than it can hold.
TEST(Values, HexFields) {
  EXPECT_EQ(HexByteText(0), "00");
  EXPECT_EQ(HexByteText(0xAB), "AB");
  EXPECT_EQ(HexByteText(255), "FF");
  EXPECT_EQ(HexTextToByte(""), 0);
  EXPECT_EQ(HexTextToByte("  "), 0);
  EXPECT_EQ(HexTextToByte("A"), 0xA0);
  EXPECT_EQ(HexTextToByte(" 7F "), 0x7F);
  EXPECT_EQ(HexTextToByte("FF"), 0xFF);
  EXPECT_THROW(HexTextToByte("a0"), std::range_error);
  EXPECT_THROW(HexTextToByte("G1"), std::range_error);
  EXPECT_EQ(HexDigitValue("c"), 12);
  EXPECT_EQ(HexDigitValue("F0"), 15);
  EXPECT_EQ(HexDigitValue("x"), 0);
  EXPECT_EQ(HexDigitValue(""), 0);
  EXPECT_EQ(HexTextToInt(" 1aF "), 0x1AF);
  EXPECT_EQ(HexTextToInt("12G"), 0);
  EXPECT_EQ(HexTextToInt(""), 0);
  EXPECT_EQ(HexTextToInt("FFFFFFFFFFFFFFFFF"), 0);
}

// Hours get at least two digits (1440 gives "24:00"), the long form three, and the signed form
// puts the sign after the time, none for zero. ReportTimeText puts the minutes after a fixed "88:"
// even past 59.
TEST(Values, DurationTexts) {
  EXPECT_EQ(MinutesToText(0), "00:00");
  EXPECT_EQ(MinutesToText(1440), "24:00");
  EXPECT_EQ(MinutesToText(65), "01:05");
  EXPECT_EQ(MinutesToLongText(6000), "100:00");
  EXPECT_EQ(MinutesToLongText(90), "001:30");
  EXPECT_EQ(SignedMinutesToText(-90), "01:30-");
  EXPECT_EQ(SignedMinutesToText(90), "01:30+");
  EXPECT_EQ(SignedMinutesToText(0), "00:00");
  EXPECT_EQ(ReportTimeText(5), "88:05");
  EXPECT_EQ(ReportTimeText(71), "88:71");
}

// A missing field reads 0. For example, 17:15 is 1035 minutes and 08:30 is 510, so the difference
// is 525, negative when the order is reversed.
TEST(Values, TimeTextFields) {
  EXPECT_EQ(HourOfText("08:30"), 8);
  EXPECT_EQ(MinuteOfText("08:30"), 30);
  EXPECT_EQ(HourOfText(""), 0);
  EXPECT_EQ(MinuteOfText("08"), 0);
  EXPECT_EQ(MinuteOfText("08:3"), 3);
  EXPECT_EQ(MinutesBetween("08:30", "17:15"), 525);
  EXPECT_EQ(MinutesBetween("17:15", "08:30"), -525);
}

// The value is milliseconds since midnight: 08:30 is 510 minutes, 30,600,000 ms. 24:00 becomes the
// last millisecond of the day, 86,399,999, and any other hour or minute out of range gives 0.
TEST(Values, TimeOfDayValues) {
  EXPECT_EQ(SafeEncodeTime(0, 0), 0);
  EXPECT_EQ(SafeEncodeTime(8, 30), (8 * 60 + 30) * 60000LL);
  EXPECT_EQ(SafeEncodeTime(24, 0), 86399999);
  EXPECT_EQ(SafeEncodeTime(24, 1), 0);
  EXPECT_EQ(SafeEncodeTime(23, 60), 0);
  EXPECT_EQ(SafeEncodeTime(-1, 0), 0);
  EXPECT_EQ(SafeEncodeTime(88, 5), 0);
  EXPECT_EQ(PackedTimeValue({23, 59}), SafeEncodeTime(23, 59));
  EXPECT_EQ(PackedTimeValue({24, 0}), 0);  // earlier than every time of day
  EXPECT_EQ(PackedTimeValue({200, 0}), 0);
  EXPECT_EQ(PackedTimeText({7, 5}), "07:05");
}

// The marks *, ^ and ! are dropped, and what is left of an empty cell, ':' with or without '_',
// becomes the empty text.
TEST(Values, StripCellMarks) {
  EXPECT_EQ(StripCellMarks("*08:30^!"), "08:30");
  EXPECT_EQ(StripCellMarks(":_"), "");
  EXPECT_EQ(StripCellMarks("*:_"), "");
  EXPECT_EQ(StripCellMarks(""), "");
}

TEST(Values, NormalizeTimeText) {
  struct Case {
    std::string typed;
    bool ok;
    std::string after;  // the text afterwards; "PREV" on failure
  };
  const std::vector<Case> cases = {
      {"", true, ""},
      {"830", true, "08:30"},
      {"930", true, "09:30"},
      {"130", false, "PREV"},  // starts with 0..2: left alone, not 5 characters
      {"1:5", false, "PREV"},
      {"a30", false, "PREV"},
      {"8:30", true, "08:30"},
      {"0830", true, "08:30"},
      {"2400", true, "24:00"},
      {"12.30", true, "12:30"},
      {"12:30", true, "12:30"},
      {"24:00", true, "24:00"},
      {"24:01", false, "PREV"},
      {"25:00", false, "PREV"},
      {"88:45", true, "88:45"},
      {"88:71", false, "PREV"},  // minutes' tens digit above 5
      {"12:60", false, "PREV"},
      {"1a:30", false, "PREV"},
      {"12;30", false, "PREV"},
      {"12:305", false, "PREV"},
      {"8.30", false, "PREV"},
  };
  for (const auto& c : cases) {
    std::string text = c.typed;
    EXPECT_EQ(NormalizeTimeText(text, "PREV"), c.ok) << c.typed;
    EXPECT_EQ(text, c.after) << c.typed;
  }
}

// Under the century rule 00 is 2000 and after 99 (1999), and 79 is 2079, after 80 (1980). The
// empty text reads as year 00, so it falls after 1980.
TEST(Values, CompareDatesUsesTheCenturyRule) {
  struct Case {
    std::string a, b;
    int result;
  };
  const std::vector<Case> cases = {
      {"01/01/00", "31/12/99", 1},  // 2000 after 1999
      {"31/12/99", "01/01/00", -1},
      {"15/03/14", "15/03/14", 0},
      {"16/03/14", "15/03/14", 1},
      {"01/04/14", "31/03/14", 1},
      {"01/01/79", "31/12/80", 1},
      {"01/01/80", "31/12/79", -1},
      {"xx/03/14", "00/03/14", 0},  // a field that is not a number reads 0
      {"", "01/01/80", 1},          // the empty text reads as year 00
  };
  for (const auto& c : cases) EXPECT_EQ(CompareDates(c.a, c.b), c.result) << c.a << " " << c.b;
}

// The text key orders plain dates as CompareDates does and refuses any text
// that is not eight characters "dd/mm/yy" with digits.
TEST(Values, DateOrderKeyOfText) {
  // The list crosses the century: 80..99 come before 00..79.
  const std::vector<std::string> ordered = {"01/01/80", "31/12/99", "01/01/00", "28/02/14", "01/03/14", "31/12/79"};
  for (size_t i = 0; i + 1 < ordered.size(); ++i) {
    bool okA = false, okB = false;
    const int32_t a = DateOrderKey(ordered[i], okA), b = DateOrderKey(ordered[i + 1], okB);
    EXPECT_TRUE(okA && okB) << ordered[i];
    EXPECT_LT(a, b) << ordered[i] << " " << ordered[i + 1];
    EXPECT_EQ(CompareDates(ordered[i], ordered[i + 1]), -1) << ordered[i];
  }
  // Every pair of digits in every field, as the numbers they spell.
  for (int dd = 0; dd <= 99; ++dd)
    for (int mm = 0; mm <= 99; ++mm)
      for (int yy : {0, 38, 79, 80, 97}) {
        char text[9];
        std::snprintf(text, sizeof text, "%.2d/%.2d/%.2d", dd, mm, yy);
        bool ok = false;
        // Every day and month 00..99 is checked, not only real dates, and the key of the text must
        // equal the key of the same numbers.
        ASSERT_EQ(DateOrderKey(text, ok), DateOrderKey(dd, mm, yy)) << text;
        ASSERT_TRUE(ok) << text;
      }
  // ':' follows '9' in ASCII, so "3:" tests that a character just past the digits is refused;
  // "\x80" tests a high byte.
  for (std::string bad : {"1/01/14", "01/01/1", "01/01/140", "0a/01/14", "", "01/01/ 4", "01/0\x80/14", "3:/01/14"}) {
    bool ok = true;
    EXPECT_EQ(DateOrderKey(bad, ok), 0) << bad;
    EXPECT_FALSE(ok) << bad;
  }
}

// Each month from start to end is listed, and an end year earlier than the start's counts as the
// start's year. An unreadable end gives only the start month, month 00 and 13 are brought inside
// 01..12, and the list stops at 48 months.
TEST(Values, MonthsOfPeriod) {
  struct Case {
    std::string start, end;
    std::vector<std::string> months;  // "mm/yy"
  };
  const std::vector<Case> cases = {
      {"01/04/13", "30/04/13", {"04/13"}},
      {"21/03/13", "20/04/13", {"03/13", "04/13"}},
      {"15/12/99", "14/01/00", {"12/99", "01/00"}},  // over the turn of the century
      {"15/12/13", "14/01/14", {"12/13", "01/14"}},
      {"01/05/13", "30/04/13", {}},
      {"01/05/13", "30/06/12", {"05/13", "06/13"}},  // an earlier year counts as the start's
      {"01/04/13", "nonsense", {"04/13"}},
      {"01/00/13", "31/13/13", {"01/13", "02/13", "03/13", "04/13", "05/13", "06/13", "07/13", "08/13", "09/13",
                                "10/13", "11/13", "12/13"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    // MonthFileDate with an empty date gives day 01, so substr(3) leaves "mm/yy".
    for (const MonthYear& m : MonthsOfPeriod(c.start, c.end)) got.push_back(MonthFileDate("", m).substr(3));
    EXPECT_EQ(got, c.months) << c.start << " - " << c.end;
  }
  EXPECT_EQ(MonthsOfPeriod("01/01/13", "31/12/30").size(), 48u);  // at most four years
  EXPECT_EQ(MonthFileDate("15/12/99", {1, 0}), "15/01/00");
  EXPECT_EQ(MonthFileDate("", {12, 99}), "01/12/99");
}

// SameMonth compares only the month and year fields, so two texts whose fields both read 0 count
// as the same month. An unreadable field reads 0.
TEST(Values, MonthAndYearFields) {
  EXPECT_TRUE(SameMonth("01/03/14", "31/03/14"));
  EXPECT_FALSE(SameMonth("01/03/14", "01/03/15"));
  EXPECT_TRUE(SameMonth("", "1"));
  MonthYear my = MonthYearOf("21/12/13");
  EXPECT_EQ(my.month, 12);
  EXPECT_EQ(my.year, 13);
  my = MonthYearOf("21/ab/1");
  EXPECT_EQ(my.month, 0);
  EXPECT_EQ(my.year, 1);
}

// Weekdays run from 1 for Sunday to 7 for Saturday, and a text that is not a real date gives 1.
// IsValidDate wants exactly "dd/mm/yy", and year 00 is the leap year 2000. AddDays gives the empty
// text for a date that is not real and otherwise crosses months, leap days and the turn of the
// century.
TEST(Values, CalendarDates) {
  EXPECT_EQ(WeekdayOf("05/01/14"), 1);  // Sunday
  EXPECT_EQ(WeekdayOf("11/01/14"), 7);  // Saturday
  EXPECT_EQ(WeekdayOf("01/01/80"), 3);  // Tuesday 1980
  EXPECT_EQ(WeekdayOf("31/12/79"), 1);  // Sunday 2079
  EXPECT_EQ(WeekdayOf("30/02/14"), 1);  // not a date
  EXPECT_EQ(WeekdayOf("garbage"), 1);

  EXPECT_TRUE(IsValidDate("29/02/12"));
  EXPECT_FALSE(IsValidDate("29/02/13"));
  EXPECT_TRUE(IsValidDate("29/02/00"));
  EXPECT_FALSE(IsValidDate("00/01/14"));
  EXPECT_FALSE(IsValidDate("1/1/14"));
  EXPECT_FALSE(IsValidDate("01-01-14"));

  EXPECT_EQ(AddDays("28/02/12", 1), "29/02/12");
  EXPECT_EQ(AddDays("31/12/99", 1), "01/01/00");
  EXPECT_EQ(AddDays("01/03/14", -1), "28/02/14");
  EXPECT_EQ(AddDays("01/01/14", 365), "01/01/15");
  EXPECT_EQ(AddDays("32/01/14", 1), "");
  EXPECT_EQ(AddDays("29/02/13", -1), "");  // not a date
  EXPECT_EQ(AddDays("00/03/13", 1), "");
  EXPECT_EQ(AddDays("28/02/00", 1), "29/02/00");
  EXPECT_EQ(AddDays("15/04/13", -14), "01/04/13");
  EXPECT_EQ(AddDays("15/04/13", -15), "31/03/13");
  EXPECT_EQ(AddDays("15/04/13", 15), "30/04/13");
  EXPECT_EQ(AddDays("15/04/13", 16), "01/05/13");
  EXPECT_EQ(AddDays("15/04/13", 0), "15/04/13");

  EXPECT_EQ(MakeDate(1, 2, 3), "01/02/03");
  EXPECT_EQ(FullYear(0), 2000);
  EXPECT_EQ(FullYear(79), 2079);
  EXPECT_EQ(FullYear(80), 1980);
}

// The month comes first and the year second; year 0 is 2000, a leap year, and month 0 is counted
// as February.
TEST(Values, DaysInMonth) {
  EXPECT_EQ(DaysInMonth(2, 12), 29);
  EXPECT_EQ(DaysInMonth(2, 13), 28);
  EXPECT_EQ(DaysInMonth(2, 0), 29);
  EXPECT_EQ(DaysInMonth(0, 12), 29);  // month 0 counts as February
  EXPECT_EQ(DaysInMonth(0, 13), 28);
  EXPECT_EQ(DaysInMonth(4, 13), 30);
  EXPECT_EQ(DaysInMonth(12, 13), 31);
}

TEST(Values, FirstOfNextMonth) {
  EXPECT_EQ(FirstOfNextMonth("15/03/14"), "01/04/14");
  EXPECT_EQ(FirstOfNextMonth("31/12/13"), "01/01/14");
  EXPECT_EQ(FirstOfNextMonth("31/12/99"), "01/01/00");  // 1999 is followed by 2000
}

// A four-digit year in 1980..2079 is kept and true returned. A year outside is set to the nearer
// edge and anything else to 1980, returning false.
TEST(Values, ClampYearText) {
  struct Case {
    std::string text;
    bool ok;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"2014", true, "2014"}, {"1980", true, "1980"}, {"2079", true, "2079"}, {"1979", false, "1980"},
      {"2080", false, "2079"}, {"14", false, "1980"},  {"", false, "1980"},    {"abcd", false, "1980"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ClampYearText(text), c.ok) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
}

// A drive letter comes back after the colon (":C"). A UNC path gives its server and share with
// either slash, and a relative or empty path gives the empty text.
TEST(Values, DriveOf) {
  EXPECT_EQ(DriveOf("C:\\data\\zv"), ":C");
  EXPECT_EQ(DriveOf("\\\\server\\share\\data"), "\\\\server\\share");
  EXPECT_EQ(DriveOf("//server/share"), "//server/share");
  EXPECT_EQ(DriveOf("data\\zv"), "");
  EXPECT_EQ(DriveOf(""), "");
}

// The start takes the given day in the start's month; when that month is too short for it the
// start moves to the 1st of the next month, as February 2013 with day 31 gives 01/03/13. The end
// is cut to eight characters, and an unreadable start leaves the period as it was.
TEST(Values, SetPeriod) {
  Period p;
  SetPeriod(p, "01/02/13", "30/03/13", 31);  // February has no 31st
  EXPECT_EQ(p.start, "01/03/13");
  EXPECT_EQ(p.end, "30/03/13");

  SetPeriod(p, "01/01/14", "20/02/14", 21);
  EXPECT_EQ(p.start, "21/01/14");
  EXPECT_EQ(p.end, "20/02/14");

  SetPeriod(p, "01/12/13", "31/12/13xyz", 31);
  EXPECT_EQ(p.start, "31/12/13");
  EXPECT_EQ(p.end, "31/12/13");  // cut to 8 characters

  SetPeriod(p, "01/02/12", "29/02/12", 30);  // leap February has 29 days
  EXPECT_EQ(p.start, "01/03/12");

  Period before = p;
  SetPeriod(p, "01/xx/13", "31/01/13", 1);
  EXPECT_EQ(p.start, before.start);
  EXPECT_EQ(p.end, before.end);
  SetPeriod(p, "01", "31/01/13", 1);
  EXPECT_EQ(p.start, before.start);
}

// When the flag is set and the start day is not 1, the period is named by the month before its
// start, so January gives December of the year before. With day 1 or the flag clear it is named by
// its own month.
TEST(Values, PeriodNaming) {
  EXPECT_EQ(PeriodNameDate("21/01/14", true, 21), "21/12/13");
  EXPECT_EQ(PeriodNameDate("21/05/14", true, 21), "21/04/14");
  EXPECT_EQ(PeriodNameDate("21/01/14", false, 21), "21/01/14");
  EXPECT_EQ(PeriodNameDate("01/01/14", true, 1), "01/01/14");  // start day 1: named by start
  EXPECT_EQ(PeriodNameDate("21/01/00", true, 21), "21/12/99");
  EXPECT_EQ(PeriodNameDate("21/xx/yy", false, 21), "21/01/10");

  EXPECT_EQ(NamingMonth(1, true, 21), 12);
  EXPECT_EQ(NamingMonth(7, true, 21), 6);
  EXPECT_EQ(NamingMonth(7, false, 21), 7);
  EXPECT_EQ(NamingMonth(7, true, 1), 7);
  // The year goes back one only for month 1, and year 0 stays 0.
  EXPECT_EQ(NamingYear(14, 1, true, 21), 13);
  EXPECT_EQ(NamingYear(14, 2, true, 21), 14);
  EXPECT_EQ(NamingYear(0, 1, true, 21), 0);
  EXPECT_EQ(NamingYear(14, 1, false, 21), 14);
}

// The lock table has one entry per month of the years 01..100. Months and
// years at and beyond its edges, and dates that step back before its first
// month, are answered without reading outside it (the sanitizer build checks
// the reads); no month of this system is locked.
TEST(Values, MonthLockLookupStaysInsideItsTable) {
  struct Case {
    int year, month;
    const char* date;
    bool byDate;
    int startDay;
  };
  const Case cases[] = {
      {1, 1, "", false, 1},           // the first entry
      {100, 12, "", false, 1},        // the last entry
      {0, 5, "", false, 1},           // before and after the years
      {101, 5, "", false, 1},
      {5, 0, "", false, 1},           // before and after the months
      {5, 13, "", false, 1},
      {0, 0, "15/01/01", true, 21},   // steps back into December of year 00
      {0, 0, "15/01/00", true, 21},   // steps back before the table
      {0, 0, "31/12/99", true, 1},
      {0, 0, "garbage", true, 21},
      {0, 0, "", true, 21},
  };
  // No case may report a locked month.
  for (const Case& c : cases)
    EXPECT_FALSE(IsMonthLocked(c.year, c.month, c.date, c.byDate, c.startDay))
        << c.year << "/" << c.month << " " << c.date;
}

// Arbitrary short texts (digits, separators, Hebrew bytes, controls) never
// break a helper: the sanitizer build runs this.
TEST(Values, ArbitraryTextsAreHandled) {
  // The explicit length 28 keeps the NUL byte, which a plain string literal would end at; four
  // high bytes are added after it.
  const std::string alphabet = std::string("0123456789:/.*^!_ -+aAfFgG\x00\t", 28) + "\xE0\xFF\xD7\x88";
  std::mt19937 random(1255);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    size_t length = random() % 10;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    (void)TextToInt(text);
    (void)HexDigitValue(text);
    (void)HexTextToInt(text);
    try {
      (void)HexTextToByte(text);
    } catch (const std::range_error&) {
    }
    (void)NormalizeCardText(text);
    (void)HourOfText(text);
    (void)MinuteOfText(text);
    (void)MinutesBetween(text, "12:00");
    (void)StripCellMarks(text);
    std::string typed = text;
    // A failed normalisation must leave the fallback, and a successful one either the empty text
    // or five characters.
    if (!NormalizeTimeText(typed, "prev")) EXPECT_EQ(typed, "prev");
    else EXPECT_TRUE(typed.empty() || typed.size() == 5) << typed;
    (void)CompareDates(text, "01/01/14");
    (void)SameMonth(text, "01/01/14");
    (void)MonthYearOf(text);
    int weekday = WeekdayOf(text);
    EXPECT_TRUE(weekday >= 1 && weekday <= 7);
    // A real date must survive forty days forward and back unchanged, and a text that is not a
    // real date must give the empty text.
    if (IsValidDate(text)) EXPECT_EQ(AddDays(AddDays(text, 40), -40), text);
    else EXPECT_EQ(AddDays(text, 1), "");
    (void)FirstOfNextMonth(text);
    std::string year = text;
    (void)ClampYearText(year);
    (void)DriveOf(text);
    Period p;
    SetPeriod(p, text, text, 21);
    (void)PeriodNameDate(text, true, 21);
    (void)IsMonthLocked(0, 0, text, true, 21);
    // Converting every drawn text from its stored form and back must give the same bytes, the high
    // bytes included.
    EXPECT_EQ(ToStored(FromStored(text)), text);
  }
}

}  // namespace
}  // namespace dz
