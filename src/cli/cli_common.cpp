/*
 * Helpers for the dadezu-report subcommands: flattening the window program's messages, reading
 * settings and opening a session on a month. OpenSession builds the session through LoadForCli,
 * then checks the month, and only after both succeed fills in the data directory and clock. Every
 * failure is written to stderr and returns false or null, so callers just stop.
 */
#include "cli/cli_common.h"

#include <iostream>

#include "cli/commands.h"
#include "session/session.h"
#include "report/summary_table.h"
#include "store/settings.h"

namespace dz::cli {

std::string OneLine(std::string_view message) {
  std::string out;
  bool pendingBlank = false;
  for (char c : message) {
    if (c == '\r' || c == '\n') {
      // A run of CR and LF characters becomes one space, and only when text comes before and after
      // it. So "a\r\nb" gives "a b", and "\r\nx\r\n" gives "x".
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += c;
  }
  return out;
}

bool ParseTodayArgument(const std::string& text, CivilDate& date) { return ParseCivilDate(text, date); }

bool LoadForCli(Settings& settings, const std::filesystem::path& dataDir) {
  if (dataDir.empty()) {
    std::cerr << "dadezu-report: the data directory is empty\n";
    return false;
  }
  LoadResult result = LoadSettingsFiles(settings, dataDir);
  if (result.ok) return true;
  // A load failure without its own message still names the directory that could not be read.
  if (result.message.empty())
    std::cerr << "dadezu-report: cannot read the settings files in " << LocalPathText(dataDir) << "\n";
  else
    std::cerr << OneLine(result.message) << "\n";
  return false;
}

std::unique_ptr<Session> OpenSession(const std::filesystem::path& dataDir, const std::string& month,
                                     const Clock& today, int& chosenMonth, int& chosenYear) {
  auto session = std::make_unique<Session>(Settings::ToBeLoaded{});
  if (!LoadForCli(session->settings, dataDir)) return nullptr;
  if (!ParseMonthYear(month, chosenMonth, chosenYear)) {
    std::cerr << "dadezu-report: --month must be MM/YYYY (a year 1980..2079)\n";
    return nullptr;
  }
  session->DataDir = LocalPathText(dataDir);
  // The session keeps the address of `today`, so the Clock must outlive the returned session.
  session->clock = &today;
  return session;
}

}  // namespace dz::cli
