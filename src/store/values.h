// Small conversions between the texts the data files and the screen use
// (times "hh:mm", durations, dates "dd/mm/yy", card texts, hexadecimal
// fields) and numbers. Their edge behaviour is part of the file formats the
// main attendance program shares with us, so each keeps its exact rule.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dz {

// ---- numbers in text ----
std::string DigitsOnly(std::string_view text);          // "0" + every decimal digit
int64_t TextToInt(std::string_view text);               // value of DigitsOnly; 0 when too long
std::string TwoDigits(int value);                        // value mod 100, two digits
std::string ZeroPad4(std::string_view text);
std::string ZeroPadTo(std::string_view text, int width); // throws std::range_error when longer
std::string NormalizeCardText(std::string_view text);    // trimmed, short texts padded to 4
// A card text that may name a file (a change marker): one to four decimal
// digits once normalised. Anything else never becomes part of a path.
bool IsMarkerCardText(std::string_view normalizedCard);
std::string YearText4(int year);
std::string Blanks(int count);
std::string HexByteText(uint8_t value);                  // two upper-case digits
uint8_t HexTextToByte(std::string_view text);            // throws std::range_error on a bad first digit
int HexDigitValue(std::string_view text);                // 0..15 of the first character, else 0
int64_t HexTextToInt(std::string_view text);             // 0 when it does not convert
std::string Trim(std::string_view text);                 // blanks and control characters off both ends

// ---- times ----
std::string MinutesToText(int minutes);                  // "%.2d:%.2d"
std::string SignedMinutesToText(int minutes);            // hh:mm then "-" / "+" / nothing
std::string MinutesToLongText(int minutes);              // "%.3d:%.2d"
int HourOfTextAnyForm(std::string_view time);
int MinuteOfTextAnyForm(std::string_view time);
// The hour and minute of "hh:mm"; of any other text, the digits of its
// first two characters and of the two after the third.
inline int HourOfText(std::string_view time) {
  if (time.size() >= 2 && unsigned(time[0] - '0') <= 9u && unsigned(time[1] - '0') <= 9u)
    return (time[0] - '0') * 10 + (time[1] - '0');
  return HourOfTextAnyForm(time);
}
inline int MinuteOfText(std::string_view time) {
  if (time.size() >= 5 && unsigned(time[3] - '0') <= 9u && unsigned(time[4] - '0') <= 9u)
    return (time[3] - '0') * 10 + (time[4] - '0');
  return MinuteOfTextAnyForm(time);
}
inline int MinutesBetween(std::string_view from, std::string_view to) {
  return (HourOfText(to) - HourOfText(from)) * 60 + MinuteOfText(to) - MinuteOfText(from);
}
std::string ReportTimeText(int code);                    // "88:%.2d"
// Time of day in milliseconds since midnight. Invalid combinations give 0,
// except 24:00, which gives 23:59:59.999.
inline int64_t SafeEncodeTime(int hour, int minute) {
  if (hour == 24 && minute == 0) return 86399999;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return 0;
  return (int64_t(hour) * 60 + minute) * 60000;
}
struct PackedTime {
  uint8_t hour = 0;
  uint8_t minute = 0;
  bool operator==(const PackedTime&) const = default;
};
inline int64_t PackedTimeValue(PackedTime t) {  // milliseconds; hour >= 24 gives 0
  if (t.hour >= 24) return 0;
  return SafeEncodeTime(t.hour, t.minute);
}
std::string PackedTimeText(PackedTime t);                // "%.2d:%.2d"
std::string StripCellMarks(std::string_view text);       // drops "*", "^", "!"; ":_" gives ""
// Validation of a typed time; may rewrite `text`. On failure `text` becomes
// `previous` and the result is false.
bool NormalizeTimeText(std::string& text, std::string_view previous);

