// Value helpers: conversions between the texts of the data files and the
// screen and numbers. Each keeps the exact edge rule of the shared formats.
#include "store/values.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace dz {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters [pos, pos + len) of `text`, cut to what exists.
std::string_view Part(std::string_view text, size_t pos, size_t len) {
  // An empty view when `pos` is at or past the end; substr then cuts `len` to the characters that
  // remain, so Part("12/05", 3, 5) gives "05".
  if (pos >= text.size()) return {};
  return text.substr(pos, len);
}

// A short field read as a decimal number: leading blanks, an optional sign,
// then one or more digits and nothing else. Anything else reads `fallback`.
int FieldNumber(std::string_view field, int fallback = 0) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // A field that is empty, all blanks or a lone sign reads `fallback`, as does a blank after the
  // digits, since only leading blanks are skipped.
  if (i == field.size()) return fallback;
  int64_t value = 0;
  for (; i < field.size(); ++i) {
    if (!IsDigit(field[i])) return fallback;
    value = value * 10 + (field[i] - '0');
    // The check runs on the magnitude before the sign is applied, so "-2147483648" also reads
    // `fallback`; the 64-bit accumulator cannot wrap before the check.
    if (value > std::numeric_limits<int>::max()) return fallback;
  }
  return static_cast<int>(negative ? -value : value);
}

