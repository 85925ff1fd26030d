/*
 * Reads and writes remote.ini, which names the data directory and keeps the last login number per
 * computer and user. Parsing and rewriting work on the file's text through SimpleIni, so they need
 * no file; ReadRemoteIni and WriteRemoteIni add the file access. When no directory is named, the
 * user is told, asked to choose one and the choice is written back, with a message if it cannot be
 * saved. A directory counts as a data directory only when both settings files are in it.
 */
#include "shell/remote_ini.h"

// Plain byte strings: no wide-character variant and no code conversion. The
// template code is compiled here (the packaged header keeps it behind
// SI_IMPLEMENTATION), so nothing else needs linking.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "store/cp1255.h"
#include "store/settings.h"
#include "store/values.h"

namespace dz {

namespace {

constexpr const char* kDirSection = "DIR";
constexpr const char* kDataDirKey = "DATADIR";
constexpr const char* kLoginSection = "Login";

// Values are written in UTF-8; a file carried over from a Windows
// workstation holds the Windows code page, which is read as Windows-1255.
std::string DecodeValue(const char* raw) {
  // A missing value reads as empty.
  if (!raw) return {};
  std::string_view v(raw);
  // Text with the shape of UTF-8 is kept as it is; anything else is converted from the stored code
  // page.
  return IsUtf8(v, Utf8Rule::kShape) ? std::string(v) : FromStored(v);
}

// Surrounding blanks and one leading '+' are allowed; empty text, trailing characters or a number
// out of int range read as 0. E.g. " +42 " gives 42, "42x" gives 0.
int ParseLoginNumber(const std::string& text) {
  std::string t = Trim(text);
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  int value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return 0;
  return value;
}

// The computer and user names, each trimmed, joined by '_': computer A and user B give A_B.
std::string KeyOf(const LocalConfig& config) { return LoginKey(config.ComputerName, config.UserName); }

// The whole file; false when it is not a readable file.
bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::error_code ec;
  // A directory or a missing path fails here rather than at opening.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only a hard stream error fails; reaching the end of the file is expected.
  return !in.bad();
}

bool LoadIniText(std::string_view text, CSimpleIniA& ini) {
  ini.SetUnicode(false);
  // LoadData reports failure with a negative error code.
  return ini.LoadData(text.data(), text.size()) >= 0;
}

}  // namespace

std::filesystem::path RemoteIniPath(const std::filesystem::path& executableDir) {
  return executableDir / kRemoteIniName;
}

std::string LoginKey(std::string_view computerName, std::string_view userName) {
  return Trim(computerName) + "_" + Trim(userName);
}

bool IsDataDir(std::string_view path) {
  std::string trimmed = Trim(path);
  if (trimmed.empty()) return false;
  return MissingSettingsFiles(trimmed).empty();
}

std::vector<std::string> MissingSettingsFiles(std::string_view path) {
  std::vector<std::string> missing;
  std::string trimmed = Trim(path);
  std::error_code ec;
  // An empty path is never a directory; any other is turned from its stored form into a local
  // path.
  std::filesystem::path dir = trimmed.empty() ? std::filesystem::path() : StoredPathToLocal(trimmed);
  const bool isDir = !trimmed.empty() && std::filesystem::is_directory(dir, ec);
  for (const char* name : {"zv_log.INI", "zv_log2.INI"}) {
    // Names are found regardless of case; when the directory is missing, both files are reported.
    if (!isDir || !std::filesystem::is_regular_file(FindFileNoCase(dir, name), ec)) missing.push_back(name);
  }
  return missing;
}

std::string MissingSettingsText(const std::vector<std::string>& missing) {
  if (missing.empty()) return {};
  if (missing.size() == 1) return "לא ניתן לבחור ספריה זו: חסר בה הקובץ " + missing[0];
  std::string names;
  // Several names are joined by ", " into one text; one name has a text of its own.
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
  return "לא ניתן לבחור ספריה זו: חסרים בה הקבצים " + names;
}