// ---- dates ("dd/mm/yy") ----
// The order key of a date: day + 32 x month + 2100 x year, plus 210000 for
// years below 80, so that 1980..2079 sort in calendar order.
constexpr int32_t DateOrderKey(int day, int month, int year2) {
  return day + 32 * month + 2100 * year2 + (year2 < 80 ? 210000 : 0);
}
// The order key of a "dd/mm/yy" text. `ok` is false (and the key 0) when the
// text is not eight characters of that form with digits.
[[gnu::always_inline]] inline int32_t DateOrderKey(std::string_view date, bool& ok) {
  ok = false;
  if (date.size() != 8) return 0;
  // A character below '0' wraps to a large value: one comparison per digit.
  const unsigned d0 = unsigned(date[0] - '0'), d1 = unsigned(date[1] - '0');
  const unsigned m0 = unsigned(date[3] - '0'), m1 = unsigned(date[4] - '0');
  const unsigned y0 = unsigned(date[6] - '0'), y1 = unsigned(date[7] - '0');
  if ((d0 > 9u) | (d1 > 9u) | (m0 > 9u) | (m1 > 9u) | (y0 > 9u) | (y1 > 9u)) return 0;
  ok = true;
  return DateOrderKey(int(d0 * 10 + d1), int(m0 * 10 + m1), int(y0 * 10 + y1));
}
// By the order key; a field that is not a number counts as 0.
int CompareDatesOfAnyForm(std::string_view a, std::string_view b);
inline int CompareDates(std::string_view a, std::string_view b) {  // 1 later, -1 earlier, 0 equal
  // Two plain "dd/mm/yy" texts (the common case): their keys at once.
  bool okA = false, okB = false;
  const int32_t fa = DateOrderKey(a, okA), fb = DateOrderKey(b, okB);
  if (okA && okB) return fa > fb ? 1 : (fa < fb ? -1 : 0);
  return CompareDatesOfAnyForm(a, b);
}
bool SameMonth(std::string_view a, std::string_view b);
struct MonthYear {
  int month = 0;
  int year = 0;
};
MonthYear MonthYearOf(std::string_view date);
// The days from 1970-01-01 to a "dd/mm/yy" date (two-digit years by the
// century rule); false when the text is not a calendar date.
bool DayNumberOf(std::string_view date, int& days);
int WeekdayOf(std::string_view date);                    // 1 Sunday .. 7 Saturday; 1 when not a date
int DaysInMonth(int month, int year2);                   // month 0 counts as February
std::string FirstOfNextMonth(std::string_view date);
bool ClampYearText(std::string& text);
std::string DriveOf(std::string_view path);
bool IsValidDate(std::string_view date);                 // a real calendar date "dd/mm/yy"
std::string AddDays(std::string_view date, int days);    // "" when `date` is not a date
std::string MakeDate(int day, int month, int year2);     // "%.2d/%.2d/%.2d"
int FullYear(int year2);                                 // 80..99 -> 19xx, 00..79 -> 20xx

// The calendar months from the month of `start` to the month of `end`, in
// calendar order also over a year turn (12/99 then 01/00); years two digits.
// A month outside 1..12 is taken as the nearest; an end that is not
// "dd/mm/yy" ends at the start's month (in the end's year); an end in an
// earlier year counts as in the start's year; at most four years.
std::vector<MonthYear> MonthsOfPeriod(std::string_view start, std::string_view end);
// The date that selects the month file of `month` for a period starting at
// `start`: the start's day ("01" when there is none) in that month.
std::string MonthFileDate(std::string_view start, MonthYear month);

// ---- periods ----
struct Period {
  std::string start;                                     // PeriodStart
  std::string end;                                       // PeriodEnd
};
// The period start is `monthStartDay` + characters 3-8 of startDate, moved to
// the first of the next month when that month is too short.
void SetPeriod(Period& period, std::string_view startDate, std::string_view endDate, int monthStartDay);
int NamingMonth(int month, bool namedByEnd, int monthStartDay);
int NamingYear(int year, int month, bool namedByEnd, int monthStartDay);
std::string PeriodNameDate(std::string_view date, bool namedByEnd, int monthStartDay);

// ---- month lock (no source in this system: every month is unlocked) ----
bool IsMonthLocked(int year, int month, std::string_view date, bool byDate, int monthStartDay);

}  // namespace dz