std::string Format1(const char* pattern, int a) {
  char buf[32];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

std::string Format2(const char* pattern, int a, int b) {
  char buf[48];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

std::string Format3(const char* pattern, int a, int b, int c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

// "dd/mm/yy" with digits only; the fields go to d, m, y.
bool SplitDate(std::string_view date, int& d, int& m, int& y) {
  // Only the shape and the digits are tested here, so "99/99/99" passes; range checks are left to
  // the callers.
  if (date.size() != 8 || date[2] != '/' || date[5] != '/') return false;
  if (!(IsDigit(date[0]) && IsDigit(date[1]) && IsDigit(date[3]) && IsDigit(date[4]) && IsDigit(date[6]) &&
        IsDigit(date[7])))
    return false;
  d = (date[0] - '0') * 10 + (date[1] - '0');
  m = (date[3] - '0') * 10 + (date[4] - '0');
  y = (date[6] - '0') * 10 + (date[7] - '0');
  return true;
}

bool CalendarDate(std::string_view date, std::chrono::year_month_day& out) {
  int d = 0, m = 0, y = 0;
  if (!SplitDate(date, d, m, y)) return false;
  // FullYear turns 00..79 into 2000..2079 and 80..99 into 1980..1999, and ok() then rejects
  // impossible days such as 31/04 or 29/02 of a non-leap year.
  out = std::chrono::year_month_day{std::chrono::year{FullYear(y)}, std::chrono::month{unsigned(m)},
                                    std::chrono::day{unsigned(d)}};
  return out.ok();
}

}  // namespace

// The days from 1970-01-01 to a "dd/mm/yy" date, in whole integers; false
// when the text is not a calendar date (as CalendarDate).
bool DayNumberOf(std::string_view date, int& days) {
  int d = 0, m = 0, y2 = 0;
  if (!SplitDate(date, d, m, y2)) return false;
  // The same two-digit century rule as FullYear, so the year is always 1980..2079 and `ym` below
  // stays positive for the integer divisions.
  const int y = y2 < 80 ? 2000 + y2 : 1900 + y2;
  if (m < 1 || m > 12 || d < 1) return false;
  static constexpr int kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  if (d > (m == 2 && leap ? 29 : kMonthDays[m])) return false;
  // Years counted from March, so that the leap day ends a year.
  const int ym = y - (m <= 2 ? 1 : 0);
  const int era = ym / 400;
  const int yoe = ym - era * 400;
  // Day of the March-based year: March gives 0, then (153 * index + 2) / 5 adds the month lengths
  // 31, 30, 31, 30, 31... without a table, and February comes last.
  const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count of 1970-01-01 on this March-based scale. For example 01/03/00 gives ym
  // 2000, era 5, yoe 0, doy 0, so days = 730485 - 719468 = 11017, and 01/01/70 traces to 0.
  days = era * 146097 + doe - 719468;
  return true;
}

namespace {

int HexNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unlike HexNibble, lowercase a..f is rejected here, which HexTextToByte relies on.
int UpperHexNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The month lock flags, one byte per two-digit year 1..100 and month 1..12;
// bit 1 (value 2) marks a locked month. Nothing loads them in this system.
const std::array<std::array<uint8_t, 12>, 100> kMonthLocks{};

}  // namespace

// ---- numbers in text ----

std::string DigitsOnly(std::string_view text) {
  // The leading "0" makes a text without digits give "0"; "a1b2" gives "012".
  std::string out = "0";
  for (char c : text)
    if (IsDigit(c)) out += c;
  return out;
}

int64_t TextToInt(std::string_view text) {
  // The main program reads these numbers as 32-bit integers: a longer
  // number does not convert and reads as 0.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) continue;
    int digit = c - '0';
    // Guards value * 10 + digit <= INT32_MAX before it is computed. Non-digits are skipped, not
    // ended on, so "12:30" gives 1230 and "2147483648" gives 0.
    if (value > (kMax - digit) / 10) return 0;  // too long to convert
    value = value * 10 + digit;
  }
  return value;
}

std::string TwoDigits(int value) {
  // C++ remainder keeps the sign, so a negative value is lifted into 0..99: -7 gives "93", and 123
  // gives "23".
  int v = value % 100;
  if (v < 0) v += 100;
  return std::string{char('0' + v / 10), char('0' + v % 10)};
}

std::string ZeroPad4(std::string_view text) {
  std::string out(text);
  if (out.size() < 4) out.insert(0, 4 - out.size(), '0');
  return out;
}

std::string ZeroPadTo(std::string_view text, int width) {
  // Unlike ZeroPad4, which returns a longer text unchanged, this throws when the text does not fit
  // or the width is negative.
  if (width < 0 || text.size() > size_t(width)) throw std::range_error("text longer than its field");
  std::string out(size_t(width) - text.size(), '0');
  out += text;
  return out;
}

std::string NormalizeCardText(std::string_view text) {
  std::string out = Trim(text);
  // Blank or whitespace-only input stays empty rather than becoming "0000"; texts of four or more
  // characters keep their length.
  if (!out.empty() && out.size() < 4) out.insert(0, 4 - out.size(), '0');
  return out;
}

bool IsMarkerCardText(std::string_view normalizedCard) {
  // Exactly one to four digits after NormalizeCardText; longer card texts are not usable in the
  // four-character marker name.
  if (normalizedCard.empty() || normalizedCard.size() > 4) return false;
  for (char c : normalizedCard)
    if (!IsDigit(c)) return false;
  return true;
}

std::string YearText4(int year) {
  // The cast keeps the low 16 bits, so a negative year wraps to a large positive one; 85 gives
  // "0085".
  int y = static_cast<uint16_t>(year);
  return Format2("%.2d%.2d", y / 100, y % 100);
}

std::string Blanks(int count) { return count > 0 ? std::string(size_t(count), ' ') : std::string(); }

std::string HexByteText(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string{kDigits[value >> 4], kDigits[value & 15]};
}

uint8_t HexTextToByte(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) return 0;
  // The first digit must be 0..9 or A..F after trimming, else range_error. A lone digit is the
  // high nibble, so "A" gives 160, not 10.
  int high = UpperHexNibble(t[0]);
  if (high < 0) throw std::range_error("not a hexadecimal digit");
  int low = 0;
  if (t.size() > 1) {
    low = UpperHexNibble(t[1]);
    // An invalid second digit reads as 0 instead of throwing; characters after the second are
    // ignored.
    if (low < 0) low = 0;
  }
  return static_cast<uint8_t>(high * 16 + low);
}

