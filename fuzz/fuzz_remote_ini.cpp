// remote.ini as any text. Invariant: what is read (the data directory and
// the last login) is read again the same from the text the workstation
// writes back, and every other section and key stays as it was.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "shell/remote_ini.h"

using namespace dz;

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

// Every key of the file but the two the workstation writes.
Entries OtherEntries(const std::string& text, const std::string& loginKey) {
  CSimpleIniA ini;
  ini.SetUnicode(false);
  Entries out;
  if (ini.LoadData(text) < 0) return out;
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  for (const auto& sec : sections) {
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(sec.pItem, keys);
    for (const auto& key : keys) {
      std::string s = sec.pItem, k = key.pItem;
      // Names are matched without regard to case, as the INI reader does.
      if (Lower(s) == "dir" && Lower(k) == "datadir") continue;
      if (Lower(s) == "login" && Lower(k) == Lower(loginKey)) continue;
      const char* v = ini.GetValue(sec.pItem, key.pItem, "");
      out[{s, k}] = v ? v : "";
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // SimpleIni reads a section header without its "]" (or with a CR that
  // does not end the line) across lines, and writes such a name back in a
  // form it reads differently. No program writes such files; they are left
  // out.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return 0;
  LocalConfig config;
  config.ComputerName = "PC";
  config.UserName = "user";
  const std::string key = LoginKey(config.ComputerName, config.UserName);
  const Entries others = OtherEntries(text, key);
  for (const auto& [name, value] : others) {
    (void)value;
    if (name.first.find_first_of("\r\n") != std::string::npos || name.second.find_first_of("\r\n") != std::string::npos)
      return 0;
    // A name that starts with a byte-order mark is written first in the
    // file, where the reader takes the mark for the file's own.
    if (name.first.rfind("\xEF\xBB\xBF", 0) == 0 || name.second.rfind("\xEF\xBB\xBF", 0) == 0) return 0;
  }
  if (!ParseRemoteIniText(text, config)) return 0;
  std::string written;
  DZ_FUZZ_CHECK(UpdateRemoteIniText(text, config, true, written), "");

  LocalConfig again = config;
  again.DataDir.clear();
  again.LastLoginNumber = -1;
  DZ_FUZZ_CHECK(ParseRemoteIniText(written, again), "");
  DZ_FUZZ_CHECK(again.DataDir == config.DataDir, config.DataDir + " | " + again.DataDir);
  DZ_FUZZ_CHECK(again.LastLoginNumber == config.LastLoginNumber, std::to_string(config.LastLoginNumber));
  DZ_FUZZ_CHECK(others == OtherEntries(written, key), "other keys changed");
  return 0;
}
