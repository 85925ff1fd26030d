// dadezu-report workers: the workers table of a data directory, one line
// (or JSON object) per worker record in use.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "report/text_report.h"
#include "store/cp1255.h"
#include "store/values.h"

namespace dz::cli {

namespace {

using Json = nlohmann::ordered_json;

struct WorkerRow {
  int worker = 0;
  std::string status, name, card1, card2, card3;
  int sortCode = 0, agreement = 0, company = 0, updateRights = 0;
  bool mayLogIn = false;
};

// The status character as text; bytes that are not printable show as 0xNN.
std::string StatusText(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7F) return std::string(1, c);
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", u);
  return buf;
}

// A record in use: an active worker, or any other status that carries a
// name or a card (a cancelled worker). Cleared records (status "0", no
// name, no card) and records whose status byte is 0 are not listed.
bool InUse(const WorkerView& w) {
  if (w.Status() == '1') return true;
  if (w.Status() == '\0') return false;
  return !Trim(w.NameStored()).empty() || !Trim(w.Card1Text()).empty() || !Trim(w.Card2Text()).empty() ||
         !Trim(w.Card3Text()).empty();
}

std::string CardOut(const std::string& stored) { return FromStored(NormalizeCardText(stored)); }

std::vector<WorkerRow> CollectRows(const Settings& s) {
  std::vector<WorkerRow> rows;
  for (int n = 1; n <= kMaxWorkers; ++n) {
    WorkerView w = s.Worker(n);
    if (!InUse(w)) continue;
    WorkerRow r;
    r.worker = n;
    r.status = StatusText(w.Status());
    r.name = w.Name();
    r.card1 = CardOut(w.Card1Text());
    r.card2 = CardOut(w.Card2Text());
    r.card3 = CardOut(w.Card3Text());
    r.sortCode = w.SortCode();
    r.agreement = w.AgreementNumber();
    r.company = w.Company();
    r.updateRights = w.UpdateRights();
    r.mayLogIn = s.MayLogIn(n);
    rows.push_back(std::move(r));
  }
  return rows;
}

void PrintJson(const std::vector<WorkerRow>& rows) {
  Json out = Json::array();
  for (const WorkerRow& r : rows) {
    out.push_back(Json{{"worker", r.worker},
                       {"status", r.status},
                       {"name", r.name},
                       {"card1", r.card1},
                       {"card2", r.card2},
                       {"card3", r.card3},
                       {"sort_code", r.sortCode},
                       {"agreement", r.agreement},
                       {"company", r.company},
                       {"update_rights", r.updateRights},
                       {"may_log_in", r.mayLogIn}});
  }
  std::cout << out.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

void PrintText(const std::vector<WorkerRow>& rows) {
  const std::vector<std::string> header = {"worker", "status", "name",      "card1",   "card2", "card3",
                                           "sort",   "agreement", "company", "update", "login"};
  std::vector<std::vector<std::string>> table;
  table.push_back(header);
  for (const WorkerRow& r : rows)
    table.push_back({std::to_string(r.worker), r.status, r.name, r.card1, r.card2, r.card3,
                     std::to_string(r.sortCode), std::to_string(r.agreement), std::to_string(r.company),
                     std::to_string(r.updateRights), r.mayLogIn ? "yes" : "no"});
  std::cout << AlignColumns(table);
}

}  // namespace

int RunWorkers(const std::filesystem::path& dataDir, Format format) {
  auto settings = std::make_unique<Settings>(Settings::ToBeLoaded{});
  if (!LoadForCli(*settings, dataDir)) return 2;
  std::vector<WorkerRow> rows = CollectRows(*settings);
  if (format == Format::Json) PrintJson(rows);
  else PrintText(rows);
  std::cout.flush();
  return 0;
}

}  // namespace dz::cli