// Only the first character counts, in either case; anything else, or an empty text, gives 0.
int HexDigitValue(std::string_view text) {
  if (text.empty()) return 0;
  int v = HexNibble(text[0]);
  return v < 0 ? 0 : v;
}

int64_t HexTextToInt(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) return 0;
  uint64_t value = 0;
  for (char c : t) {
    int v = HexNibble(c);
    if (v < 0) return 0;
    // Any non-hex character or a value beyond INT64_MAX makes the whole text read 0, not a partial
    // value.
    if (value > (uint64_t(std::numeric_limits<int64_t>::max()) - v) / 16) return 0;
    value = value * 16 + v;
  }
  return static_cast<int64_t>(value);
}

std::string Trim(std::string_view text) {
  // Every byte at or below the space is trimmed, tabs, line ends and other control characters
  // included.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

// ---- times ----

namespace {
// Two digits of a value 0..99 at `out`.
inline void PutTwoDigits(char* out, int v) {
  out[0] = char('0' + v / 10);
  out[1] = char('0' + v % 10);
}
}  // namespace

std::string MinutesToText(int minutes) {
  // The common range 0..5999 minutes is built without printf: 75 gives "01:15".
  if (minutes >= 0 && minutes < 100 * 60) {
    char t[5] = {0, 0, ':', 0, 0};
    PutTwoDigits(t, minutes / 60);
    PutTwoDigits(t + 3, minutes % 60);
    return std::string(t, 5);
  }
  // A hundred hours or more, or below zero: each part at least two digits,
  // a negative one after its minus sign.
  auto put = [](std::string& out, int v) {
    const long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
    if (v < 0) out += '-';
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  };
  std::string out;
  put(out, minutes / 60);
  out += ':';
  put(out, minutes % 60);
  return out;
}

std::string SignedMinutesToText(int minutes) {
  // The magnitude is clamped so that INT_MIN still fits an int. The sign goes after the time, -75
  // giving "01:15-", and zero gets none.
  int64_t magnitude = minutes < 0 ? -int64_t(minutes) : int64_t(minutes);
  if (magnitude > std::numeric_limits<int>::max()) magnitude = std::numeric_limits<int>::max();
  std::string out = MinutesToText(static_cast<int>(magnitude));
  if (minutes < 0) out += '-';
  else if (minutes > 0) out += '+';
  return out;
}

// Three-digit hours: 75 gives "001:15".
std::string MinutesToLongText(int minutes) { return Format2("%.3d:%.2d", minutes / 60, minutes % 60); }

// Fixed positions 0-1 and 3-4 are read by TextToInt, which skips non-digits and reads a too-long
// number as 0.
int HourOfTextAnyForm(std::string_view time) { return static_cast<int>(TextToInt(Part(time, 0, 2))); }

int MinuteOfTextAnyForm(std::string_view time) { return static_cast<int>(TextToInt(Part(time, 3, 2))); }

// Hour 88 is the one hour NormalizeTimeText accepts beyond the 24-hour limit, whatever the
// minutes.
std::string ReportTimeText(int code) { return Format1("88:%.2d", code); }

std::string PackedTimeText(PackedTime t) {
  // Fields under 100 take the fixed five-character path; larger ones go through printf and give a
  // longer text.
  if (t.hour < 100 && t.minute < 100) {
    char s[5] = {0, 0, ':', 0, 0};
    PutTwoDigits(s, int(t.hour));
    PutTwoDigits(s + 3, int(t.minute));
    return std::string(s, 5);
  }
  return Format2("%.2d:%.2d", t.hour, t.minute);
}

std::string StripCellMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '*' && c != '^' && c != '!') out += c;
  // What is left of an empty time cell once its marks are removed counts as no text.
  if (out == ":_") out.clear();
  return out;
}

namespace {

// The digit tests of a typed time of five characters.
bool PassesTimeDigits(std::string_view t) {
  // Hours may be any 00..99 here; only the tens of the minutes is limited to 0..5, and the day
  // limit is checked by NormalizeTimeText.
  return t.size() == 5 && IsDigit(t[0]) && IsDigit(t[1]) && t[2] == ':' && t[3] >= '0' && t[3] <= '5' &&
         IsDigit(t[4]);
}

}  // namespace

