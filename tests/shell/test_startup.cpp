// The start of a run: keyboard layouts, the data directory and the settings
// load, and the month the report screen opens on.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#endif

#include <algorithm>
#include <fstream>

#include "shell/startup.h"
#include "support/fixture_builder.h"
#include "support/recording_dialogs.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- keyboard

class FakePlatform : public Platform {
 public:
  // Layout names are fixed at construction, and LayoutCount and LayoutLanguageName answer from
  // them. Every activation is recorded here instead of reaching the system.
  explicit FakePlatform(std::vector<std::string> names) : names_(std::move(names)) {}
  int LayoutCount() override { return int(names_.size()); }
  void ActivateLayout(int index) override { activated.push_back(index); }
  // at() throws for an index outside the list, so a selector that asks past LayoutCount fails the
  // test instead of reading a name that is not there.
  std::string LayoutLanguageName(int index) override { return names_.at(size_t(index)); }
  void ActivateDefaultLayout() override { activated.push_back(-1); }
  std::string UserName() override { return "anna"; }
  std::string ComputerName() override { return "PC1"; }
  // The layout active at the end (-1 the default).
  int Active() const { return activated.empty() ? -99 : activated.back(); }
  // Every activation in call order: a layout index, or -1 for ActivateDefaultLayout. Active reads
  // only the last entry, and -99 there means nothing was activated.
  std::vector<int> activated;

 private:
  std::vector<std::string> names_;
};

// One table row: the layout names the fake reports and the activation each selection is expected
// to leave last.
struct LayoutCase {
  const char* what;
  std::vector<std::string> names;
  int hebrew;   // layout active after SelectHebrewKeyboard (-1 the default)
  int english;  // after SelectEnglishKeyboard (-99: none tested)
};

// With English (United States) and Hebrew, the Hebrew selection ends on index 1 and the English
// one on 0. With Russian and Hebrew there is no English layout, so the English selection is left
// on index 1, the last one tried. An empty list gives the default for Hebrew and no activation at
// all for English.
TEST(Keyboard, LayoutChoice) {
  const LayoutCase cases[] = {
      {"no layouts (other systems)", {}, -1, -99},
      {"English and Hebrew", {"English (United States)", "Hebrew"}, 1, 0},
      {"Hebrew in Hebrew, both words first", {"עברית", "עברית (ארצות הברית)", "אנגלית"}, 1, 2},
      {"Hebrew in Hebrew alone", {"Arabic", "עברית"}, 1, 1},
      {"no Hebrew: the default", {"English", "Russian"}, -1, 0},
      {"no English: the last tested stays", {"Russian", "Hebrew"}, 1, 1},
  };
  for (const auto& c : cases) {
    // A new fake for each selection, so the Hebrew run's activations never show in the English
    // check.
    FakePlatform p(c.names);
    SelectHebrewKeyboard(p);
    EXPECT_EQ(p.Active(), c.hebrew) << c.what;
    FakePlatform e(c.names);
    SelectEnglishKeyboard(e);
    EXPECT_EQ(e.Active(), c.english) << c.what;
  }
  // Restoring activates the default (-1) even when a Hebrew layout is listed.
  FakePlatform p({"Hebrew"});
  RestoreDefaultKeyboard(p);
  EXPECT_EQ(p.Active(), -1);
}

TEST(Keyboard, AtMostSixteenLayoutsAreLookedAt) {
  // Twenty layouts with Hebrew only at index 18, past the sixteen that are looked at, so the
  // selection falls back to the default.
  std::vector<std::string> names(20, "Russian");
  names[18] = "Hebrew";
  FakePlatform p(names);
  SelectHebrewKeyboard(p);
  EXPECT_EQ(p.Active(), -1);
}

TEST(Keyboard, TheSystemLayerAnswers) {
  // This runs against the real platform layer, so only ranges are checked: a non-negative layout
  // count and a computer name of at most 15 characters.
  Platform& p = SystemPlatform();
  EXPECT_GE(p.LayoutCount(), 0);
  EXPECT_LE(p.ComputerName().size(), 15u);
  SelectHebrewKeyboard(p);  // nothing to select here, and no failure
}

