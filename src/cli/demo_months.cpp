// The month files of the demo company: three calendar months of clock
// punches, punches typed by hand, absence reports, night shifts, a missing
// exit, withdrawn punches, day remarks and one monthly correction, for every
// active worker with a card, all workers' records interleaved by time as a
// clock writes them.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "editing/record_writers.h"
#include "engine/month_model.h"
#include "store/cp1255.h"
#include "store/report_catalogue.h"
#include "store/values.h"

namespace dz::cli {

namespace {

using std::chrono::sys_days;

struct DemoWorker {
  int number = 0;
  int ordinal = 0;          // 0, 1, 2, ... in worker order
  std::string card;         // four digits
  bool nightShifts = false; // the agreement carries exits after midnight
  int nightLimit = 360;     // the agreement's after-midnight limit, minutes
  int dayMinutes = 540;     // the agreement's workday standard
  int thursdayMinutes = 540;
};

struct Event {
  int64_t when = 0;         // minutes since the epoch at which the record was written
  int seq = 0;
  std::string file;         // "m" + yy + mm + ".wrk"
  std::string line;         // 30 characters
};

struct Day {
  sys_days date;
  int day, month, year;     // year four digits
  int weekday;              // 1 Sunday .. 7 Saturday
  std::string text;         // "dd/mm/yy"
};

Day MakeDay(sys_days date) {
  std::chrono::year_month_day ymd{date};
  Day d;
  d.date = date;
  d.day = int(unsigned(ymd.day()));
  d.month = int(unsigned(ymd.month()));
  d.year = int(ymd.year());
  d.weekday = int(std::chrono::weekday{date}.c_encoding()) + 1;
  d.text = MakeDate(d.day, d.month, d.year % 100);
  return d;
}

std::string FileOf(const Day& d) { return "m" + TwoDigits(d.year) + TwoDigits(d.month) + ".wrk"; }
std::string DashDate(const Day& d) { return TwoDigits(d.day) + "-" + TwoDigits(d.month) + "-" + TwoDigits(d.year); }
std::string HourMinute(int minutes) { return TwoDigits(minutes / 60) + TwoDigits(minutes % 60); }

// A punch read from a clock: clock number, no project, source flags (0x40
// for a punch reported by telephone), automatic pair.
std::string ClockPunch(int clock, const std::string& card, const Day& d, int minutes, char kind, bool phone,
                       int project = 0) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string line = "0";
  line += kHex[clock & 0xF];
  line += "000" + card;
  line += kHex[(project >> 4) & 0xF];
  line += kHex[project & 0xF];
  line += std::string(phone ? "040" : "000") + DashDate(d) + "000" + HourMinute(minutes) + kind;
  return line;
}

// A punch typed at this workstation (or an absence report, hour 88).
// `pair` 1..3 pins the punch to that pair; 0 places it automatically.
std::string TypedPunch(const std::string& card, const Day& d, const std::string& hhmm, char kind, int pair = 0) {
  return "010" "00" + card + "0000" "1" + DashDate(d) + char('0' + pair) + "11" + hhmm + kind;
}

// The "hhmm" of an absence report as the clock types it: "88" and the code.
std::string ReportHhmm(int code) { return ReportTimeText(code).erase(2, 1); }

// A day status: remark, day options and the day type override (status code).
std::string DayStatus(const std::string& card, const Day& d, const std::string& remarkUtf8, int options = 0,
                      int code = 0) {
  return BuildStatusRecord(card, d.text, ToStored(remarkUtf8), uint8_t(options), code, "");
}

std::string MonthlyFix(const std::string& card, int month, int v100, int v125, int v150, int v200, int deficit) {
  return BuildCorrectionRecord(card, true, {v100, v125, v150, v200, deficit}, TwoDigits(month));
}

// A small deterministic spread of minutes.
int Spread(int worker, const Day& d, int salt, int range) {
  uint32_t h = uint32_t(worker) * 2654435761u ^ uint32_t(d.date.time_since_epoch().count()) * 40503u ^
               uint32_t(salt) * 97u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return range > 0 ? int(h % uint32_t(range)) : 0;
}

int64_t MinuteStamp(const Day& d, int minutes) { return int64_t(d.date.time_since_epoch().count()) * 1440 + minutes; }

class DemoMonths {
 public:
  DemoMonths(const Settings& settings, sys_days first, sys_days today) : settings_(settings), today_(today) {
    for (sys_days t = first; t <= today; t += std::chrono::days{1}) days_.push_back(MakeDay(t));
  }