bool NormalizeTimeText(std::string& text, std::string_view previous) {
  if (text.empty()) return true;
  std::string t = text;
  // Three characters are read as one hour digit plus minutes only when the first digit cannot
  // start a two-digit hour: "930" becomes "09:30", while "130" is left as it is and fails below.
  if (t.size() == 3 && t[0] != '0' && t[0] != '1' && t[0] != '2') {
    std::string candidate = std::string("0") + t[0] + ":" + t.substr(1);
    if (PassesTimeDigits(candidate)) t = candidate;
  } else if (t.size() == 4) {
    // "9:30" becomes "09:30" and "0930" becomes "09:30"; a candidate failing the digit tests
    // leaves `t` at four characters, so it fails below.
    std::string candidate = t[1] == ':' ? "0" + t : t.substr(0, 2) + ":" + t.substr(2);
    if (PassesTimeDigits(candidate)) t = candidate;
  }
  bool ok = false;
  if (t.size() == 5) {
    // A dot is accepted as separator only in the full five-character form, "09.30".
    if (t[2] == '.') t[2] = ':';
    if (PassesTimeDigits(t)) {
      int hours = (t[0] - '0') * 10 + (t[1] - '0');
      int minutes = (t[3] - '0') * 10 + (t[4] - '0');
      // At most 24:00 in minutes, so "24:00" passes and "24:01" does not; hour 88 passes with any
      // minutes 00..59.
      ok = hours == 88 || hours * 60 + minutes <= 1440;
    }
  }
  // On failure the caller's text is put back to `previous` rather than kept as typed.
  if (!ok) {
    text = std::string(previous);
    return false;
  }
  text = t;
  return true;
}

// ---- dates ----

int CompareDatesOfAnyForm(std::string_view a, std::string_view b) {
  // Day, month and year are read at fixed positions 0, 3 and 6; a field that is not a number reads
  // 0.
  auto key = [](std::string_view d) {
    return DateOrderKey(FieldNumber(Part(d, 0, 2)), FieldNumber(Part(d, 3, 2)), FieldNumber(Part(d, 6, 2)));
  };
  int32_t ka = key(a), kb = key(b);
  return ka > kb ? 1 : (ka < kb ? -1 : 0);
}

// Compares the "mm/yy" part, characters 3..7, so the day is ignored.
bool SameMonth(std::string_view a, std::string_view b) { return Part(a, 3, 5) == Part(b, 3, 5); }

MonthYear MonthYearOf(std::string_view date) {
  return MonthYear{FieldNumber(Part(date, 3, 2)), FieldNumber(Part(date, 6, 2))};
}

int WeekdayOf(std::string_view date) {
  int days = 0;
  // A text that is not a calendar date reads as 1; 1970-01-01 itself is day 0 and gives 5.
  if (!DayNumberOf(date, days)) return 1;
  // 1970-01-01 was a Thursday (Sunday 1); the dates here all come after it.
  return (days + 4) % 7 + 1;
}