#ifdef _WIN32
TEST(Keyboard, WindowsLayoutsAreChosenByTheirLanguageName) {
  // Hebrew and English (United States) added to the layouts of this desktop
  // where the system lets a program do so (Wine without a display keeps its
  // one layout).
  LoadKeyboardLayoutW(L"0000040D", 0);
  LoadKeyboardLayoutW(L"00000409", 0);
  Platform& p = SystemPlatform();
  const int count = p.LayoutCount();
  ASSERT_GE(count, 1);
  // The system's own list, which must match the platform layer's count so that listed[i] is the
  // layout it names at index i.
  HKL listed[kMaxLayouts] = {};
  ASSERT_EQ(GetKeyboardLayoutList(kMaxLayouts, listed), count);
  // The primary language of a layout handle, taken from the low word of the handle.
  auto language = [](HKL layout) { return PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(layout))); };
  bool hasEnglish = false, hasHebrew = false;
  for (int i = 0; i < count; ++i) {
    const std::string name = p.LayoutLanguageName(i);
    EXPECT_FALSE(name.empty()) << i;
    if (language(listed[i]) == LANG_ENGLISH) {
      hasEnglish = true;
      EXPECT_NE(name.find("English"), std::string::npos) << name;
    }
    if (language(listed[i]) == LANG_HEBREW) {
      hasHebrew = true;
      EXPECT_NE(name.find("Hebrew"), std::string::npos) << name;
    }
  }
  ASSERT_TRUE(hasEnglish);
  SelectEnglishKeyboard(p);
  // GetKeyboardLayout(0) is the calling thread's active layout, so this checks what the selection
  // really switched to.
  EXPECT_EQ(language(GetKeyboardLayout(0)), LANG_ENGLISH);
  SelectHebrewKeyboard(p);  // the default layout when there is no Hebrew one
  if (hasHebrew) {
    EXPECT_EQ(language(GetKeyboardLayout(0)), LANG_HEBREW);
  }
  RestoreDefaultKeyboard(p);
  EXPECT_EQ(p.LayoutCount(), count);  // the list is not reordered
}

TEST(Platform, WindowsNamesOfTheUserAndTheComputer) {
  wchar_t user[256] = {};
  DWORD length = 256;
  ASSERT_TRUE(GetUserNameW(user, &length));
  Platform& p = SystemPlatform();
  EXPECT_FALSE(p.UserName().empty());
  EXPECT_EQ(p.UserName().size(), std::wcslen(user));  // an ASCII name here; no terminating null counted
  EXPECT_FALSE(p.ComputerName().empty());
  EXPECT_LE(p.ComputerName().size(), 15u);
}
#endif

// ---------------------------------------------------------------- loading

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each fixture gets its own program directory, and the ini path is derived from it. The names
    // match the PC1_anna key that PointAt writes, so the login entry is found.
    exeDir = fx.Dir() / "program";
    fs::create_directories(exeDir);
    config.iniPath = RemoteIniPath(exeDir);
    config.ComputerName = "PC1";
    config.UserName = "anna";
    fx.Worker(1).Name("דוד").Card1("7").Active().Password("1");
  }
  void PointAt(const std::string& dir) {
    // Overwrites the ini with a data directory and a login entry of 7 for this computer and user,
    // which the load turns into LastLoginNumber.
    std::ofstream(config.iniPath) << "[DIR]\nDATADIR=" << dir << "\n[Login]\nPC1_anna=7\n";
  }
  DirChooser NoChooser() {
    // Stands for a user who chooses nothing: each call is counted, and the empty result means no
    // directory.
    return [this](const std::string&) {
      ++chooserCalls;
      return std::string();
    };
  }

  test::FixtureBuilder fx;
  fs::path exeDir;
  LocalConfig config;
  Session session;
  RecordingDialogs dialogs;
  int chooserCalls = 0;
};