  void AddWorker(const DemoWorker& w) {
    std::map<int, int> workdayInMonth;  // month -> workdays seen
    for (size_t i = 0; i < days_.size(); ++i) {
      const Day& d = days_[i];
      if (!settings_.WithinEmployment(d.text, w.number, false)) continue;
      bool workday = d.weekday >= 1 && d.weekday <= 5;
      if (!workday) continue;
      int wd = ++workdayInMonth[d.year * 12 + d.month];
      AddWorkday(w, i, wd);
    }
    AddMonthlyFix(w);
  }

  std::vector<Event> Take() {
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.when != b.when ? a.when < b.when : a.seq < b.seq;
    });
    return std::move(events_);
  }

 private:
  void Add(const Day& fileDay, int64_t when, std::string line) {
    events_.push_back(Event{when, int(events_.size()), FileOf(fileDay), std::move(line)});
  }

  bool IsToday(const Day& d) const { return d.date == today_; }

  void AddWorkday(const DemoWorker& w, size_t i, int wd) {
    const Day& d = days_[i];
    const int clock = 1 + w.ordinal % 3;
    const std::string& card = w.card;

    // Absence reports: a vacation day and a sick day each month, typed the
    // next morning.
    if (wd == 3 + w.ordinal % 3 || wd == 9 + w.ordinal % 4) {
      const std::string code = ReportHhmm(wd == 3 + w.ordinal % 3 ? rc::kVacation : rc::kSickness);
      if (!IsToday(d)) Add(d, MinuteStamp(d, 1440 + 9 * 60 + Spread(w.number, d, 1, 30)), TypedPunch(card, d, code, 'B'));
      return;
    }

    // Night shifts for the workers whose agreement carries exits after
    // midnight: Sunday to Wednesday nights, exit early the next morning.
    if (w.nightShifts && d.weekday <= 4) {
      if (IsToday(d) || i + 1 >= days_.size()) return;  // tonight's shift has not started yet
      const Day& next = days_[i + 1];
      int entry = 22 * 60 - Spread(w.number, d, 2, 20);
      int exit = w.nightLimit - std::min(w.nightLimit, 15 + Spread(w.number, d, 3, 25));
      Add(d, MinuteStamp(d, entry), ClockPunch(clock, card, d, entry, 'B', false));
      Add(next, MinuteStamp(next, exit), ClockPunch(clock, card, next, exit, 'E', false));
      return;
    }

    int entry = 7 * 60 + 40 + Spread(w.number, d, 4, 35);
    // A day of the agreement's standard, a break and some minutes either way.
    int length = d.weekday == 5 ? w.thursdayMinutes : w.dayMinutes;
    if (d.weekday == 4) length += 90 + Spread(w.number, d, 6, 60);  // a long Wednesday: overtime
    int exit = entry + length + Spread(w.number, d, 5, 70) - 10;
    // A few days that show what the report screen marks: a day whose exit
    // was typed before its entry (a faulty pair, pinned to pair 1), a day
    // with only an exit, a day split between two projects, a day counted at
    // 100 % only and a day calculated as a holiday.
    if (wd == 14 && w.ordinal == 5 && !IsToday(d)) {
      Add(d, MinuteStamp(d, 15 * 60), TypedPunch(card, d, "1400", 'B', 1));
      Add(d, MinuteStamp(d, 15 * 60 + 1), TypedPunch(card, d, "1300", 'E', 1));
      return;
    }
    if (wd == 12 && w.ordinal == 1 && !IsToday(d)) {
      int exit = 16 * 60 + 30 + Spread(w.number, d, 7, 30);
      Add(d, MinuteStamp(d, exit), ClockPunch(clock, card, d, exit, 'E', false));
      return;
    }
    if (wd == 15 && w.ordinal == 8 && !IsToday(d))
      Add(d, MinuteStamp(d, 18 * 60), DayStatus(card, d, "", dayopt::kOnly100));
    if (wd == 16 && w.ordinal == 0 && !IsToday(d)) {
      Add(d, MinuteStamp(d, 18 * 60), DayStatus(card, d, "", 0, 9));
      return;
    }
    const int project = (wd == 8 && w.ordinal == 1) ? 11 : 0;

    const bool typedEntry = wd == 5;                          // the clock missed the entry
    const bool phoneEntry = wd == 13 + w.ordinal % 2;         // reported by telephone
    const bool missingExit = wd == 11 && w.ordinal % 2 == 0;  // forgot to punch out

    if (typedEntry) Add(d, MinuteStamp(d, 10 * 60 + 5), TypedPunch(card, d, HourMinute(entry), 'B'));
    else Add(d, MinuteStamp(d, entry), ClockPunch(clock, card, d, entry, 'B', phoneEntry, project));
    if (IsToday(d)) return;  // still at work
    if (!missingExit)
      Add(d, MinuteStamp(d, exit), ClockPunch(clock, card, d, exit, 'E', false, project ? project + 1 : 0));

    // A punch typed by mistake and withdrawn again: it stays in the file
    // as kind D and keeps its time.
    if (wd == 6) Add(d, MinuteStamp(d, exit + 30), TypedPunch(card, d, HourMinute(12 * 60 + 15), 'D'));
    // A withdrawn absence report.
    if (wd == 7 && w.ordinal == 0)
      Add(d, MinuteStamp(d, exit + 40), TypedPunch(card, d, ReportHhmm(rc::kVacation), 'D'));

    // Day remarks.
    static const char* const kRemarks[] = {"רופא שיניים", "סידורים", "עבודה מהבית"};
    if (wd == 2 || wd == 10 + w.ordinal % 3 || (wd == 11 && missingExit)) {
      const char* remark = missingExit && wd == 11 ? "שכחתי להחתים" : kRemarks[(wd + w.ordinal) % 3];
      Add(d, MinuteStamp(d, exit + 45), DayStatus(card, d, remark));
    }
  }

  // One monthly correction: the first worker's previous month, written on
  // the last day of that month.
  void AddMonthlyFix(const DemoWorker& w) {
    if (w.ordinal != 0 || days_.empty()) return;
    std::chrono::year_month_day t{today_};
    auto ym = std::chrono::year_month{t.year(), t.month()} - std::chrono::months{1};
    sys_days last = sys_days{ym / std::chrono::last};
    if (last < days_.front().date) return;
    Day d = MakeDay(last);
    Add(d, MinuteStamp(d, 20 * 60), MonthlyFix(w.card, d.month, 160 * 60, 10 * 60, 2 * 60, 0, 0));
  }

  const Settings& settings_;
  sys_days today_;
  std::vector<Day> days_;
  std::vector<Event> events_;
};

}  // namespace

