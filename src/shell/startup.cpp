/*
 * Runs the startup steps that the window layer calls in turn. It builds the format table once,
 * erases an old log, resets the session and the local configuration, reads remote.ini, loads the
 * settings files from the data directory, and picks the month and period the report screen opens
 * on. LoadDataFiles clears config.DataDir on each failure. session.DataDir is set only after every
 * check has passed, so an empty one tells the caller not to go on.
 */
#include "shell/startup.h"

#include <system_error>

#include "report/period.h"
#include "store/bytes.h"
#include "store/cp1255.h"
#include "store/values.h"

namespace dz {

namespace {


}  // namespace

const FormatSettings& ApplyFormatSettings() {
  // A function-local static, built on the first call and shared by every later caller.
  static const FormatSettings formats;
  return formats;
}

void EraseOldLog(const std::filesystem::path& workingDir) {
  // The error_code overloads keep a missing or locked file from throwing.
  std::error_code ec;
  std::filesystem::path log = FindFileNoCase(workingDir, kOldLogName);
  if (std::filesystem::is_regular_file(log, ec)) std::filesystem::remove(log, ec);
}

void InitSessionState(Session& session, LocalConfig& config, Platform& platform) {
  session.ExitRequested = false;
  session.DataDir.clear();
  session.CurrentWorker = 1;
  session.index.ClearIndex();
  config.DataDir.clear();
  config.LastLoginNumber = 0;
  config.UserName = platform.UserName();
  config.ComputerName = platform.ComputerName();
}

void ClampCurrentWorker(Session& session) {
  if (session.CurrentWorker <= 0 || session.CurrentWorker > kMaxWorkers) session.CurrentWorker = 1;
}

std::string DataDirAccessText(std::string_view dataDir) {
  return std::string(kDataDirAccessText) + "\r\n\r\n" + std::string(Utf8Prefix(dataDir, 40));
}

bool LoadDataFiles(Session& session, LocalConfig& config, Dialogs& dialogs, const DirChooser& chooser) {
  session.DataDir.clear();
  session.settings.FillDefaults();
  // ReadRemoteIni may show dialogs; when it returns false (no remote.ini yet, or an unreadable
  // one) this start ends here.
  if (!ReadRemoteIni(config, dialogs, chooser)) {
    config.DataDir.clear();
    return false;
  }
  // Until the load replaces it with the stored value, the data-directory
  // field names the directory the settings are read from.
  session.settings.SetStoredDataDir(ToStored(config.DataDir));
  std::error_code ec;
  std::filesystem::path dir = StoredPathToLocal(config.DataDir);
  if (config.DataDir.empty() || !std::filesystem::is_directory(dir, ec)) {
    // The message is built before DataDir is cleared, because it quotes the path.
    std::string text = DataDirAccessText(config.DataDir);
    config.DataDir.clear();
    dialogs.ShowOk(text);
    return false;
  }
  LoadResult loaded = LoadSettingsFiles(session.settings, dir);
  if (!loaded.ok) {
    config.DataDir.clear();
    if (!loaded.message.empty()) dialogs.ShowOk(loaded.message);
    return false;
  }
  // Set only here, after every check passed; Run goes on to the login only when this is non-empty.
  session.DataDir = config.DataDir;
  return true;
}

void SelectViewMonth(Session& session, int month, int year) {
  if (month != 0 && year != 0) {
    ChooseMonth(session, month, year);
    return;
  }
  const int startDay = session.settings.MonthStartDay();
  // The month of the current period start; its end follows from that start
  // (which lies in its base month, or on the first of the next one when the
  // base month is too short for the start day).
  const std::string start = session.period.start;
  // The start is read as dd/mm/yy: "15/03/24" gives month 3 and year 24. A text that is too short,
  // or a month outside 1..12, falls back to today's month and year.
  int m = start.size() >= 5 ? int(TextToInt(start.substr(3, 2))) : 0;
  int y = start.size() >= 8 ? int(TextToInt(start.substr(6, 2))) % 100 : 0;
  if (m < 1 || m > 12) {
    CivilDate today = session.Today().Today();
    m = today.month, y = today.year % 100;
  }
  session.ChosenMonth = m;
  session.ChosenYear = y;
  int baseMonth = m, baseYear = y;
  // A start day other than the configured one means the start slid into the next month. With start
  // day 31 and start "01/04/24", the base month becomes 3. January steps back to December of the
  // previous year, and year 0 becomes 99.
  if (startDay > 1 && start.size() >= 2 && TextToInt(start.substr(0, 2)) != startDay) {
    if (--baseMonth == 0) baseMonth = 12, baseYear = (baseYear + 99) % 100;
  }
  session.period = PeriodForMonth(baseMonth, baseYear, startDay, false);
}

bool TodayInPeriod(const Session& session) {
  std::string today = session.Today().TodayText();
  return CompareDates(today, session.period.start) >= 0 &&
         CompareDates(today, NormalizePeriodEnd(session.period.end)) <= 0;
}

}  // namespace dz