int DaysInMonth(int month, int year2) {
  switch (month) {
    case 0:
    case 2:
      return year2 % 4 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

// The day of `date` is ignored; a December date gives the first of January of the next two-digit
// year.
std::string FirstOfNextMonth(std::string_view date) {
  MonthYear my = MonthYearOf(date);
  int month = my.month + 1, year = my.year;
  if (month > 12) {
    month = 1;
    year = (year + 1) % 100;  // 99 is followed by 00 (1999, then 2000)
  }
  return "01/" + Format2("%.2d/%.2d", month, year);
}

bool ClampYearText(std::string& text) {
  if (text.size() != 4) text = ZeroPad4(text);
  // The year text is padded to four characters first; a text that is not a number reads 0 and is
  // clamped to "1980".
  int year = FieldNumber(text);
  if (year < 1980) {
    text = "1980";
    return false;
  }
  if (year > 2079) {
    text = "2079";
    return false;
  }
  return true;
}

std::string DriveOf(std::string_view path) {
  auto isSep = [](char c) { return c == '\\' || c == '/'; };
  // The drive letter comes after the colon: "C:\data" gives ":C".
  if (path.size() >= 2 && path[1] == ':') return std::string(":") + path[0];
  // A UNC path gives its "\\server\share" part without the trailing separator; any other path
  // gives an empty text.
  if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
    // \\server\share: up to the separator after the share name
    size_t i = 2;
    while (i < path.size() && !isSep(path[i])) ++i;
    if (i < path.size()) ++i;
    while (i < path.size() && !isSep(path[i])) ++i;
    return std::string(path.substr(0, i));
  }
  return {};
}

bool IsValidDate(std::string_view date) {
  std::chrono::year_month_day ymd;
  return CalendarDate(date, ymd);
}

std::string AddDays(std::string_view date, int days) {
  // Within the date's own month: no calendar needed.
  int dd = 0, mm = 0, yy = 0;
  // DaysInMonth uses the two-digit year's %4 rule, which matches 1980..2079. Adding 5 to day 10 of
  // a 31-day month stays on this path and gives day 15.
  if (SplitDate(date, dd, mm, yy) && mm >= 1 && mm <= 12) {
    const int length = DaysInMonth(mm, yy);
    if (dd >= 1 && dd <= length && days >= 1 - dd && days <= length - dd) return MakeDate(dd + days, mm, yy);
  }
  std::chrono::year_month_day ymd;
  if (!CalendarDate(date, ymd)) return {};
  // Any other shift goes through the calendar; a date that is not a calendar date gives an empty
  // text, and the result's year is reduced to two digits.
  std::chrono::year_month_day r{std::chrono::sys_days{ymd} + std::chrono::days{days}};
  int y = static_cast<int>(r.year()) % 100;
  if (y < 0) y += 100;
  return MakeDate(static_cast<int>(unsigned(r.day())), static_cast<int>(unsigned(r.month())), y);
}

std::string MakeDate(int day, int month, int year2) {
  // Unsigned compares reject negatives and values over 99 together; those go through printf and
  // may give a longer text.
  if (unsigned(day) < 100u && unsigned(month) < 100u && unsigned(year2) < 100u) {
    char t[8] = {0, 0, '/', 0, 0, '/', 0, 0};
    PutTwoDigits(t, day);
    PutTwoDigits(t + 3, month);
    PutTwoDigits(t + 6, year2);
    return std::string(t, 8);
  }
  return Format3("%.2d/%.2d/%.2d", day, month, year2);
}

// Values outside 0..99, such as four-digit years or negatives, pass through unchanged.
int FullYear(int year2) {
  if (year2 >= 0 && year2 < 80) return 2000 + year2;
  if (year2 >= 80 && year2 <= 99) return 1900 + year2;
  return year2;
}

std::vector<MonthYear> MonthsOfPeriod(std::string_view start, std::string_view end) {
  MonthYear first = MonthYearOf(start);
  MonthYear last = MonthYearOf(end);
  // An end that is not in "dd/mm/yy" form takes the start's month, so the period is read as one
  // month.
  if (end.size() < 6 || end[2] != '/' || end[5] != '/') last.month = first.month;
  auto clampMonth = [](int m) { return m < 1 ? 1 : (m > 12 ? 12 : m); };
  first.month = clampMonth(first.month);
  last.month = clampMonth(last.month);
  const int firstYear = FullYear(first.year);
  int lastYear = FullYear(last.year);
  if (lastYear < firstYear) lastYear = firstYear;
  // The last year is held to the first year up to three years after it, so at most 48 months come
  // back.
  if (lastYear > firstYear + 3) lastYear = firstYear + 3;

  std::vector<MonthYear> months;
  // Months run across a year end: 11/99 to 02/00 gives 11/99, 12/99, 01/00, 02/00, each with its
  // two-digit year.
  for (int year = firstYear, month = first.month; year < lastYear || (year == lastYear && month <= last.month);) {
    months.push_back({month, ((year % 100) + 100) % 100});
    if (++month > 12) month = 1, ++year;
  }
  return months;
}

std::string MonthFileDate(std::string_view start, MonthYear month) {
  // The first three characters of `start` ("dd/") are kept, or "01/" when `start` is shorter.
  const std::string day = start.size() >= 3 ? std::string(start.substr(0, 3)) : std::string("01/");
  return day + Format1("%.2d", month.month % 100) + "/" + Format1("%.2d", month.year % 100);
}

// ---- periods ----

void SetPeriod(Period& period, std::string_view startDate, std::string_view endDate, int monthStartDay) {
  // Invalid input leaves `period` as it was rather than clearing it.
  if (startDate.size() < 8 || monthStartDay < 1 || monthStartDay > 31) return;
  std::string start = Format1("%.2d", monthStartDay) + std::string(startDate.substr(2, 6));
  int month = FieldNumber(Part(start, 3, 2), -1);
  int year = FieldNumber(Part(start, 6, 2), -1);
  if (month < 1 || month > 12 || year < 0) return;
  // A start day the month does not have moves the start to the first of the next month: start day
  // 31 in a 30-day month gives "01/" of the next month.
  if (DaysInMonth(month, year) < monthStartDay) start = FirstOfNextMonth(start);
  period.start = start.substr(0, 8);
  period.end = std::string(endDate.substr(0, 8));
}

namespace {
// Naming by the end month applies only when the month starts on a day other than the first.
bool NamedByEndInForce(bool namedByEnd, int monthStartDay) { return namedByEnd && monthStartDay != 1; }
}  // namespace

int NamingMonth(int month, bool namedByEnd, int monthStartDay) {
  if (!NamedByEndInForce(namedByEnd, monthStartDay)) return month;
  // The period is named after the month before: January gives 12.
  return month == 1 ? 12 : month - 1;
}

int NamingYear(int year, int month, bool namedByEnd, int monthStartDay) {
  if (!NamedByEndInForce(namedByEnd, monthStartDay)) return year;
  // Year 0 is kept here; PeriodNameDate turns it into 99.
  return month == 1 && year > 0 ? year - 1 : year;
}

std::string PeriodNameDate(std::string_view date, bool namedByEnd, int monthStartDay) {
  int month = FieldNumber(Part(date, 3, 2), 1);
  int year = FieldNumber(Part(date, 6, 2), 10);
  int startMonth = NamingMonth(month, namedByEnd, monthStartDay);
  int startYear = NamingYear(year, month, namedByEnd, monthStartDay);
  // The two-digit year 00 is 2000: its January period starts in December 1999.
  if (NamedByEndInForce(namedByEnd, monthStartDay) && month == 1 && year == 0) startYear = 99;
  // The first three characters of `date` ("dd/") come before the naming month and year.
  return std::string(Part(date, 0, 3)) + Format2("%.2d/%.2d", startMonth, startYear);
}

// ---- month lock ----

bool IsMonthLocked(int year, int month, std::string_view date, bool byDate, int monthStartDay) {
  // A zero year or month, or `byDate`, makes the month come from the date's fields.
  if (year == 0 || month == 0 || byDate) {
    month = FieldNumber(Part(date, 3, 2));
    year = FieldNumber(Part(date, 6, 2));
  }
  // With `byDate`, a day before `monthStartDay` belongs to the previous month's period; January
  // moves to December of the year before, and year 1 then falls to 0 and fails the range test
  // below.
  if (byDate && FieldNumber(Part(date, 0, 2)) < monthStartDay) {
    if (month == 1) {
      month = 12;
      --year;
    } else {
      --month;
    }
  }
  // Years 1..100 and months 1..12 index the table from 0; anything outside reads as not locked.
  if (year < 1 || year > 100 || month < 1 || month > 12) return false;
  return (kMonthLocks[size_t(year - 1)][size_t(month - 1)] & 2) != 0;
}

}  // namespace dz