void WriteDemoMonthFiles(const std::filesystem::path& outDir, const Settings& settings, const Clock& today) {
  CivilDate t = today.Today();
  std::chrono::year_month_day todayYmd{std::chrono::year{t.year}, std::chrono::month{unsigned(t.month)},
                                       std::chrono::day{unsigned(t.day)}};
  if (!todayYmd.ok()) return;
  sys_days todayDays{todayYmd};
  auto firstMonth = std::chrono::year_month{todayYmd.year(), todayYmd.month()} - std::chrono::months{2};
  sys_days first{firstMonth / std::chrono::day{1}};

  DemoMonths demo(settings, first, todayDays);
  int ordinal = 0;
  for (int n = 1; n <= kMaxWorkers; ++n) {
    WorkerView w = settings.Worker(n);
    if (w.Status() != '1') continue;
    std::string card = NormalizeCardText(w.Card1Text());
    int64_t cardNumber = TextToInt(card);
    if (card.size() != 4 || cardNumber <= 0 || cardNumber > 9999) continue;
    DemoWorker dw;
    dw.number = n;
    dw.ordinal = ordinal++;
    dw.card = card;
    const Agreement& a = settings.WorkerAgreement(n);
    dw.nightShifts = a.AfterMidnight();
    dw.nightLimit = a.AfterMidnightLimitMinutes();
    if (dw.nightLimit > 24 * 60) dw.nightLimit = 6 * 60;
    // Part-time workers work their agreement's shorter day: the workday
    // standard, and the part-time Thursday where its mask is in force.
    int standard = a.WorkdayStandardMinutes();
    if (standard > 0 && standard <= 12 * 60) dw.dayMinutes = dw.thursdayMinutes = standard;
    uint8_t partTime = a.PartTimeMask1();
    int partTimeStandard = a.PartTimeHours1Minutes();
    if ((partTime & 0x80) && (partTime & 0x01) && partTimeStandard > 0 && partTimeStandard <= 12 * 60)
      dw.thursdayMinutes = partTimeStandard;
    demo.AddWorker(dw);
  }

  std::map<std::string, std::string> files;
  // The three months' files are written even when one holds no record yet
  // (a current month whose days so far fell on a weekend).
  for (auto month = firstMonth; month <= firstMonth + std::chrono::months{2}; month += std::chrono::months{1})
    files[FileOf(MakeDay(sys_days{month / std::chrono::day{1}}))];
  for (const Event& e : demo.Take()) files[e.file] += e.line + "\r\n";
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  for (const auto& [name, bytes] : files) {
    std::ofstream out(outDir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
}

}  // namespace dz::cli
