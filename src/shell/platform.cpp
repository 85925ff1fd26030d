/*
 * Picks keyboard layouts by their language names and reads the user and computer names through the
 * Platform interface, with SystemPlatform handing out one static instance. The Windows class keeps
 * the system's layout handles and calls its name functions; the other class has no layouts and
 * reads the POSIX user and host names. The keyboard choosers use only the interface: FindLayout
 * walks the layouts in order, activating each before reading its name, and stops at the first
 * match.
 */
#include "shell/platform.h"

#include <algorithm>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace dz {

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Clamped to 0..16 so no index reaches past the fixed array of handles.
int CappedCount(Platform& p) { return std::clamp(p.LayoutCount(), 0, kMaxLayouts); }

// Activates each layout in turn (as the test of its name requires) and
// returns the first whose name satisfies `match`, or -1.
template <typename Match>
int FindLayout(Platform& p, Match match) {
  int n = CappedCount(p);
  for (int i = 0; i < n; ++i) {
    // Each tested layout stays active; when nothing matches, the last one tested remains active.
    p.ActivateLayout(i);
    if (match(p.LayoutLanguageName(i))) return i;
  }
  return -1;
}

#ifdef _WIN32

class WindowsPlatform : public Platform {
 public:
  // Fills the handle list at construction so the index calls have a count to check against before
  // any search.
  WindowsPlatform() { LayoutCount(); }
  // Asked again each time: a layout the user adds while the program runs counts.
  int LayoutCount() override {
    // Handles and count are refreshed together; every index later passed in is checked against
    // this count.
    count_ = GetKeyboardLayoutList(kMaxLayouts, layouts_);
    return count_ < 0 ? 0 : count_;
  }
  void ActivateLayout(int index) override {
    if (index >= 0 && index < count_) ActivateKeyboardLayout(layouts_[index], KLF_ACTIVATE);
  }
  std::string LayoutLanguageName(int index) override {
    if (index < 0 || index >= count_) return {};
    // Room for 100 characters and a terminating null; the returned length is capped at 100.
    wchar_t name[101] = {};
    DWORD n = VerLanguageNameW(LOWORD(reinterpret_cast<UINT_PTR>(layouts_[index])), name, 100);
    return Utf8(std::wstring(name, std::min<DWORD>(n, 100)));
  }
  void ActivateDefaultLayout() override {
    HKL def = nullptr;
    if (SystemParametersInfoW(SPI_GETDEFAULTINPUTLANG, 0, &def, 0) && def) ActivateKeyboardLayout(def, KLF_ACTIVATE);
  }
  std::string UserName() override {
    wchar_t buf[256] = {};
    DWORD len = 255;
    if (!GetUserNameW(buf, &len) || len == 0) return {};
    return Utf8(std::wstring(buf, len - 1));  // the reported length counts the terminating null
  }
  std::string ComputerName() override {
    wchar_t buf[16] = {};
    DWORD len = 16;
    // On success len holds the name's length without the terminating null.
    if (!GetComputerNameW(buf, &len)) return {};
    return Utf8(std::wstring(buf, len));
  }

 private:
  static std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    // The first call measures the UTF-8 size and the second converts; a failed measure gives an
    // empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
  }
  HKL layouts_[kMaxLayouts] = {};
  int count_ = 0;
};

#else

class PosixPlatform : public Platform {
 public:
  int LayoutCount() override { return 0; }
  void ActivateLayout(int) override {}
  std::string LayoutLanguageName(int) override { return {}; }
  void ActivateDefaultLayout() override {}
  std::string UserName() override {
    // Buffer for the strings getpwuid_r fills in; when the password entry cannot be read the login
    // name is tried, and either is cut to 254 bytes.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
      return std::string(result->pw_name).substr(0, 254);
    if (const char* login = getlogin()) return std::string(login).substr(0, 254);
    return {};
  }
  std::string ComputerName() override {
    char host[256] = {};
    // One byte is held back so the name stays null-terminated even when gethostname cuts it.
    if (gethostname(host, sizeof host - 1) != 0) return {};
    std::string name(host);
    // The network name, without a domain, at most 15 characters.
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    if (name.size() > 15) name.resize(15);
    return name;
  }
};

#endif

}  // namespace

Platform& SystemPlatform() {
#ifdef _WIN32
  static WindowsPlatform platform;
#else
  static PosixPlatform platform;
#endif
  return platform;
}

void SelectHebrewKeyboard(Platform& platform) {
  int found = FindLayout(platform, [](const std::string& name) {
    return Contains(name, "Hebrew") || (Contains(name, "עברית") && Contains(name, "הברית"));
  });
  if (found < 0)
    found = FindLayout(platform, [](const std::string& name) { return Contains(name, "Hebrew") || Contains(name, "עברית"); });
  // With no Hebrew layout, the default layout is activated, which also undoes the last activation
  // left by the search.
  if (found < 0)
    platform.ActivateDefaultLayout();
  else
    platform.ActivateLayout(found);
}

void SelectEnglishKeyboard(Platform& platform) {
  int found = FindLayout(platform, [](const std::string& name) { return Contains(name, "English") || Contains(name, "אנגלית"); });
  if (found >= 0) platform.ActivateLayout(found);
}

void RestoreDefaultKeyboard(Platform& platform) { platform.ActivateDefaultLayout(); }

}  // namespace dz
