// dadezu-report month: one worker's month as JSON (or a plain table).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "report/month_loader.h"
#include "report/period.h"
#include "report/session.h"
#include "store/cp1255.h"
#include "store/values.h"

namespace dz::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string Caption(const Settings& settings, const std::string& name) {
  if (!settings.CompaniesInUse()) return name;
  return settings.CompanyCaption() + " - " + name;
}

Json SlotJson(const TPunchSlot& slot) {
  Json j;
  j["kind"] = std::string(1, slot.kind);
  j["time"] = slot.time;
  j["date"] = slot.date;
  j["manual"] = slot.manual != 0;
  j["digit"] = std::string(1, slot.digit);
  j["prev_day"] = slot.prevDay != 0;
  j["night"] = slot.night != 0;
  j["position"] = slot.position;
  return j;
}

// The keys of one day that come from the loaded records.
void AddDayRecordKeys(Json& j, const TMonthRec& m, int d) {
  const std::string& date = m.dayDate.at(d);
  j["day"] = d;
  j["date"] = date;
  j["weekday"] = WeekdayOf(date);
  j["remark"] = FromStored(m.remark.at(d));
  Json slots = Json::array();
  for (int s = 1; s <= 6; ++s) slots.push_back(SlotJson(m.days.at(d).hatamot.at(s)));
  j["slots"] = std::move(slots);
}

Json LoadedDaysJson(const TMonthRec& m, int days) {
  Json out = Json::array();
  for (int d = 1; d <= days; ++d) {
    Json j;
    AddDayRecordKeys(j, m, d);
    out.push_back(std::move(j));
  }
  return out;
}

void AddHeaderKeys(Json& j, const Session& s, const PreparedMonth& p) {
  WorkerView w = s.settings.Worker(s.CurrentWorker);
  std::string name = w.Name();
  j["worker"] = s.CurrentWorker;
  j["name"] = name;
  j["card"] = FromStored(w.Card1Text());
  j["caption"] = Caption(s.settings, name);
  j["period"] = Json{{"start", p.periodStart}, {"end", p.displayEnd}};
}

void AddLoadKeys(Json& j, const PreparedMonth& p) {
  Json errors = Json::array();
  for (const std::string& e : p.load.errors) errors.push_back(e);
  j["load_errors"] = std::move(errors);
}

Json LoadedMonthJson(const Session& s, const PreparedMonth& p) {
  Json j;
  AddHeaderKeys(j, s, p);
  AddLoadKeys(j, p);
  j["days"] = LoadedDaysJson(s.month, p.days);
  return j;
}

std::string SlotText(const TPunchSlot& slot) {
  if (slot.IsEmpty()) return "-";
  std::string t = slot.time;
  if (slot.digit != '0') t = "!" + t;
  if (slot.night) t += "^";
  if (slot.manual) t += "*";
  return std::string(1, slot.kind) + " " + t;
}

void PrintText(const Session& s, const PreparedMonth& p) {
  WorkerView w = s.settings.Worker(s.CurrentWorker);
  std::cout << Caption(s.settings, w.Name()) << "\n";
  std::cout << "worker " << s.CurrentWorker << "  card " << FromStored(w.Card1Text()) << "  period "
            << p.periodStart << " - " << p.displayEnd << "\n";
  for (int d = 1; d <= p.days; ++d) {
    const std::string& date = s.month.dayDate.at(d);
    char head[32];
    std::snprintf(head, sizeof head, "%2d %s %d", d, date.c_str(), WeekdayOf(date));
    std::cout << head;
    for (int k = 1; k <= 6; ++k) {
      std::string cell = SlotText(s.month.days.at(d).hatamot.at(k));
      cell.resize(cell.size() < 10 ? 10 : cell.size(), ' ');
      std::cout << "  " << cell;
    }
    std::string remark = FromStored(s.month.remark.at(d));
    if (!Trim(remark).empty()) std::cout << "  " << remark;
    std::cout << "\n";
  }
  for (const std::string& e : p.load.errors) std::cout << "error: " << e << "\n";
}

}  // namespace

int RunMonth(const std::filesystem::path& dataDir, int worker, const std::string& month, const Clock& today,
             Format format) {
  auto session = std::make_unique<Session>();
  Session& s = *session;
  if (!LoadForCli(s.settings, dataDir)) return 2;
  if (worker < 1 || worker > kMaxWorkers) {
    std::cerr << "worker must be 1..200\n";
    return 2;
  }
  int chosenMonth = 0, chosenYear = 0;
  if (!ParseMonthArgument(month, chosenMonth, chosenYear)) {
    std::cerr << "month must be MM/YYYY\n";
    return 2;
  }
  s.DataDir = dataDir.string();
  s.clock = &today;
  s.CurrentWorker = worker;
  s.ChosenMonth = chosenMonth;
  s.ChosenYear = chosenYear % 100;
  s.period = PeriodForMonth(chosenMonth, chosenYear % 100, s.settings.MonthStartDay(), s.settings.NameByEnd());

  PreparedMonth p = PrepareWorkerMonth(s, true, false, s.period.end, s.period.start);

  if (format == Format::Json) {
    std::cout << LoadedMonthJson(s, p).dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  } else {
    PrintText(s, p);
  }
  return 0;
}

}  // namespace dz::cli
