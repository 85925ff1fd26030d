// remote.ini, next to the program: where the shared data directory is, and
// the card number of the last successful login per computer and user.
// The file is read whole and written back whole, so other sections and keys
// stay as they were.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "session/dialogs.h"

namespace dz {

// What this workstation remembers locally, and who is asking.
struct LocalConfig {
  std::filesystem::path iniPath;  // remote.ini next to the executable
  std::string ComputerName;
  std::string UserName;
  std::string DataDir;            // empty: do not run
  int LastLoginNumber = 0;        // card number; 0 when none
};

inline constexpr const char* kRemoteIniName = "remote.ini";
inline constexpr const char* kDataDirMissingText =
    "ספרית נתונים לא מוגדרת\r\nאו לא נכונה\r\nהמשיכו לבחירת ספרית נתונים";

std::filesystem::path RemoteIniPath(const std::filesystem::path& executableDir);

// The "Login" key: computer name and user name, each trimmed, joined by "_".
std::string LoginKey(std::string_view computerName, std::string_view userName);

// A directory holding both zv_log.ini and zv_log2.INI (names matched without
// regard to case). `path` is a stored path (backslashes allowed).
bool IsDataDir(std::string_view path);

// Shows the directory chooser with `initialPath`; returns the chosen
// directory or an empty text.
using DirChooser = std::function<std::string(const std::string& initialPath)>;

// Says the data directory is missing, runs the chooser and keeps its result
// in DataDir; true when a directory was chosen.
bool AskDataDir(LocalConfig& config, Dialogs& dialogs, const DirChooser& chooser);

// Fills DataDir and LastLoginNumber. Without remote.ini the user is asked for
// the directory, the file is written and the result is false (this start
// ends; the next one finds the file). With an empty directory entry the user
// is asked and the start goes on. False also when the file cannot be read.
bool ReadRemoteIni(LocalConfig& config, Dialogs& dialogs, const DirChooser& chooser);

// Writes the "Login" key and, with `withDir`, the "DIR"/"DATADIR" key; keeps
// everything else in the file. False when the file could not be read back or
// written (it is then left as it was); the caller tells the user with
// RemoteIniNotWrittenText.
[[nodiscard]] bool WriteRemoteIni(const LocalConfig& config, bool withDir);

// The text forms of the two: the values of remote.ini text (false when it
// is not INI text), and the text after the workstation's write.
bool ParseRemoteIniText(std::string_view text, LocalConfig& config);
bool UpdateRemoteIniText(std::string_view text, const LocalConfig& config, bool withDir, std::string& out);

// The message for a remote.ini that could not be written.
std::string RemoteIniNotWrittenText(const LocalConfig& config);

}  // namespace dz
