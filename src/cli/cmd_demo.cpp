// dadezu-report demo-data: a complete data directory of a small bakery with
// two companies, twelve workers and three work agreements, whose stored
// data-directory field is the directory itself, plus month files of the
// current and the two previous months.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "store/cp1255.h"
#include "store/report_catalogue.h"
#include "store/settings_writer.h"
#include "store/time_rules.h"

namespace dz::cli {

namespace {

// Colours are RGB values with red in the low byte.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// Report codes whose days carry no standard.

void ReportsCancelStandard(AgreementWriter a) {
  for (int code : {rc::kSickness, rc::kVacation, rc::kAbsence, rc::kReserveDuty, rc::kHoliday})
    a.ReportProperty(code, 0, 1);
  a.ReportProperty(rc::kHolidayEve, 5, 1);  // a holiday eve counts as presence
}

// (1) Daily overtime, Sunday to Thursday, rounding of the first entry and
// exit windows, a half-hour break after six hours.
void DailyAgreement(SettingsWriter& w) {
  AgreementWriter a = w.Agreement(1);
  a.Name("יומי - 5 ימים")
      .Byte('M', ag::kOvertimeMode, 0)  // overtime counted per day
      .U16('M', ag::kMonthlyHours, 186)
      .Byte('M', ag::kShowSurplus, 1)  // show "+" before a surplus
      .Byte('M', ag::kOffsetEnabled, 1)  // offset a deficit against overtime
      .Colour(Rgb(255, 255, 255));
  a.Byte('D', ag::kWorkWeek, 0x1F)  // Sunday .. Thursday
      .Tier23('D', ag::kWorkdayTier, TierBlock{{9, 0}, 2, 0, 10, 0, 12, 0, 125.0f, 150.0f, 200.0f})
      .Window('D', ag::kWorkdayWindow, 6, 0, 20, 0)  // shift 1 06:00-20:00, shift 3 the night
      .Byte('D', ag::kShiftNamesInGrid, 1);                     // shift names in the grid
  // An entry after 08:10 is late (every day of the week).
  a.Window('M', tr::kLatenessWindow, 8, 10, 11, 0).Byte('M', tr::kEarlyLateMask, 0x7F);
  // Time rules: an entry 07:30-08:15 goes to the full hour (up 10 minutes,
  // down 5), an exit 16:45-17:20 likewise (up 5, down 10).
  a.Byte('M', tr::kRulesEnabled, 1)
      .Window('M', tr::kEntry1, 7, 30, 8, 15).Time('M', tr::kEntry1 + 4, 8, 0)
      .Byte('M', tr::kEntry1Mode, 2).Byte('M', tr::kEntry1Mode + 3, 10).Byte('M', tr::kEntry1Mode + 4, 5)
      .Window('M', tr::kExit1, 16, 45, 17, 20).Time('M', tr::kExit1 + 4, 17, 0)
      .Byte('M', tr::kExit1Mode, 2).Byte('M', tr::kExit1Mode + 3, 5).Byte('M', tr::kExit1Mode + 4, 10);
  // Workday break: 30 minutes from 6 hours, 45 from 9.
  a.Break('S', ag::kWorkdayBreak1, BreakOrder::ThresholdMinutes, true, {{6.0f, 30.0f}, {9.0f, 45.0f}});
  a.Break('D', ag::kFridayBreak, BreakOrder::MinutesThreshold, true, {{5.0f, 20.0f}});  // Friday
  ReportsCancelStandard(a);
}

// (2) Monthly overtime for the night shifts: exits up to 06:00 belong to
// the previous night.
void NightShiftAgreement(SettingsWriter& w) {
  AgreementWriter a = w.Agreement(2);
  a.Name("חודשי - משמרות")
      .Byte('M', ag::kOvertimeMode, 1)  // overtime counted on the month
      .U16('M', ag::kMonthlyHours, 182)
      .Byte('M', ag::kMonthlyHundredths, 50)  // 182.5 hours
      .Byte('M', ag::kAfterMidnight, 1)  // exits after midnight
      .Byte('M', ag::kAfterMidnightHour, 6).Byte('M', ag::kAfterMidnightMinute, 0)
      .Colour(Rgb(210, 245, 210));
  a.Byte('D', ag::kWorkWeek, 0x1F)
      .Window('D', ag::kWorkdayWindow, 6, 0, 21, 30)  // day shift; 21:31-05:59 is the night shift
      .U16('S', ag::kMonthlyTier2Hours, 20).Byte('S', ag::kMonthlyTier2Minutes, 0)  // monthly tier 2: 20 hours
      .U16('S', ag::kMonthlyTier3Hours, 30).Byte('S', ag::kMonthlyTier3Minutes, 0);   // monthly tier 3: 30 hours
  a.Break('S', ag::kWorkdayBreak1, BreakOrder::ThresholdMinutes, true, {{7.0f, 30.0f}});
  a.Break('S', ag::kWorkdayBreak3, BreakOrder::MinutesThreshold, true, {{7.0f, 30.0f}});  // night shift
  ReportsCancelStandard(a);
}

// (3) Part time: five-hour days Sunday to Wednesday, a four-hour Thursday.
void PartTimeAgreement(SettingsWriter& w) {
  AgreementWriter a = w.Agreement(3);
  a.Name("משרה חלקית")
      .Byte('M', ag::kOvertimeMode, 0)
      .U16('M', ag::kMonthlyHours, 96)
      .Colour(Rgb(255, 220, 230));
  a.Byte('D', ag::kWorkWeek, 0x1E)  // Sunday .. Wednesday
      .Tier23('D', ag::kWorkdayTier, TierBlock{{8, 0}, 2, 0, 10, 0, 12, 0, 125.0f, 150.0f, 200.0f})
      .Byte('D', ag::kPartTimeMask1, 0x80 | 0x01)  // Thursday, in force
      .Byte('D', ag::kPartTimeOwnLimit1, 1)
      .Time('S', ag::kWorkdayStandard, 5, 0)  // workday standard 5:00
      .Time('S', ag::kPartTimeHours1, 4, 0);                  // Thursday standard and limit 4:00
  // An entry before 07:50 is early (every day of the week).
  a.Window('M', tr::kEarlyEntryWindow, 6, 0, 7, 50).Byte('M', tr::kEarlyLateMask, 0x7F);
  ReportsCancelStandard(a);
}

struct DemoWorker {
  const char* name;
  const char* card;
  const char* password;  // "" none
  int agreement, company, rights, wageMode;
  double hourly, amount, travel;
  bool travelMonthly;
  const char* group;
  // Start of work: this day and month, so many years before the year of
  // today; none (0 years): the tenth of the month before today, a new worker.
  struct {
    int day, month, yearsBefore;
  } start;
};

const DemoWorker kWorkers[] = {
    {"דוד כהן", "0101", "1234", 1, 1, 1, 128, 45.00, 0, 22.60, false, "ייצור", {1, 3, 8}},
    {"שרה לוי", "0102", "sara55", 1, 2, 1, 128, 52.50, 0, 22.60, false, "מכירות", {15, 6, 7}},
    {"יוסי מזרחי", "0103", "7788", 2, 1, 1, 129, 55.00, 9800.00, 300.00, true, "ייצור", {1, 1, 6}},
    {"רחל אברהם", "0104", "rachel1", 3, 2, 0, 128, 38.00, 0, 11.30, false, "מכירות", {1, 9, 5}},
    {"משה פרץ", "0105", "5555", 2, 1, 1, 131, 50.00, 420.00, 22.60, false, "ייצור", {1, 3, 9}},
    {"מרים ביטון", "0106", "miriam", 1, 2, 0, 130, 0, 380.00, 22.60, false, "מכירות", {1, 2, 4}},
    {"אבי דהן", "0107", "", 1, 1, 0, 128, 40.00, 0, 22.60, false, "ייצור", {1, 8, 4}},
    {"נועה פרידמן", "0108", "noa2024", 3, 2, 1, 128, 42.00, 0, 250.00, true, "מכירות", {1, 10, 3}},
    {"איתן שפירא", "0109", "99887766", 1, 1, 1, 132, 0, 14500.00, 0, false, "", {1, 1, 10}},
    {"תמר גבאי", "0110", "1111", 1, 2, 1, 128, 39.00, 0, 22.60, false, "מכירות", {1, 3, 7}},
    {"חיים אוחיון", "0111", "4321", 2, 1, 1, 129, 60.00, 10500.00, 22.60, false, "ייצור", {1, 5, 8}},
    {"ליאת רוזן", "0112", "liat12", 1, 2, 1, 128, 41.50, 0, 22.60, false, "מכירות", {}},
};

// `day`/`month` of the year `years` before the year of `today`, as ddmmyy.
// A year before 1980, which two digits do not name, becomes 1 January 1980.
std::string YearsBeforeToday(const Clock& today, int day, int month, int years) {
  const int year = today.Today().year - years;
  if (year < 1980) return "010180";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", day % 100, month % 100, year % 100);
  return buf;
}

// The tenth of the month before `today`, as ddmmyy.
std::string TenthOfPreviousMonth(const Clock& today) {
  CivilDate t = today.Today();
  int month = t.month - 1, year = t.year;
  if (month < 1) month = 12, --year;
  char buf[8];
  std::snprintf(buf, sizeof buf, "10%02d%02d", month % 100, year % 100);
  return buf;
}

void WriteDemoSettings(Settings& s, const std::string& storedDir, const Clock& today) {
  s.FillDefaults();
  SettingsWriter w(s);
  w.StoredDataDir(storedDir)
      .FirmName("מאפיית השקמה בע\"מ")
      .AfterReportText("חתימת העובד: ______________")
      .CompaniesInUse(true)
      .CompanyName(1, "השקמה - ייצור")
      .CompanyName(2, "השקמה - חנות")
      .CompanyColour(1, Rgb(255, 240, 200))
      .CompanyColour(2, Rgb(220, 235, 255))
      .CurrentCompany(0)
      .ClockName(1, "שער ראשי")
      .ClockName(2, "מאפייה")
      .ClockName(3, "חנות")
      .GroupName(0, "ייצור")
      .GroupColour(0, Rgb(255, 255, 192))
      .GroupName(1, "מכירות")
      .GroupColour(1, Rgb(200, 230, 255))
      .GroupColour(10, Rgb(200, 200, 200))
      .ColoursInitialised(true)
      .Byte(zv::kColourByGroup, 1)
      .Byte(zv::kListColouring, 0)
      .AutoRefresh(true)
      .ProjectsInUse(true)
      .Byte(zv::kShowPhoneMark, 1)
      .Project(1, 11, true, "הזמנות חג", Rgb(255, 230, 180))
      .Project(2, 12, true, "ניקיון שנתי", Rgb(210, 240, 255));

  DailyAgreement(w);
  NightShiftAgreement(w);
  PartTimeAgreement(w);

  int n = 0;
  for (const DemoWorker& d : kWorkers) {
    ++n;
    WorkerWriter wr = w.Worker(n);
    wr.Status('1')
        .Name(d.name)
        .Card1(d.card)
        .Password(d.password)
        .Agreement(d.agreement)
        .Company(d.company)
        .UpdateRights(d.rights)
        .WageMode(d.wageMode)
        .HourlyWage(Money(d.hourly))
        .DailyWage(Money(d.amount))
        .Travel(Money(d.travel))
        .TravelMonthly(d.travelMonthly)
        .GroupName(d.group)
        .SortCode(100 + n)
        .PayrollNumber(1000 + n)
        .IdNumber(0)
        .Start(d.start.yearsBefore > 0 ? YearsBeforeToday(today, d.start.day, d.start.month, d.start.yearsBefore)
                                       : TenthOfPreviousMonth(today));
  }
  w.Worker(2).FixedRemark("זכאית לשעת הנקה עד סוף השנה");
  w.Worker(3).Card2("5103");
  w.Worker(9).GlobalSalary(true).HideWageLabels(true);
  // Left the company three years ago (no end when that is before 1980).
  if (today.Today().year - 3 >= 1980) w.Worker(10).End(YearsBeforeToday(today, 31, 12, 3));
  w.Worker(10).Status('0');
  w.Worker(11).Card2("5111").FixedRemark("משמרת לילה קבועה");
}

}  // namespace

int RunDemoData(const std::filesystem::path& outDir, const Clock& today) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(outDir, ec).lexically_normal();
  if (ec || outDir.empty()) {
    std::cerr << "dadezu-report: invalid output directory\n";
    return 2;
  }
  if (!dir.has_filename()) dir = dir.parent_path();  // no trailing separator
  std::string dirText = LocalPathText(dir);
  std::string stored = ToStored(dirText);
  if (stored.size() > 255 || FromStored(stored) != dirText) {
    std::cerr << "dadezu-report: the output directory cannot be stored in the settings file: " << dirText << "\n";
    return 2;
  }

  auto images = std::make_unique<Settings>();
  WriteDemoSettings(*images, dirText, today);
  std::string error;
  if (!WriteSettingsFiles(*images, dir, &error)) {
    std::cerr << "dadezu-report: " << error << "\n";
    return 2;
  }

  // Read the directory back as every user of it does, then write the months.
  auto settings = std::make_unique<Settings>(Settings::ToBeLoaded{});
  if (!LoadForCli(*settings, dir)) return 2;
  WriteDemoMonthFiles(dir, *settings, today);
  std::cout << "demo data written to " << dirText << "\n";
  return 0;
}

}  // namespace dz::cli