TEST_F(StartupTest, LoadsTheSettingsOfTheRememberedDirectory) {
  fx.WriteSettings();
  PointAt(fx.Dir().string());
  EXPECT_TRUE(LoadDataFiles(session, config, dialogs, NoChooser()));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(session.DataDir, fx.Dir().string());
  EXPECT_EQ(config.LastLoginNumber, 7);
  EXPECT_EQ(session.settings.Worker(1).Name(), "דוד");
}

TEST_F(StartupTest, MissingDirectorySaysSoWithTheStartOfItsPath) {
  // 9 + 60 = 69 characters in all, so the message must show only the first 40.
  std::string missing = "/no/such/" + std::string(60, 'x');
  PointAt(missing);
  EXPECT_FALSE(LoadDataFiles(session, config, dialogs, NoChooser()));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.LastText(), "שגיאה בגישה לספרית נתונים\r\n\r\n" + missing.substr(0, 40));
  // A failed access clears the directory in both the config and the session, so nothing of the bad
  // path is kept.
  EXPECT_TRUE(config.DataDir.empty());
  EXPECT_TRUE(session.DataDir.empty());
}

TEST_F(StartupTest, NoChoiceForAnEmptyEntryEndsWithTheAccessMessage) {
  PointAt("");
  // An empty entry makes the load ask the chooser once. Its empty answer leads to the
  // missing-directory text, then to the access text with nothing after the blank line.
  EXPECT_FALSE(LoadDataFiles(session, config, dialogs, NoChooser()));
  EXPECT_EQ(chooserCalls, 1);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{kDataDirMissingText, "שגיאה בגישה לספרית נתונים\r\n\r\n"}));
}

TEST_F(StartupTest, FirstStartEndsAfterTheChoice) {
  // No ini is written here, so the load must ask the chooser. The chosen directory is saved, yet
  // the call returns false and leaves the session without one.
  fx.WriteSettings();
  std::string chosen = fx.Dir().string();
  EXPECT_FALSE(LoadDataFiles(session, config, dialogs, [&](const std::string&) { return chosen; }));
  EXPECT_TRUE(session.DataDir.empty());
  EXPECT_TRUE(fs::exists(config.iniPath));
  // The second start goes through.
  LocalConfig again = config;
  // The copied config keeps the ini path, and a new recorder shows that the second start raises no
  // dialog.
  RecordingDialogs quiet;
  EXPECT_TRUE(LoadDataFiles(session, again, quiet, NoChooser()));
  EXPECT_TRUE(quiet.shown.empty());
  EXPECT_EQ(session.DataDir, chosen);
}

TEST_F(StartupTest, AFailingSettingsLoadShowsTheLoadersMessage) {
  // The main file size set here makes the settings loader fail. Its own message is shown alone,
  // and neither directory is kept.
  fx.MainFileSize(101999);
  fx.WriteSettings();
  PointAt(fx.Dir().string());
  EXPECT_FALSE(LoadDataFiles(session, config, dialogs, NoChooser()));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"קובץ אתחול ישן. נפתח אחד חדש"});
  EXPECT_TRUE(session.DataDir.empty());
  EXPECT_TRUE(config.DataDir.empty());
}

TEST(StartupText, AccessMessageCutsWholeCharacters) {
  std::string hebrew;
  // Each letter is two bytes in UTF-8. The path is cut at 40 characters (80 bytes), so no letter
  // is split.
  for (int i = 0; i < 45; ++i) hebrew += "א";
  std::string text = DataDirAccessText(hebrew);
  std::string expected = "שגיאה בגישה לספרית נתונים\r\n\r\n";
  for (int i = 0; i < 40; ++i) expected += "א";
  EXPECT_EQ(text, expected);
}

