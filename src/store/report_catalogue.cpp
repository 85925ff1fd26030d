// Absence report names: fixed program text, not read from any file.
#include "store/report_catalogue.h"

#include <array>

#include "store/values.h"

namespace dz {

namespace {

// Indexed by code minus one, so entry 0 holds the name of code 1 and the array has exactly
// kReportCodeCount entries. A code therefore maps straight to its position, with no table of pairs
// to search.
constexpr std::array<std::string_view, kReportCodeCount> kNames = {
    "מחלה",  // 1
    "חצי חופש",  // 2
    "חופש",  // 3
    "העדרות",  // 4
    "מילואים",  // 5
    "חו\"ל",  // 6
    "ערב חג",  // 7
    "חג",  // 8
    "חול המועד",  // 9
    "יום בחירה",  // 10
    "השתלמות",  // 11
    "כנס",  // 12
    "קורס",  // 13
    "אבל",  // 14
    "חתונה",  // 15
    "לימודים",  // 16
    "אצל לקוח",  // 17
    "עבודות חוץ",  // 18
    "התקנה",  // 19
    "חצי מחלה",  // 20
    "סיום עבודה",  // 21
    "חופשת מחלה",  // 22
    "חופשת לידה",  // 23
    "שבתון",  // 24
    "טיול",  // 25
    "יום כיף",  // 26
    "נופש",  // 27
    "תערוכה",  // 28
    "נסיעה",  // 29
    "הובלה",  // 30
    "שליחות",  // 31
    "אירוע",  // 32
    "שעות 100%",  // 33
    "שעות 125%",  // 34
    "שעות 150%",  // 35
    "שעות 200%",  // 36
    "יום מחלת ילד",  // 37
    "תאונת עבודה",  // 38
    "שמירה",  // 39
    "חופשה חל\"ת",  // 40
    "משמרת בוקר",  // 41
    "משמרת 2",  // 42
    "משמרת ערב",  // 43
    "יום מנוחה",  // 44
    "יום גשר",  // 45
    "עב' מהבית",  // 46
    "+שעת הנקה",  // 47
    "+1 שעה",  // 48
    "+2 שעות",  // 49
    "+4 שעות",  // 50
    "+4.5 שעות",  // 51
    "+8 שעות",  // 52
    "+9 שעות",  // 53
    "ה. מוקדמת",  // 54
    "שביתה",  // 55
    "השלמת שע'",  // 56
    "השלמת שע1",  // 57
    "השלמת שע+",  // 58
    "+0.5 שעה",  // 59
    "מצב בטחוני",  // 60
    "חופש בשכר",  // 61
    "ח.לא מאושר",  // 62
    "טיפת חלב",  // 63
    "לידת בן/בת",  // 64
    "מחלת בן זוג",  // 65
    "מיוחד 1",  // 66
    "מיוחד 2",  // 67
    "מחלת הורה",  // 68
    "בדיקות",  // 69
    "שלג/מזג אויר",  // 70
    "יום בחירות",  // 71
};

}  // namespace

std::string ReportName(int code) {
  // Code 0 (rc::kNone) falls outside 1..kReportCodeCount, as does every negative or larger code,
  // so all of them share the placeholder. The same test keeps the array index below
  // kReportCodeCount.
  if (code < 1 || code > kReportCodeCount) return "***";
  return std::string(kNames[size_t(code - 1)]);
}

// Grid marks are stripped first, so a marked report cell is still recognised. Only the leading
// "88" is tested. For "88:07", characters 3 and 4 give "07", which TextToInt turns into 7, the
// holiday eve name.
std::string ReportNameOfCell(std::string_view text) {
  std::string cell = StripCellMarks(text);
  if (cell.size() >= 2 && cell[0] == '8' && cell[1] == '8') {
    std::string_view code = cell.size() > 3 ? std::string_view(cell).substr(3, 2) : std::string_view();
    return ReportName(static_cast<int>(TextToInt(code)));
  }
  // Any other cell comes back as its stripped text, including one that starts with a single '8'.
  return cell;
}

}  // namespace dz
