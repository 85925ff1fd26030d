// The start of the program as logic: the process-wide formats, the session
// state of a new run, locating the data directory and loading the settings
// files, and the month the report screen opens on. The window layer runs
// these in the entry's order.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "session/dialogs.h"
#include "session/session.h"
#include "shell/platform.h"
#include "shell/remote_ini.h"

namespace dz {

inline constexpr const char* kApplicationTitle = "DIRavov Dadezu נוכחות";
inline constexpr const char* kMainWindowCaption = "DI ded";
inline constexpr const char* kAlreadyRunningText = " תוכנת שעון נוכחות כבר טעונה בזיכרון ! ";
inline constexpr const char* kDataDirAccessText = "שגיאה בגישה לספרית נתונים";
inline constexpr const char* kOldLogName = "zv_log.log";

// Number, date and currency formats of the whole program.
struct FormatSettings {
  const char* currencyString = "₪";
  const char* currencyFormat = "₪ 1.00";          // symbol, blank, amount
  const char* negativeCurrencyFormat = "₪-1.00";  // symbol, minus, amount
  int currencyDecimals = 2;
  char dateSeparator = '/';
  char timeSeparator = ':';
  const char* shortDateFormat = "dd/mm/yy";
  const char* longDateFormat = "dd/mm/yyyy";
  const char* timeFormat = "hh:nn";
  char thousandsSeparator = ',';
  char decimalSeparator = '.';
  int twoDigitYearWindow = 0;  // a two-digit year belongs to the current century
};
const FormatSettings& ApplyFormatSettings();

// A "zv_log.log" left in the working directory is erased; errors are ignored.
void EraseOldLog(const std::filesystem::path& workingDir);

// A new run: nothing chosen, no data directory, the names of this user and
// computer, worker 1, an empty transaction index.
void InitSessionState(Session& session, LocalConfig& config, Platform& platform);

// 0 or more than 200 becomes 1.
void ClampCurrentWorker(Session& session);

// "error accessing the data directory", two line breaks and the first 40
// characters of the path.
std::string DataDirAccessText(std::string_view dataDir);

// Reads remote.ini (asking for the directory when needed), checks the
// directory and loads the settings files from it. Shows the message of a
// failing step; on any failure DataDir is left empty and the result is false.
bool LoadDataFiles(Session& session, LocalConfig& config, Dialogs& dialogs, const DirChooser& chooser);

// The month the report screen opens on and its period: the given month and
// year (year modulo 100) when both are non-zero, else the month of the
// current period start. Sets ChosenMonth, ChosenYear and the period.
void SelectViewMonth(Session& session, int month, int year);

// Whether today's date lies within the period, both ends included.
bool TodayInPeriod(const Session& session);

}  // namespace dz