TEST(Startup, SessionStateOfANewRun) {
  Session s;
  s.CurrentWorker = 0;
  s.DataDir = "x";
  s.ExitRequested = true;
  LocalConfig c;
  c.DataDir = "y";
  c.LastLoginNumber = 9;
  FakePlatform p({});
  InitSessionState(s, c, p);
  EXPECT_EQ(s.CurrentWorker, 1);
  EXPECT_TRUE(s.DataDir.empty());
  EXPECT_FALSE(s.ExitRequested);
  EXPECT_TRUE(c.DataDir.empty());
  EXPECT_EQ(c.LastLoginNumber, 0);
  EXPECT_EQ(c.UserName, "anna");
  EXPECT_EQ(c.ComputerName, "PC1");
  // 0, -2 and 201 become 1, while 200 and 5 stay, so the kept range is 1 to 200.
  for (auto [in, out] : std::vector<std::pair<int, int>>{{0, 1}, {-2, 1}, {201, 1}, {200, 200}, {5, 5}}) {
    s.CurrentWorker = in;
    ClampCurrentWorker(s);
    EXPECT_EQ(s.CurrentWorker, out) << in;
  }
}

TEST(Startup, OldLogIsErased) {
  test::FixtureBuilder fx;
  fx.WriteFile("ZV_LOG.LOG", "old");
  EraseOldLog(fx.Dir());
  EXPECT_FALSE(fs::exists(fx.Dir() / "ZV_LOG.LOG"));
  EraseOldLog(fx.Dir() / "missing");  // nothing there, no failure
}

// ---------------------------------------------------------------- view month

struct ViewCase {
  const char* what;
  int startDay;
  // True when a period is named by the month it ends in. With start day 21 and month 1 of 14 this
  // gives 21/12/13 to 20/01/14.
  bool byEnd;
  int month, year;
  std::string periodStart;  // the current period (for 0, 0)
  int chosenMonth, chosenYear;
  const char* start;
  const char* end;
};

// Month and year 0 take the month of the period already in the session. With start day 31 and a
// current period from 01/03/13, the end comes out as 30/03/13.
TEST(ViewMonth, GivenMonthOrTheCurrentPeriod) {
  const ViewCase cases[] = {
      {"four-digit year keeps two digits", 1, false, 3, 2014, "", 3, 14, "01/03/14", "31/03/14"},
      {"two-digit year", 1, false, 2, 13, "", 2, 13, "01/02/13", "28/02/13"},
      {"named by its end", 21, true, 1, 14, "", 1, 14, "21/12/13", "20/01/14"},
      {"start day 21", 21, false, 3, 13, "", 3, 13, "21/03/13", "20/04/13"},
      {"current period", 1, false, 0, 0, "01/05/13", 5, 13, "01/05/13", "31/05/13"},
      {"current period, start day 21", 21, true, 0, 0, "21/02/13", 2, 13, "21/02/13", "20/03/13"},
      {"current period moved past a short month", 31, false, 0, 0, "01/03/13", 3, 13, "01/03/13", "30/03/13"},
  };
  for (const auto& c : cases) {
    test::FixtureBuilder fx;
    fx.MonthStartDay(c.startDay);
    fx.Set().NameByEnd(c.byEnd);
    Session s;
    ASSERT_TRUE(fx.Load(s.settings).ok);
    s.period.start = c.periodStart;
    SelectViewMonth(s, c.month, c.year);
    EXPECT_EQ(s.ChosenMonth, c.chosenMonth) << c.what;
    EXPECT_EQ(s.ChosenYear, c.chosenYear) << c.what;
    EXPECT_EQ(s.period.start, c.start) << c.what;
    EXPECT_EQ(s.period.end, c.end) << c.what;
  }
}

TEST(ViewMonth, TodayWithinThePeriodBothEndsIncluded) {
  Session s;
  // The session reads today from this clock, and Set moves it between checks without a new
  // session.
  FixedClock clock({2013, 3, 1});
  s.clock = &clock;
  s.period = {"01/03/13", "31/03/13"};
  EXPECT_TRUE(TodayInPeriod(s));
  clock.Set({2013, 3, 31});
  EXPECT_TRUE(TodayInPeriod(s));
  clock.Set({2013, 4, 1});
  EXPECT_FALSE(TodayInPeriod(s));
  clock.Set({2013, 2, 28});
  EXPECT_FALSE(TodayInPeriod(s));
  // An end past its month's last day counts as that last day.
  s.period = {"21/01/13", "30/02/13"};
  clock.Set({2013, 2, 28});
  EXPECT_TRUE(TodayInPeriod(s));
}

}  // namespace
}  // namespace dz
