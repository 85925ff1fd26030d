// The fixed catalogue of absence report codes and their Hebrew names. A
// report is stored in a month as a time cell "88:NN", NN being its code.
#pragma once

#include <string>
#include <string_view>

namespace dz {

constexpr int kReportCodeCount = 71;

// The report codes that rules test by number (the Hebrew name of each in the
// catalogue).
namespace rc {
constexpr int kNone = 0;            // a cell "88:00": no named report
constexpr int kSickness = 1;        // "מחלה"
constexpr int kHalfVacation = 2;    // "חצי חופש"
constexpr int kVacation = 3;        // "חופש"
constexpr int kAbsence = 4;         // "העדרות"
constexpr int kReserveDuty = 5;     // "מילואים"
constexpr int kAbroad = 6;          // "חו\"ל"
constexpr int kHolidayEve = 7;      // "ערב חג"
constexpr int kHoliday = 8;         // "חג"
constexpr int kCholHamoed = 9;      // "חול המועד", the intermediate days of a feast
constexpr int kTraining = 11;       // "השתלמות"
constexpr int kConference = 12;     // "כנס"
constexpr int kCourse = 13;         // "קורס"
constexpr int kAtClient = 17;       // "אצל לקוח"
constexpr int kOutsideWork = 18;    // "עבודות חוץ"
constexpr int kInstallation = 19;   // "התקנה"
constexpr int kHalfSickness = 20;   // "חצי מחלה"
constexpr int kEndOfWork = 21;      // "סיום עבודה"
constexpr int kFunDay = 26;         // "יום כיף"
constexpr int kExhibition = 28;     // "תערוכה"
constexpr int kTravel = 29;         // "נסיעה"
constexpr int kHaulage = 30;        // "הובלה"
constexpr int kMission = 31;        // "שליחות"
constexpr int kHours100 = 33;       // "שעות 100%": hours reported at 100%
constexpr int kHours125 = 34;       // "שעות 125%"
constexpr int kHours150 = 35;       // "שעות 150%"
constexpr int kHours200 = 36;       // "שעות 200%"
constexpr int kGuardDuty = 39;      // "שמירה"
constexpr int kMorningShift = 41;   // "משמרת בוקר"
constexpr int kSecondShift = 42;    // "משמרת 2"
constexpr int kEveningShift = 43;   // "משמרת ערב"
}  // namespace rc

// A report of hours at a rate: 33..36.
constexpr bool IsHoursReport(int code) { return code >= rc::kHours100 && code <= rc::kHours200; }
// A feast report: holiday eve, holiday or chol hamoed (7..9).
constexpr bool IsFeastReport(int code) { return code >= rc::kHolidayEve && code <= rc::kCholHamoed; }
// A shift report: 41..43.
constexpr bool IsShiftReport(int code) { return code >= rc::kMorningShift && code <= rc::kEveningShift; }

// The name of a report code (UTF-8); "***" for 0 and for every other code
// outside 1..71.
std::string ReportName(int code);
// The name of the report a cell holds ("88:NN", grid marks allowed); any
// other cell text comes back without its grid marks.
std::string ReportNameOfCell(std::string_view text);

}  // namespace dz