bool AskDataDir(LocalConfig& config, Dialogs& dialogs, const DirChooser& chooser) {
  dialogs.ShowOk(kDataDirMissingText);
  // The chooser opens at C:\; without a chooser, or on an empty answer, DataDir stays empty and
  // the answer is false.
  config.DataDir = chooser ? chooser("C:\\") : std::string();
  return !config.DataDir.empty();
}

bool ReadRemoteIni(LocalConfig& config, Dialogs& dialogs, const DirChooser& chooser) {
  if (config.iniPath.empty()) return false;
  std::error_code ec;
  // An existing file that cannot be read or parsed fails without asking; one that parses but names
  // no directory asks for one and counts as read even when the choice cannot be saved, the user
  // being told.
  if (std::filesystem::exists(config.iniPath, ec)) {
    std::string text;
    if (!ReadText(config.iniPath, text) || !ParseRemoteIniText(text, config)) return false;
    if (config.DataDir.empty() && AskDataDir(config, dialogs, chooser) && !WriteRemoteIni(config, true))
      dialogs.ShowOk(RemoteIniNotWrittenText(config));
    return true;
  }
  // With no file the user is still asked and the answer written to a new file, yet the result is
  // false.
  if (AskDataDir(config, dialogs, chooser) && !WriteRemoteIni(config, true))
    dialogs.ShowOk(RemoteIniNotWrittenText(config));
  return false;
}

bool ParseRemoteIniText(std::string_view text, LocalConfig& config) {
  CSimpleIniA ini;
  if (!LoadIniText(text, ini)) return false;
  config.DataDir = Trim(DecodeValue(ini.GetValue(kDirSection, kDataDirKey, "")));
  config.LastLoginNumber = ParseLoginNumber(DecodeValue(ini.GetValue(kLoginSection, KeyOf(config).c_str(), "0")));
  return true;
}

// The old text is loaded first so other sections and keys survive; the directory key is replaced
// only with withDir, the login key always.
bool UpdateRemoteIniText(std::string_view text, const LocalConfig& config, bool withDir, std::string& out) {
  CSimpleIniA ini;
  if (!LoadIniText(text, ini)) return false;
  if (withDir) ini.SetValue(kDirSection, kDataDirKey, config.DataDir.c_str());
  ini.SetValue(kLoginSection, KeyOf(config).c_str(), std::to_string(config.LastLoginNumber).c_str());
  out.clear();
  return ini.Save(out) >= 0;
}

bool WriteRemoteIni(const LocalConfig& config, bool withDir) {
  try {
    std::error_code ec;
    std::string old;
    // A file that exists but cannot be read fails rather than being replaced by the new keys
    // alone; a missing file starts from empty text.
    if (std::filesystem::exists(config.iniPath, ec) && !ReadText(config.iniPath, old)) return false;
    std::string text;
    if (!UpdateRemoteIniText(old, config, withDir, text)) return false;
    // Written beside the file and moved over it, so an interrupted write
    // never leaves a cut-off remote.ini.
    std::filesystem::path tmp = config.iniPath;
    tmp += ".new";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      if (!out) return false;
      out.write(text.data(), std::streamsize(text.size()));
      out.close();
      // close flushes; when that fails the temporary file is removed and remote.ini is left as it
      // was.
      if (!out) {
        std::filesystem::remove(tmp, ec);
        return false;
      }
    }
    std::filesystem::rename(tmp, config.iniPath, ec);
    // A failed rename removes the temporary file; the old remote.ini remains.
    if (ec) {
      std::filesystem::remove(tmp, ec);
      return false;
    }
    return true;
  } catch (...) {
    // The values stay in memory; the caller tells the user.
    return false;
  }
}

std::string RemoteIniNotWrittenText(const LocalConfig& config) {
  return "לא ניתן לשמור את הקובץ\r\n" + LocalPathText(config.iniPath);
}

}  // namespace dz
