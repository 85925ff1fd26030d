/*
 * Exercises the settings loader through fixture directories built by FixtureBuilder. Each test
 * shapes worker, agreement, project or program-wide fields, writes zv_log.INI and its two
 * secondary files, loads them into a heap-allocated Settings, and checks what the load accepted,
 * repaired and derived. The tests cover the size and version gate, missing, short and unreadable
 * files, case-insensitive file names and stored Windows paths. They also cover field repairs, the
 * card-to-worker and project-code maps, employment dates, agreement defaults and layouts, company
 * names, random files and the fixture's own record lines. Several tests reload into one Settings,
 * so they also check that a load replaces whatever an earlier load left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "store/cp1255.h"
#include "store/settings.h"
#include "store/settings_writer.h"
#include "store/time_rules.h"
#include "support/fixture_builder.h"

namespace dz {
namespace {

using test::FixtureBuilder;

// Messages the load is expected to give. kOldFile is for a main file shorter than the record.
// kWrongVersion is for any version text other than exactly 1.03. kOpenError starts the message for
// a missing zv_log.INI. kOpenError2 and kOpenError3 start the messages for an unreadable
// zv_log2.INI and zv_log3.INI. They are compared byte for byte, CRLF breaks included.
const std::string kOldFile = "קובץ אתחול ישן. נפתח אחד חדש";
const std::string kWrongVersion = "לא נכונה INI גירסת קובץ";
const std::string kOpenError = "שגיאה בפתיחת קובץ נתונים\r\nבדקו גישה לכונן רשת\r\n";
const std::string kOpenError2 = "שגיאה בפתיחת קובץ נתונים2\r\nבדקו גישה לכונן רשת\r\n";
const std::string kOpenError3 = "שגיאה בפתיחת קובץ  נתונים3\r\nבדקו גישה לכונן רשת\r\n";

// Settings are large; keep them off the stack.
std::unique_ptr<Settings> NewSettings() { return std::make_unique<Settings>(); }

// Reads the whole file as raw bytes; binary mode keeps CRLF pairs, so the length equals the size
// on disk. A file that cannot be opened yields an empty string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---------------------------------------------------------------- the load

TEST(SettingsLoad, SizeAndVersionDecideWhetherTheProgramMayRun) {
  // One row: the size the builder gives zv_log.INI, the version text it stores, and the outcome
  // and exact message the load must return.
  struct Case {
    const char* what;
    size_t size;
    std::string version;
    bool ok;
    std::string message;
  };
  // A file longer than zv::kSize still loads, while one byte short or empty fails as an old file.
  // The version is compared as text, so 1.030 and 1.3 fail even though they name the same number
  // as 1.03.
  const std::vector<Case> cases = {
      {"exact size", zv::kSize, "1.03", true, ""},
      {"one byte short", zv::kSize - 1, "1.03", false, kOldFile},
      {"empty file", 0, "1.03", false, kOldFile},
      {"a byte more than the record", zv::kSize + 1, "1.03", true, ""},
      {"version 1.02", zv::kSize, "1.02", false, kWrongVersion},
      {"version 1.030", zv::kSize, "1.030", false, kWrongVersion},
      {"version 1.3", zv::kSize, "1.3", false, kWrongVersion},
      {"empty version", zv::kSize, "", false, kWrongVersion},
  };
  // Each row builds its own fixture and Settings, so rows share no files or state.
  for (const Case& c : cases) {
    FixtureBuilder fx;
    fx.Version(c.version).MainFileSize(c.size);
    auto s = NewSettings();
    LoadResult r = fx.Load(*s);
    // The row label is streamed into the failure text so a failing row can be told apart from the
    // others.
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
  }
}

// A main file one byte short fails, and nothing typed into it may reach the Settings. Worker 1
// keeps the cleared status '0' and an empty name, and the data directory keeps its default
// C:\DIRAVOV.
TEST(SettingsLoad, ShortFileLeavesTheDefaults) {
  FixtureBuilder fx;
  fx.Worker(1).Active().Name("דן").Card1("5").Password("1");
  fx.MainFileSize(zv::kSize - 1);
  auto s = NewSettings();
  ASSERT_FALSE(fx.Load(*s).ok);
  EXPECT_EQ(s->Worker(1).Status(), '0');
  EXPECT_EQ(s->Worker(1).NameStored(), "");
  EXPECT_EQ(s->StoredDataDir(), "C:\\DIRAVOV");
}

// Loading from a directory that does not exist fails with kOpenError followed by the drive of the
// zv_log.INI path asked for. The prefix check comes first so that a mismatch prints the whole
// message.
TEST(SettingsLoad, MissingSettingsFileNamesItsDrive) {
  FixtureBuilder fx;
  auto s = NewSettings();
  LoadResult r = LoadSettingsFiles(*s, fx.Dir() / "nowhere");
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.message.rfind(kOpenError, 0), 0u) << r.message;
  // DriveOf gets the full path the loader would have opened, so the expected text follows however
  // this system spells the drive.
  EXPECT_EQ(r.message, kOpenError + DriveOf((fx.Dir() / "nowhere" / "zv_log.INI").string()));
}

// Copies the three written files into a subfolder whose Hebrew name is built from a u8string, so
// the name is UTF-8 whatever the execution charset. LocalPathText must render the name back as
// that UTF-8 text. Loading from the folder must succeed, and the error for a missing folder below
// it must name the path in UTF-8.
TEST(SettingsLoad, AHebrewFolderNameIsUtf8InMessagesAndTheStoredDirectory) {
  // On Windows such a name does not fit every local code page.
  FixtureBuilder fx;
  fx.WriteSettings();
  const std::filesystem::path hebrew = fx.Dir() / std::u8string(u8"נתונים");
  std::filesystem::create_directory(hebrew);
  for (const char* name : {"zv_log.INI", "zv_log2.INI", "zv_log3.INI"})
    std::filesystem::copy_file(fx.Dir() / name, hebrew / name);
  EXPECT_NE(LocalPathText(hebrew).find("נתונים"), std::string::npos);
  auto s = NewSettings();
  EXPECT_TRUE(LoadSettingsFiles(*s, hebrew).ok);
  LoadResult r = LoadSettingsFiles(*s, hebrew / "חסר");
  EXPECT_EQ(r.message, kOpenError + DriveOf(LocalPathText(hebrew / "חסר" / "zv_log.INI")));
}

TEST(SettingsLoad, UnreadableFiles) {
  // A settings file that exists but cannot be read fails without a message;
  // the secondary files fail with their own messages.
  struct Case {
    // Name of the settings file that the row replaces by a directory.
    const char* directoryNamed;
    std::string messagePrefix;
  };
  const std::vector<Case> cases = {
      {"zv_log.INI", ""},
      {"zv_log2.INI", kOpenError2},
      {"zv_log3.INI", kOpenError3},
  };
  // Replacing a file with a same-named directory keeps it visible to name lookup but makes reading
  // it fail.
  for (const Case& c : cases) {
    FixtureBuilder fx;
    fx.WriteSettings();
    std::filesystem::remove(fx.Dir() / c.directoryNamed);
    std::filesystem::create_directory(fx.Dir() / c.directoryNamed);
    auto s = NewSettings();
    LoadResult r = LoadSettingsFiles(*s, fx.Dir());
    EXPECT_FALSE(r.ok) << c.directoryNamed;
    // For zv_log.INI the message must be empty. For the other two only the fixed prefix is
    // checked, so whatever follows it is left open.
    if (c.messagePrefix.empty()) EXPECT_EQ(r.message, "") << c.directoryNamed;
    else EXPECT_EQ(r.message.rfind(c.messagePrefix, 0), 0u) << r.message;
  }
}

// Renames two written files to other casings. The load must still find both: the card map shows
// zv_log.INI was read, and agreement 12 shows zv_log2.INI was read, since agreements 11..30 live
// in that file.
TEST(SettingsLoad, FileNamesMatchWithoutRegardToCase) {
  FixtureBuilder fx;
  fx.Worker(4).Active().Name("x").Card1("44");
  fx.Agreement(12).U16('M', ag::kMonthlyHours, 150);
  fx.WriteSettings();
  std::filesystem::rename(fx.Dir() / "zv_log.INI", fx.Dir() / "ZV_LOG.ini");
  std::filesystem::rename(fx.Dir() / "zv_log2.INI", fx.Dir() / "zv_log2.ini");
  auto s = NewSettings();
  ASSERT_TRUE(LoadSettingsFiles(*s, fx.Dir()).ok);
  EXPECT_EQ(s->CardToWorker("44"), 4);
  EXPECT_EQ(s->AgreementOf(12).M.U16(ag::kMonthlyHours), 150);

  // The same file (on Windows the name may keep the asked spelling).
  std::error_code ec;
  // std::filesystem::equivalent compares the files themselves, because FindFileNoCase may return
  // the asked spelling on a case-insensitive file system; ec keeps the call from throwing.
  EXPECT_TRUE(std::filesystem::equivalent(FindFileNoCase(fx.Dir(), "zv_log.INI"), fx.Dir() / "ZV_LOG.ini", ec));
  // When no file matches, or the directory is missing, FindFileNoCase returns the directory joined
  // with the name as asked. The caller then gets a path that simply fails to open.
  EXPECT_EQ(FindFileNoCase(fx.Dir(), "absent.wrk"), fx.Dir() / "absent.wrk");
  EXPECT_EQ(FindFileNoCase(fx.Dir() / "no-such-dir", "x"), fx.Dir() / "no-such-dir" / "x");
}

TEST(SettingsLoad, SecondaryFilesAreOptional) {
  FixtureBuilder fx;
  fx.Set().Project(1, 5, true, "p");
  // Agreement 3 is stored in zv_log.INI and agreement 14 in zv_log2.INI, so dropping the secondary
  // file affects only the second.
  fx.Agreement(3).Byte('M', ag::kOvertimeMode, 0);
  fx.Agreement(14).Byte('M', ag::kOvertimeMode, 0);
  fx.OmitSecondary2().OmitSecondary3();
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  // Without zv_log2.INI agreements 11..30 and every special record are zeros.
  EXPECT_EQ(s->AgreementOf(3).M.U8(ag::kOvertimeMode), 0);
  // Agreement 3 keeps its stored overtime mode 0 beside the default 186 monthly hours, while
  // agreement 14, with no file behind it, reads 0 hours.
  EXPECT_EQ(s->AgreementOf(3).M.U16(ag::kMonthlyHours), 186);
  EXPECT_EQ(s->AgreementOf(14).M.U16(ag::kMonthlyHours), 0);
  EXPECT_EQ(s->AgreementOf(1).ReportProperties(1)[0], 0);
  EXPECT_EQ(s->WeekdayMaskRecord(1)[0], 255);
  // Without zv_log3.INI no project code maps to a record.
  for (int code = 0; code < 256; ++code) EXPECT_EQ(s->projectOfCode[size_t(code)], 0) << code;
  // Without zv_log3.INI no project is listed as active either.
  EXPECT_TRUE(s->activeProjects.empty());
}

TEST(SettingsLoad, ShortSecondaryFileKeepsTheDefaultsBeyondItsEnd) {
  FixtureBuilder fx;
  // Worker 200 is the last worker, so its fixed remark lies near the far end of zv_log2.INI.
  // Worker 1's remark is stored with padding spaces.
  fx.Worker(1).Active().FixedRemark("  הערה קבועה  ").Personal(pr::kRulesEnabled, 1);
  fx.Worker(200).FixedRemark("אחרון");
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  // FixedRemark trims the spaces around the stored text.
  EXPECT_EQ(s->FixedRemark(1), "הערה קבועה");
  EXPECT_EQ(s->FixedRemark(200), "אחרון");

  // Cuts zv_log2.INI to 100000 bytes and reloads into the same Settings. Remarks and the personal
  // record past that length must come back as defaults, not as what the previous load left in
  // place.
  fx.Secondary2FileSize(100000);
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->FixedRemark(1), "");
  EXPECT_EQ(s->FixedRemark(200), "");
  EXPECT_EQ(s->PersonalRecord(1)[0], 0);  // 141600 is beyond 100000 too
  EXPECT_EQ(s->WeekdayMaskRecord(1)[12], 255);

  // An empty zv_log2.INI and a 10-byte zv_log3.INI are both accepted.
  fx.Secondary2FileSize(0).Secondary3FileSize(10);
  EXPECT_TRUE(fx.Load(*s).ok);
}

// What a load leaves behind: the images and everything built from them.
struct LoadedState {
  // Every image and derived table is copied out, so each starting Settings can be compared after
  // its own load.
  LoadResult result;
  std::vector<uint8_t> main, secondary2, secondary3;
  std::vector<uint8_t> agreements;
  // cardMap is indexed by card number and projectOfCode by project code 0..255.
  std::array<int16_t, 10000> cardMap{};
  std::array<uint8_t, 256> projectOfCode{};
  std::vector<int> activeProjects;
  std::filesystem::path settingsDir;

  // Copies the images and tables. Each agreement's M, D, S and X records are flattened into one
  // byte run, so the whole agreement set compares with a single ==.
  LoadedState(const Settings& s, LoadResult r)
      : result(std::move(r)), main(s.main), secondary2(s.secondary2), secondary3(s.secondary3),
        cardMap(s.cardMap), projectOfCode(s.projectOfCode), activeProjects(s.activeProjects),
        settingsDir(s.settingsDir) {
    for (const Agreement& a : s.agreements)
      for (std::span<const uint8_t> r : {a.M.view(), a.D.view(), a.S.view(), a.X.view()})
        agreements.insert(agreements.end(), r.begin(), r.end());
  }
  // Compares part by part with the case label attached, so a failure names the part that diverged.
  // The large vectors go through EXPECT_TRUE(==) to keep their bytes out of the failure text.
  void ExpectSameAs(const LoadedState& o, const std::string& what) const {
    EXPECT_EQ(result.ok, o.result.ok) << what;
    EXPECT_EQ(result.message, o.result.message) << what;
    EXPECT_TRUE(main == o.main) << what;
    EXPECT_TRUE(secondary2 == o.secondary2) << what;
    EXPECT_TRUE(secondary3 == o.secondary3) << what;
    EXPECT_TRUE(agreements == o.agreements) << what;
    EXPECT_TRUE(cardMap == o.cardMap) << what;
    EXPECT_TRUE(projectOfCode == o.projectOfCode) << what;
    EXPECT_EQ(activeProjects, o.activeProjects) << what;
    EXPECT_EQ(settingsDir, o.settingsDir) << what;
  }
};

// The load makes the defaults itself: settings never filled before, fresh
// defaults and settings of another directory all come out the same; a
// secondary file of the whole size is taken byte for byte, a shorter one
// over the fresh defaults of its image.
TEST(SettingsLoad, TheSameSettingsHoweverTheyStarted) {
  // Settings from a different directory, with their own worker, agreements 2 and 21 and project 3.
  // They are loaded into one Settings before the load under test, so any value that survived that
  // load would show up.
  FixtureBuilder other;
  other.Worker(9).Active().Name("אחר").Card1("99").Password("9").FixedRemark("זר");
  other.Agreement(2).U16('M', ag::kMonthlyHours, 170);
  other.Agreement(21).U16('M', ag::kMonthlyHours, 120);
  other.Set().Project(3, 17, true, "q");

  struct Case {
    const char* what;
    std::function<void(FixtureBuilder&)> shape;
  };
  // Each shape bends one file: missing, cut, emptied, wrong version, or replaced by a directory.
  // The unreadable case writes the files itself before swapping zv_log2.INI, so the write below
  // skips it.
  const std::vector<Case> cases = {
      {"whole files", [](FixtureBuilder&) {}},
      {"no zv_log2.INI", [](FixtureBuilder& fx) { fx.OmitSecondary2(); }},
      {"short zv_log2.INI", [](FixtureBuilder& fx) { fx.Secondary2FileSize(100000); }},
      {"empty zv_log2.INI", [](FixtureBuilder& fx) { fx.Secondary2FileSize(0); }},
      {"no zv_log3.INI", [](FixtureBuilder& fx) { fx.OmitSecondary3(); }},
      {"short zv_log3.INI", [](FixtureBuilder& fx) { fx.Secondary3FileSize(10); }},
      {"short zv_log.INI", [](FixtureBuilder& fx) { fx.MainFileSize(zv::kSize - 1); }},
      {"wrong version", [](FixtureBuilder& fx) { fx.Version("1.02"); }},
      {"zv_log2.INI unreadable",
       [](FixtureBuilder& fx) {
         fx.WriteSettings();
         std::filesystem::remove(fx.Dir() / "zv_log2.INI");
         std::filesystem::create_directory(fx.Dir() / "zv_log2.INI");
       }},
  };
  for (const Case& c : cases) {
    FixtureBuilder fx;
    fx.Worker(1).Active().Name("דן").Card1("5").Password("1").FixedRemark("הערה").Personal(pr::kRulesEnabled, 1);
    fx.Worker(200).Active().Name("אחרון").Card1("6");
    fx.Agreement(14).U16('M', ag::kMonthlyHours, 150);
    fx.Set().Project(1, 5, true, "p");
    c.shape(fx);
    if (std::string(c.what) != "zv_log2.INI unreadable") fx.WriteSettings();

    // Three starting points: a Settings built with ToBeLoaded, one built with the usual defaults,
    // and one already holding the other directory's settings. After loading the same directory all
    // three must match exactly, failed loads included.
    auto fresh = std::make_unique<Settings>(Settings::ToBeLoaded{});
    LoadedState first(*fresh, LoadSettingsFiles(*fresh, fx.Dir()));
    auto defaults = NewSettings();
    LoadedState second(*defaults, LoadSettingsFiles(*defaults, fx.Dir()));
    auto used = NewSettings();
    ASSERT_TRUE(other.Load(*used).ok);
    LoadedState third(*used, LoadSettingsFiles(*used, fx.Dir()));
    first.ExpectSameAs(second, std::string(c.what) + ": fresh defaults");
    first.ExpectSameAs(third, std::string(c.what) + ": another directory's settings");

    // Failed loads only need to agree with each other; the byte check of zv_log2.INI below applies
    // to successful loads.
    if (!first.result.ok) continue;
    auto reference = NewSettings();
    // reference holds the fresh zv_log2.INI defaults that bytes missing from a short or absent
    // file must fall back to.
    reference->DefaultSecondary2();
    const std::string file2 = ReadFile(fx.Dir() / "zv_log2.INI");
    if (!std::filesystem::exists(fx.Dir() / "zv_log2.INI")) {
      EXPECT_TRUE(first.secondary2 == reference->secondary2) << c.what;
    } else {
      // With the file present, its bytes must be the prefix of the loaded image and every byte
      // past its length must equal the defaults. For the whole file the second range is empty; for
      // the empty file the whole image must be defaults.
      ASSERT_LE(file2.size(), first.secondary2.size()) << c.what;
      EXPECT_TRUE(std::equal(file2.begin(), file2.end(), first.secondary2.begin(),
                             [](char a, uint8_t b) { return uint8_t(a) == b; }))
          << c.what;
      EXPECT_TRUE(std::equal(first.secondary2.begin() + std::ptrdiff_t(file2.size()), first.secondary2.end(),
                             reference->secondary2.begin() + std::ptrdiff_t(file2.size())))
          << c.what;
    }
  }
}

// Whole files are taken as they are, without making the defaults first: a
// secondary file cut before a tail that equals its defaults (read over the
// defaults) gives the very same settings.
TEST(SettingsLoad, WholeFilesLoadAsFilesCutBeforeTheirDefaultTail) {
  FixtureBuilder fx;
  fx.Worker(1).Active().Name("דן").Card1("5").Password("1").FixedRemark("הערה").Start("010113");
  fx.Worker(7).Active().Name("שרה").Card1("0012").Card2("13");
  fx.Agreement(3).Byte('M', ag::kOvertimeMode, 0);
  fx.Agreement(14).U16('M', ag::kMonthlyHours, 150);
  fx.Set().Project(2, 9, true, "p").Project(4, 9, false, "q");
  fx.WriteSettings();
  auto whole = NewSettings();
  // expected is the load of the untouched, full-size files that every cut version must reproduce.
  LoadedState expected(*whole, LoadSettingsFiles(*whole, fx.Dir()));
  ASSERT_TRUE(expected.result.ok);

  auto defaults = NewSettings();
  defaults->DefaultSecondary2();  // DefaultSecondary3 is part of FillDefaults
  // For each secondary file this counts how many trailing bytes already equal the default image,
  // cuts the file just before them, and loads into a ToBeLoaded Settings. The result must match
  // the full load. The original bytes are written back afterwards, so each file is tested with the
  // other one whole.
  for (auto [name, image] : {std::pair{"zv_log2.INI", &defaults->secondary2}, std::pair{"zv_log3.INI", &defaults->secondary3}}) {
    SCOPED_TRACE(name);
    const std::string file = ReadFile(fx.Dir() / name);
    // Full-size secondary files must be exactly as long as the image, or the tail comparison would
    // line up the wrong bytes.
    ASSERT_EQ(file.size(), image->size());
    size_t tail = 0;
    while (tail < file.size() && uint8_t(file[file.size() - 1 - tail]) == (*image)[image->size() - 1 - tail]) ++tail;
    // At least one trailing byte must match, or the cut would leave the file unchanged and test
    // nothing.
    ASSERT_GT(tail, 0u);
    std::filesystem::resize_file(fx.Dir() / name, file.size() - tail);
    auto cut = std::make_unique<Settings>(Settings::ToBeLoaded{});
    LoadedState loaded(*cut, LoadSettingsFiles(*cut, fx.Dir()));
    loaded.ExpectSameAs(expected, name);
    // Restores the full file before the next file in the loop is cut.
    std::ofstream(fx.Dir() / name, std::ios::binary) << file;
  }
}

// The settings files come from the directory passed to the load, while month files come from the
// directory stored in the data-directory field, so settingsDir and MonthDir differ here.
TEST(SettingsLoad, SettingsFilesFromDataDirMonthFilesFromTheStoredField) {
  FixtureBuilder fx;
  fx.SetStoredDataDir("/srv/attendance/data");
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->settingsDir, fx.Dir());
  EXPECT_EQ(s->StoredDataDir(), "/srv/attendance/data");
  EXPECT_EQ(s->MonthDir(), std::filesystem::path("/srv/attendance/data"));

  // The builder's own field points at its directory.
  FixtureBuilder own;
  ASSERT_TRUE(own.Load(*s).ok);
  EXPECT_EQ(s->MonthDir(), own.Dir());
}

// Off Windows, StoredPathToLocal turns every backslash into a forward slash, including the leading
// pair of a server path. On Windows the text is left as stored. An empty stored path gives an
// empty path on both.
TEST(SettingsLoad, StoredWindowsPathsBecomeLocalPaths) {
  struct Case {
    std::string stored, local;
  };
  const std::vector<Case> cases = {
#ifndef _WIN32
      {"C:\\DIRAVOV", "C:/DIRAVOV"},
      {"\\\\server\\share\\data", "//server/share/data"},
      {"/mnt/data\\sub", "/mnt/data/sub"},
#else
      {"C:\\DIRAVOV", "C:\\DIRAVOV"},
      {"\\\\server\\share\\DIRAVOV", "\\\\server\\share\\DIRAVOV"},
      {"D:\\data/sub", "D:\\data/sub"},
#endif
      {"", ""},
  };
  // Each case is labelled by its stored text, so a failing conversion shows which one.
  for (const Case& c : cases) EXPECT_EQ(StoredPathToLocal(c.stored), std::filesystem::path(c.local)) << c.stored;
#ifdef _WIN32
  // A drive letter and a server name are the roots of the stored directory.
  EXPECT_EQ(StoredPathToLocal("C:\\DIRAVOV").root_name(), std::filesystem::path("C:"));
  // The server name reaches the system as it was stored.
  EXPECT_EQ((StoredPathToLocal("\\\\server\\share\\DIRAVOV") / "m1502.wrk").native(),
            std::wstring(L"\\\\server\\share\\DIRAVOV\\m1502.wrk"));
#endif
  // Stored text is UTF-8 on every system, whatever the local code page.
  const std::u8string folder = StoredPathToLocal("C:\\נתונים\\DIRAVOV").parent_path().filename().u8string();
  // Non-ASCII stored text: the folder above DIRAVOV must read back as the same UTF-8 name after
  // conversion.
  EXPECT_EQ(std::string(folder.begin(), folder.end()), "נתונים");
  // A server path and a Hebrew path written through the raw text setter must reach MonthDir
  // through the same StoredPathToLocal conversion.
  for (const char* stored : {"\\\\server\\share\\DIRAVOV", "C:\\נתונים"}) {
    FixtureBuilder unc;
    unc.SetStoredDataDirText(stored);
    auto loaded = NewSettings();
    ASSERT_TRUE(unc.Load(*loaded).ok) << stored;
    EXPECT_EQ(loaded->MonthDir(), StoredPathToLocal(stored)) << stored;
  }

  FixtureBuilder fx;
  fx.SetStoredDataDirText("C:\\DIRAVOV");
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->StoredDataDir(), "C:\\DIRAVOV");
  // A stored Windows drive path still yields a non-empty month directory on every system.
  EXPECT_FALSE(s->MonthDir().empty());
}

// ---------------------------------------------------------------- repairs

TEST(SettingsRepair, ProgramWideSettings) {
  // Out-of-range program-wide values are repaired during the load. Month start day 0 becomes 1.
  // List font 3, grid font 5 and print font 17 become 8, and a large font of -1 becomes 11. The
  // flag bytes reset to the values checked below.
  FixtureBuilder fx;
  fx.MonthStartDay(0)
      .SetInt32(zv::kListFont, 3)
      .SetInt32(zv::kGridFont, 5)
      .SetInt32(zv::kLargeFont, -1)
      .SetInt32(zv::kPrintFont, 17)
      .SetByte(zv::kRepaired882, 0)
      .SetByte(zv::kRepaired889, 2)
      .SetByte(zv::kRepaired887, 0)
      .SetByte(zv::kRepaired888, 0)
      .SetByte(zv::kColourByGroup, 2);
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->MonthStartDay(), 1);
  // The repaired day is written back into the image, not only returned by the accessor.
  EXPECT_EQ(s->Byte(zv::kMonthStartDay), 1);
  EXPECT_EQ(s->Int32(zv::kListFont), 8);
  EXPECT_EQ(s->Int32(zv::kGridFont), 8);
  EXPECT_EQ(s->Int32(zv::kLargeFont), 11);
  EXPECT_EQ(s->Int32(zv::kPrintFont), 8);
  EXPECT_EQ(s->Byte(zv::kRepaired882), 3);
  EXPECT_EQ(s->Byte(zv::kRepaired889), 0);
  EXPECT_EQ(s->Byte(zv::kRepaired887), 1);
  EXPECT_EQ(s->Byte(zv::kRepaired888), 15);
  EXPECT_EQ(s->Byte(zv::kColourByGroup), 0);

  // Values in range stay.
  FixtureBuilder kept;
  // Values in range survive: start day 15, list font 6 and print font 16. kRepaired887 still reads
  // 1 here, from 2 as it did from 0.
  kept.MonthStartDay(15)
      .SetInt32(zv::kListFont, 6)
      .SetInt32(zv::kPrintFont, 16)
      .SetByte(zv::kRepaired887, 2)
      .SetByte(zv::kRepaired888, 0);
  ASSERT_TRUE(kept.Load(*s).ok);
  EXPECT_EQ(s->MonthStartDay(), 15);
  EXPECT_EQ(s->Int32(zv::kListFont), 6);
  EXPECT_EQ(s->Int32(zv::kPrintFont), 16);
  EXPECT_EQ(s->Byte(zv::kRepaired887), 1);
}

TEST(SettingsRepair, WorkerFields) {
  FixtureBuilder fx;
  // Worker 1's start text holds a space, so it is not six digits; its end is empty. Worker 2 has
  // real dates and sort code 0, and worker 3 has sort code 77.
  fx.Worker(1).Start("01 113").End("");
  fx.Worker(2).Start("010113").End("311213").SortCode(0);
  fx.Worker(3).SortCode(77);
  // Edits the builder's raw main image directly. Records of 53 bytes start at kWorker53 and count
  // from 0, so worker n is at kWorker53 + 53*(n-1).
  auto& main = fx.Images().main;
  main[zv::kWorker53 + 53 * 0 + 43] = 255;
  main[zv::kWorker53 + 53 * 1 + 43] = 2;
  main[zv::kWorker53 + 53 * 2 + 43] = 1;
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  // Start or end text that is not a date becomes six spaces, and a sort code of 0 becomes the
  // worker number, 2 here.
  EXPECT_EQ(s->Worker(1).StartOfWork(), "      ");
  EXPECT_EQ(s->Worker(1).EndOfWork(), "      ");
  EXPECT_EQ(s->Worker(2).StartOfWork(), "010113");
  EXPECT_EQ(s->Worker(2).SortCode(), 2);
  EXPECT_EQ(s->Worker(3).SortCode(), 77);
  // Byte 43 of each record is normalised: 255 becomes 1, 2 becomes 0, and 1 stays 1.
  EXPECT_EQ(s->main[zv::kWorker53 + 43], 1);
  EXPECT_EQ(s->main[zv::kWorker53 + 53 + 43], 0);
  EXPECT_EQ(s->main[zv::kWorker53 + 106 + 43], 1);
}

TEST(SettingsRepair, ColoursAndCompanyNames) {
  FixtureBuilder fx;
  // With colours not initialised, the load resets the group and company colours to white 0xFFFFFF,
  // clears group names and sets the initialised byte to 255. Agreement colours stay as stored.
  fx.Set().ColoursInitialised(false).GroupName(2, "ירוק").GroupColour(2, 0x00FF00).CompanyColour(3, 0x0000FF);
  fx.Agreement(2).Colour(0x123456);
  fx.Set().CompanyName(4, "x");
  // Company names are 21-byte records, and record 3 holds company 4.
  fx.Images().main[zv::kCompanyNames + 21 * 3 + 1] = 0;  // first text byte 0
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(ReadU32(s->main, zv::kGroupColours + 8), 0xFFFFFFu);
  EXPECT_EQ(ReadU32(s->main, zv::kCompanyColours + 8), 0xFFFFFFu);
  EXPECT_EQ(ReadLpString(s->main, zv::kGroupNames + 18, 8), "");
  EXPECT_EQ(s->Byte(zv::kColoursInitialised), 255);
  EXPECT_EQ(s->AgreementOf(2).M.I32(ag::kColour), 0x123456);  // agreements keep their stored colour
  // A company name whose first text byte is 0 reads as empty.
  EXPECT_EQ(s->CompanyName(4), "");

  FixtureBuilder initialised;
  // Once the colours are marked initialised, a stored group colour is kept.
  initialised.Set().ColoursInitialised(true).GroupColour(2, 0x00FF00);
  ASSERT_TRUE(initialised.Load(*s).ok);
  EXPECT_EQ(ReadU32(s->main, zv::kGroupColours + 8), 0x00FF00u);
}

// ---------------------------------------------------------------- workers and cards

TEST(Workers, DefaultsOfAClearedWorker) {
  // A default-constructed Settings holds cleared workers: status '0', agreement 1, a sort code
  // equal to the worker number, wage mode 128, weekday mask byte 5 at 255 and byte 6 at 0. With no
  // password, none may log in.
  auto s = NewSettings();
  for (int n : {1, 77, 200}) {
    WorkerView w = s->Worker(n);
    EXPECT_EQ(w.Status(), '0');
    EXPECT_EQ(w.NameStored(), "");
    EXPECT_EQ(w.AgreementNumber(), 1);
    EXPECT_EQ(w.SortCode(), n);
    EXPECT_EQ(w.WageMode(), 128);
    EXPECT_EQ(w.rec[wk::kUnnamedByte117], 1);
    EXPECT_EQ(w.rec[wk::kShowWage], 1);
    EXPECT_EQ(w.remote[ra::kLast], ' ');
    EXPECT_EQ(w.PasswordStored(), "");
    EXPECT_EQ(s->WeekdayMaskRecord(n)[5], 255);
    EXPECT_EQ(s->WeekdayMaskRecord(n)[6], 0);
    EXPECT_EQ(s->FixedRemark(n), "");
    EXPECT_FALSE(w.MayLogIn());
  }
  // Workers are numbered 1..200, and Worker throws out_of_range outside that range. FixedRemark(0)
  // returns an empty string instead of throwing.
  EXPECT_THROW(s->Worker(0), std::out_of_range);
  EXPECT_THROW(s->Worker(201), std::out_of_range);
  EXPECT_EQ(s->FixedRemark(0), "");
}

TEST(Workers, MayLogInNeedsStatusOneAndAPassword) {
  struct Case {
    char status;
    std::string password;
    bool may;
  };
  // Login needs status '1' and a password that is not blank. A password of only spaces counts as
  // none, and status '0' or '2' refuses even a real password.
  const std::vector<Case> cases = {
      {'1', "1234", true}, {'1', "", false}, {'1', "   ", false}, {'0', "1234", false}, {'2', "1234", false},
  };
  for (const Case& c : cases) {
    FixtureBuilder fx;
    fx.Worker(5).Status(c.status).Name("עובד").Card1("5").Password(c.password);
    auto s = NewSettings();
    ASSERT_TRUE(fx.Load(*s).ok);
    EXPECT_EQ(s->Worker(5).MayLogIn(), c.may) << c.status << " '" << c.password << "'";
    // Name gives the Hebrew name back as it was typed.
    EXPECT_EQ(s->Worker(5).Name(), "עובד");
  }
}

TEST(CardMap, PrecedenceAndNormalisedTexts) {
  FixtureBuilder fx;
  fx.Worker(3).Active().Card1("17");
  // Card texts are read as numbers, so 17 and 0017 are the same card.
  fx.Worker(5).Active().Card1("0017");     // active and later: wins card 17
  fx.Worker(9).Status('2').Card1("17");    // inactive: never displaces an active worker
  fx.Worker(1).Status('2').Card1("20");    // inactive first ...
  fx.Worker(4).Active().Card1("20");       // ... an active worker takes the entry
  fx.Worker(6).Status('2').Card1("30");    // two inactive workers: the first keeps it
  fx.Worker(8).Status('2').Card1("30");
  fx.Worker(10).Active().Card1("7").Card2(" 88 ").Card3("12");
  fx.Worker(11).Status('0').Name("מבוטל").Card1("40");
  fx.Worker(12).Active().Card1("abc").Card2("12345");
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);

  struct Case {
    std::string card;
    int worker;
  };
  // CardToWorker returns the worker holding the card. It returns -1 for a card held only by a
  // status-'0' worker, as with 40. It returns -2 for an unknown card, card 0, empty text,
  // non-digits, or a number too large for the map such as 12345.
  const std::vector<Case> cases = {
      {"17", 5},  {"0017", 5}, {"20", 4},    {"30", 6},     {"7", 10},  {"0007", 10}, {"88", 10},
      {"12", 10}, {"40", -1},  {"0000", -2}, {"", -2},      {"555", -2}, {"12345", -2}, {"abc", -2},
  };
  for (const Case& c : cases) EXPECT_EQ(s->CardToWorker(c.card), c.worker) << "'" << c.card << "'";
  // The raw map stores worker numbers, and entry 0 stays 0, so card 0 names nobody.
  EXPECT_EQ(s->cardMap[17], 5);
  EXPECT_EQ(s->cardMap[0], 0);

  // The load rewrites card fields as four-digit zero-padded text and stores each number as a
  // 16-bit value. For example, " 88 " becomes "0088" with the number 88.
  WorkerView w = s->Worker(10);
  EXPECT_EQ(w.Card1Text(), "0007");
  EXPECT_EQ(w.Card2Text(), "0088");
  EXPECT_EQ(w.Card3Text(), "0012");
  EXPECT_EQ(ReadU16(w.rec, wk::kCard1), 7);
  EXPECT_EQ(ReadI16(w.rec, wk::kCard2), 88);
  EXPECT_EQ(ReadI16(w.rec, wk::kCard3), 12);
  EXPECT_EQ(s->Worker(12).Card1Text(), "abc");  // number 0: left as typed
}

// WorkerNameByCard matches any of the three card fields and returns worker 2 rather than the later
// worker 3 for card 5. It also names a status-'0' worker. With no match it returns the card text
// in brackets.
TEST(CardMap, WorkerNameByCard) {
  FixtureBuilder fx;
  fx.Worker(2).Active().Name("רון").Card1("5");
  fx.Worker(3).Active().Name("גל").Card2("5");   // later worker, same number
  fx.Worker(4).Status('0').Name("נועם").Card3("9");
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->WorkerNameByCard("0005"), "רון");
  EXPECT_EQ(s->WorkerNameByCard("9"), "נועם");
  EXPECT_EQ(s->WorkerNameByCard("0555"), "[0555]");
  // The result is "[0000]", not the name of a worker with blank card fields.
  EXPECT_EQ(s->WorkerNameByCard("0000"), "[0000]");  // empty card fields name nobody
}

TEST(Workers, WageModesAreNormalised) {
  struct Case {
    const char* what;
    int mode;
    int agreement;
    int overtimeMode;
    double hourly, daily;
    bool global;
    int expected;
  };
  // A valid mode such as 131 is kept. A global salary forces 132, over mode 7 and with agreement
  // 0. Otherwise the mode follows the agreement's overtime mode: daily (0) gives 130 when only a
  // daily wage is set and 128 otherwise, monthly (1) gives 129, and other modes or agreements
  // outside 1..30 give 0.
  const std::vector<Case> cases = {
      {"daily overtime, daily wage only", 0, 1, 0, 0, 250, false, 130},
      {"daily overtime, hourly wage", 0, 1, 0, 45, 250, false, 128},
      {"daily overtime, no wage", 0, 1, 0, 0, 0, false, 128},
      {"monthly overtime", 0, 1, 1, 0, 250, false, 129},
      {"other overtime mode", 0, 1, 2, 0, 0, false, 0},
      {"agreement outside 1..30", 0, 31, 0, 0, 0, false, 0},
      {"agreement 0 with global salary", 0, 0, 0, 0, 0, true, 132},
      {"valid mode kept", 131, 1, 0, 0, 0, true, 131},
      {"global salary wins", 7, 1, 1, 0, 0, true, 132},
      {"agreement from zv_log2", 200, 25, 0, 0, 9, false, 130},
  };
  for (const Case& c : cases) {
    FixtureBuilder fx;
    // Only agreements 1..30 can be shaped; 0 and 31 have no agreement record for the builder to
    // set.
    if (c.agreement >= 1 && c.agreement <= 30)
      fx.Agreement(c.agreement).Byte('M', ag::kOvertimeMode, uint8_t(c.overtimeMode));
    fx.Worker(7).Active().WageMode(c.mode).Agreement(c.agreement).HourlyWage(Money(c.hourly)).DailyWage(
        Money(c.daily)).GlobalSalary(c.global);
    auto s = NewSettings();
    ASSERT_TRUE(fx.Load(*s).ok) << c.what;
    EXPECT_EQ(s->Worker(7).WageMode(), c.expected) << c.what;
  }
}

// ---------------------------------------------------------------- employment

TEST(Employment, StartAndEndOfWork) {
  FixtureBuilder fx;
  // Dates are stored as ddmmyy. Years 80..99 read as 19xx and 00..79 as 20xx, so worker 3 starts
  // in 1980 and worker 5 in 2000.
  fx.Worker(1).Start("010113").End("311213");
  fx.Worker(2).Start("320113").End("abcdef");  // not dates: no restriction
  fx.Worker(3).Start("010180");                // 1980
  fx.Worker(5).Start("010100");                // 2000
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  struct Case {
    int worker;
    std::string date;
    bool ignoreEnd;
    bool within;
  };
  // Worker 1 is within only from 01/01/13 through 31/12/13 unless the end is ignored, and even
  // then not before the start. Worker 2's non-dates and worker 4's empty fields restrict nothing.
  // Worker 5 is outside on 31/12/99, which is 1999, but within on 01/01/00. Numbers 0 and 201 are
  // always within.
  const std::vector<Case> cases = {
      {1, "31/12/12", false, false}, {1, "01/01/13", false, true}, {1, "31/12/13", false, true},
      {1, "01/01/14", false, false}, {1, "01/01/14", true, true},  {1, "31/12/12", true, false},
      {2, "01/01/00", false, true},  {3, "31/12/79", false, true}, {3, "31/12/99", false, true},
      {3, "31/12/80", false, true},  {3, "01/01/80", false, true}, {4, "01/01/13", false, true},
      {5, "31/12/99", false, false}, {5, "01/01/00", false, true},
      {0, "01/01/13", false, true},  {201, "01/01/13", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s->WithinEmployment(c.date, c.worker, c.ignoreEnd), c.within) << c.worker << " " << c.date;

  // A start of work written into the image after the load is seen at once.
  WriteLpString(s->main, zv::kWorkers + wk::kStartOfWork + 150 * 3, 6, "150613");
  // Worker records here are 150 bytes counted from 0, so 150*3 reaches worker 4. WithinEmployment
  // reads the image on each call rather than a copy taken at load.
  EXPECT_FALSE(s->WithinEmployment("14/06/13", 4, false));
  EXPECT_TRUE(s->WithinEmployment("15/06/13", 4, false));
}

// ---------------------------------------------------------------- agreements

TEST(Agreements, DefaultsOfANewAgreement) {
  FixtureBuilder fx;
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  // Agreements 1, 10, 11 and 30 cover both ends of both files. Each must start with overtime mode
  // 1, 186 monthly hours, a main tier limit of 9:00 with 2, 4 and 6 hours at 125, 150 and 200
  // percent, every time mask at 255, and day windows ending at 24:00.
  for (int k : {1, 10, 11, 30}) {
    const Agreement& a = s->AgreementOf(k);
    EXPECT_EQ(a.M.U8(ag::kOvertimeMode), 1) << k;
    EXPECT_EQ(a.M.U16(ag::kMonthlyHours), 186);
    TierBlock t = a.M.Tier23(ag::kMainTier);
    EXPECT_EQ(t.limit, (PackedTime{9, 0}));
    EXPECT_EQ(t.tier2Hours, 2);
    EXPECT_EQ(t.tier3Hours, 4);
    EXPECT_EQ(t.furtherHours, 6);
    EXPECT_FLOAT_EQ(t.pct2, 125.0f);
    EXPECT_FLOAT_EQ(t.pct3, 150.0f);
    EXPECT_FLOAT_EQ(t.pct4, 200.0f);
    EXPECT_EQ(a.M.Tier23(ag::kHolidayEveTier).limit.hour, 6);
    EXPECT_EQ(a.M.Tier23(ag::kHolidayTier).limit.hour, 9);
    EXPECT_EQ(a.M.Tier23(ag::kFridayTier).limit.hour, 6);
    EXPECT_FLOAT_EQ(a.M.Tier23(ag::kSaturdayTier).pct4, 200.0f);
    EXPECT_FLOAT_EQ(a.M.F32(ag::kNonWorkBreakMinutes), 30.0f);
    EXPECT_FLOAT_EQ(a.M.F32(ag::kNonWorkBreakThreshold), 6.0f);
    for (size_t off = tr::kEntry1Mask; off <= tr::kExit4Mask; ++off) EXPECT_EQ(a.M.U8(off), 255) << off;
    EXPECT_EQ(a.M.U8(ag::kFridayQuota), 4);
    EXPECT_EQ(a.M.U8(ag::kAfterMidnightHour), 6);
    EXPECT_EQ(a.M.U8(ag::kEngineSetting271), 1);
    EXPECT_EQ(a.M.U8(ag::kEngineSetting275), 16);
    EXPECT_EQ(a.M.U8(ag::kReportProperties), 1);
    EXPECT_EQ(a.D.U8(ag::kWorkWeek), 0);
    EXPECT_EQ(a.D.Tier23(ag::kWorkdayTier).tier3Hours, 10);
    EXPECT_EQ(a.D.Time(ag::kWorkdayWindow + 2), (PackedTime{24, 0}));
    EXPECT_EQ(a.D.Time(ag::kSaturdayWindow + 2), (PackedTime{24, 0}));
    EXPECT_EQ(a.D.U8(ag::kPartTimeOwnLimit1), 1);
    // The Saturday break in D is read minutes first and the workday break in S threshold first;
    // both must give 30 minutes after 6 hours.
    BreakBlock dayBreak = a.D.Break(ag::kSaturdayBreak, BreakOrder::MinutesThreshold);
    EXPECT_FALSE(dayBreak.enabled);
    EXPECT_FLOAT_EQ(dayBreak.pairs[0].breakMinutes, 30.0f);
    EXPECT_FLOAT_EQ(dayBreak.pairs[0].thresholdHours, 6.0f);
    BreakBlock workday = a.S.Break(ag::kWorkdayBreak1, BreakOrder::ThresholdMinutes);
    EXPECT_FLOAT_EQ(workday.pairs[0].thresholdHours, 6.0f);
    EXPECT_FLOAT_EQ(workday.pairs[0].breakMinutes, 30.0f);
    EXPECT_EQ(a.S.Time(ag::kWorkdayStandard), (PackedTime{9, 0}));
    EXPECT_EQ(a.S.U8(ag::kStandards), 9);
    EXPECT_EQ(a.S.U8(ag::kCholHamoedStandard), 6);
    EXPECT_EQ(a.S.U8(ag::kPartTimeHours1), 9);
    EXPECT_EQ(s->TierPercentText(k, 1), "125%");
  }
  // Only agreement 1 has a default name, which FromStored converts before the comparison;
  // agreement 2's name is empty.
  EXPECT_EQ(FromStored(s->AgreementOf(1).NameStored()), "הסכם חודשי");
  EXPECT_EQ(s->AgreementOf(2).NameStored(), "");
}

TEST(Agreements, StoredInEitherFileFoundAtTheirNumber) {
  FixtureBuilder fx;
  // Agreement 5 lives in zv_log.INI and agreements 15 and 30 in zv_log2.INI. All three are shaped
  // alike, so each must be found at its own number in its own file.
  for (int k : {5, 15, 30}) {
    fx.Agreement(k)
        .Name("הסכם " + std::to_string(k))
        .Byte('M', ag::kOvertimeMode, 0)
        .U16('M', ag::kMonthlyHours, uint16_t(100 + k))
        .Byte('D', ag::kWorkWeek, 0x1B)
        .Time('S', ag::kPartTimeHours1, 7, 30)
        .ReportProperty(3, 0, 1)
        .ReportProperty(71, 26, uint8_t(k))
        .XDay(ag::kSpecialCountStandardDaysAbs - ag::kSpecialDay, 1)
        .Break('D', ag::kFridayBreak, BreakOrder::MinutesThreshold, true, {{5.0f, 20.0f}, {9.0f, 45.0f}});
  }
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  for (int k : {5, 15, 30}) {
    const Agreement& a = s->AgreementOf(k);
    EXPECT_EQ(FromStored(a.NameStored()), "הסכם " + std::to_string(k));
    EXPECT_EQ(a.M.U8(ag::kOvertimeMode), 0) << k;
    EXPECT_EQ(a.M.U16(ag::kMonthlyHours), 100 + k);
    EXPECT_EQ(a.D.U8(ag::kWorkWeek), 0x1B);
    EXPECT_EQ(a.S.Time(ag::kPartTimeHours1), (PackedTime{7, 30}));
    EXPECT_EQ(a.ReportProperties(3)[0], 1);
    EXPECT_EQ(a.ReportProperties(71)[26], k);
    EXPECT_EQ(a.SpecialCountStandardDays(), 1);
    BreakBlock friday = a.D.Break(ag::kFridayBreak, BreakOrder::MinutesThreshold);
    EXPECT_TRUE(friday.enabled);
    EXPECT_FLOAT_EQ(a.D.F32(ag::kFridayBreak + 1), 20.0f);  // this block keeps the minutes first
    EXPECT_FLOAT_EQ(friday.pairs[1].thresholdHours, 9.0f);
    EXPECT_FLOAT_EQ(friday.pairs[1].breakMinutes, 45.0f);
    // A third break pair that was never given reads zero.
    EXPECT_FLOAT_EQ(friday.pairs[2].thresholdHours, 0.0f);
  }
  // Neighbours 4 and 16 keep the default overtime mode, so the writes did not spill into them.
  EXPECT_EQ(s->AgreementOf(4).M.U8(ag::kOvertimeMode), 1);
  EXPECT_EQ(s->AgreementOf(16).M.U8(ag::kOvertimeMode), 1);
  // Numbers outside 1..30 read agreement 1.
  EXPECT_EQ(&s->AgreementOf(0), &s->AgreementOf(1));
  EXPECT_EQ(&s->AgreementOf(31), &s->AgreementOf(1));
  // WorkerAgreement follows worker 2's stored agreement number to the very same object that
  // AgreementOf returns.
  fx.Worker(2).Agreement(15);
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(&s->WorkerAgreement(2), &s->AgreementOf(15));
}

TEST(Agreements, ReportPropertiesRecordOfACode) {
  Agreement a;
  // Fills X with a pattern and compares only data pointers, so each case checks where a code's
  // 27-byte record starts.
  for (size_t i = 0; i < a.X.bytes.size(); ++i) a.X.bytes[i] = uint8_t(i % 251);
  struct Case {
    int code;
    size_t offset;
  };
  // Codes outside 1..81 go to code 1 at offset 0. Codes 2..50 step by 27 from 27, so code 50 sits
  // at 49*27 = 1323. Code 51 restarts at 1489 and code 71 at 2195, each still 27 apart within its
  // run, so code 81 sits at 2195 + 10*27 = 2465.
  const std::vector<Case> cases = {
      {1, 0}, {0, 0}, {-3, 0}, {82, 0}, {2, 27}, {50, 1323}, {51, 1489}, {70, 2002}, {71, 2195}, {81, 2465},
  };
  for (const Case& c : cases) {
    auto r = a.ReportProperties(c.code);
    ASSERT_EQ(r.size(), 27u);
    EXPECT_EQ(r.data(), a.X.bytes.data() + c.offset) << c.code;
  }
}

TEST(Agreements, TierPercentTexts) {
  FixtureBuilder fx;
  // Tiers 1..3 show pct2..pct4 of the agreement.
  fx.Agreement(2).Float('M', ag::kPct2, 100.4f).Float('M', ag::kPct3, 50.0f).Float('M', ag::kPct4, 1234.5f);
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  // Percents are rounded to whole numbers and padded to at least three characters before the %, as
  // with " 50%"; wider values are not cut. Tier 4 gives empty text.
  EXPECT_EQ(s->TierPercentText(2, 1), "100%");
  EXPECT_EQ(s->TierPercentText(2, 2), " 50%");
  EXPECT_EQ(s->TierPercentText(2, 3), "1234%");  // ties to even
  EXPECT_EQ(s->TierPercentText(2, 4), "");
  EXPECT_EQ(s->TierPercentText(99, 1), "125%");  // reads agreement 1
}

// ---------------------------------------------------------------- companies and projects

TEST(Companies, NamesAndCaption) {
  // Company 0 and numbers outside 1..10 fall back to the firm name.
  FixtureBuilder fx;
  fx.Set().FirmName("המפעל").CompanyName(1, "צפון").CompanyName(10, "דרום");
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  // The caption is empty until companies are in use. Then current company 0 reads the
  // all-companies text, company 10 its name, and an out-of-range 200 the firm name.
  EXPECT_EQ(s->CompanyCaption(), "");
  EXPECT_EQ(s->CompanyName(0), "המפעל");
  EXPECT_EQ(s->CompanyName(11), "המפעל");
  EXPECT_EQ(s->CompanyName(1), "צפון");
  EXPECT_EQ(s->CompanyName(10), "דרום");

  fx.Set().CompaniesInUse(true).CurrentCompany(0);
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->CompanyCaption(), "כל החברות");
  fx.Set().CurrentCompany(10);
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->CompanyCaption(), "דרום");
  fx.Set().CurrentCompany(200);
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->CompanyCaption(), "המפעל");
}

TEST(Projects, ActiveRecordsWinThenLaterRecords) {
  // projectOfCode maps each code 1..255 to a project record number, and activeProjects lists the
  // active records in record order.
  FixtureBuilder fx;
  fx.Set()
      .Project(1, 5, true, "a")
      .Project(2, 5, false, "b")   // inactive: does not displace the active one
      .Project(3, 6, false, "c")
      .Project(4, 6, false, "d")   // later inactive wins among inactive
      .Project(5, 7, true, "e")
      .Project(6, 7, true, "f")    // later active wins among active
      .Project(7, 0, true, "g")    // code 0: not in use
      .Project(8, 300, true, "h")  // outside 1..255
      .Project(100, 255, true, "i");
  auto s = NewSettings();
  ASSERT_TRUE(fx.Load(*s).ok);
  EXPECT_EQ(s->projectOfCode[5], 1);
  EXPECT_EQ(s->projectOfCode[6], 4);
  EXPECT_EQ(s->projectOfCode[7], 6);
  EXPECT_EQ(s->projectOfCode[255], 100);
  EXPECT_EQ(s->projectOfCode[0], 0);
  // Code 300 is rejected, not wrapped onto code 44.
  EXPECT_EQ(s->projectOfCode[300 % 256], 0);
  EXPECT_EQ(s->activeProjects, (std::vector<int>{1, 5, 6, 100}));
}

// ---------------------------------------------------------------- any file

TEST(SettingsLoad, GarbageFilesNeverCrash) {
  // The fixed seed makes the random files the same on every run.
  std::mt19937 rng(20130501);
  auto randomBytes = [&](size_t n) {
    std::string b(n, '\0');
    for (char& c : b) c = char(rng() & 0xFF);
    return b;
  };
  // Sizes fall on both sides of the record length and well past it.
  const std::vector<size_t> sizes = {0, 1, 5, 6, 1000, zv::kSize - 1, zv::kSize, zv::kSize + 7, 150000, 300000, 400001};
  auto s = NewSettings();
  int loaded = 0;
  for (int round = 0; round < 24; ++round) {
    FixtureBuilder fx;
    auto pick = [&] { return sizes[rng() % sizes.size()]; };
    // Every third round uses exactly zv::kSize, and every second round overwrites the first five
    // bytes with a version field reading 1.03. Rounds 0, 6, 12 and 18 get both, which is where the
    // four loads counted at the end come from.
    std::string main = randomBytes(round % 3 == 0 ? zv::kSize : pick());
    if (round % 2 == 0 && main.size() >= 5) main.replace(0, 5, std::string("\x04" "1.03", 5));
    fx.WriteFile("zv_log.INI", main);
    // zv_log2.INI is left out in rounds 1, 5, 9 and so on, and zv_log3.INI in rounds 2, 6, 10 and
    // so on, so missing secondary files mix with random ones.
    if (round % 4 != 1) fx.WriteFile("zv_log2.INI", randomBytes(pick()));
    if (round % 4 != 2) fx.WriteFile("zv_log3.INI", randomBytes(pick()));
    // One Settings serves every round, so each load must also cope with what the previous random
    // load left.
    LoadResult r = LoadSettingsFiles(*s, fx.Dir());
    if (!r.ok) continue;
    ++loaded;
    // Everything the rest of the program reads stays inside the images.
    for (int n = 1; n <= kMaxWorkers; ++n) {
      WorkerView w = s->Worker(n);
      (void)w.Name();
      (void)w.MayLogIn();
      (void)s->CardToWorker(w.Card1Text());
      (void)s->WithinEmployment("15/06/13", n, false);
      (void)s->FixedRemark(n);
      (void)s->WorkerAgreement(n).ReportProperties(n % 90);
    }
    (void)s->WorkerNameByCard("0001");
    for (int c = 0; c <= 11; ++c) (void)s->CompanyName(c);
    (void)s->CompanyCaption();
    (void)s->StoredDataDir();
    (void)s->MonthDir();
    for (int k = 0; k <= 31; ++k) (void)s->TierPercentText(k, 1 + k % 3);
    // Whatever the bytes, the month start day is repaired to at least 1.
    EXPECT_GE(s->MonthStartDay(), 1);
  }
  EXPECT_GE(loaded, 4);  // garbage with the right size and version runs the whole load
}

// ---------------------------------------------------------------- the fixture's record lines

TEST(FixtureLines, RecordsHaveTheirLayout) {
  using namespace test;
  // Pins the fixed-width text records the fixture writes for punches, statuses, fixes, remarks and
  // amounts. Field order and encoding are given only by the expected strings.
  EXPECT_EQ(PunchLine({.kind = 'B', .card = "42", .date = "05/12/13", .time = "08:30", .slot = 1, .manual = true}),
            "0100000420000105-12-131110830B");
  EXPECT_EQ(PunchLine({.kind = 'E', .card = "0042", .date = "06/12/13", .time = "02:10", .slot = 2,
                       .prevDay = true, .clock = 10, .project = 0xA5, .flags = 0x40, .value24 = 3}),
            "0A0000042A504006-12-1363102" "10E");
  EXPECT_EQ(StatusLine({.card = "7", .date = "05/12/13", .status = 3, .minutes = 1440, .remark = "abcdefghijkl",
                        .flags = 0x21}),
            "35abc0007def2105A12013ghijklNS");
  EXPECT_EQ(FixLine({.card = "7", .month = 12, .fix100 = 600, .fix125 = 15, .fix150 = 0, .fix200 = 0, .deficit = 1}),
            "102580007000F00000000000112" "01F");
  EXPECT_EQ(RemarkLine({.card = "7", .month = 2, .text = "hi"}), "B0007                      hiR");
  EXPECT_EQ(AmountLine({.card = "7", .month = 12, .amount = "123.5"}), "L0007   12350                M");

  FixtureBuilder fx;
  // The punch on 05/12/13 goes to m1312.wrk, named by year then month. AppendLine for 31/12/13
  // writes to the same month file. The file holds the 30-character punch line, then CRLF, x and
  // CRLF: 30 + 5 = 35 bytes.
  fx.Punch({.card = "7", .date = "05/12/13", .time = "08:00"}).AppendLine("31/12/13", "x");
  EXPECT_EQ(fx.MonthFile("01/12/13"), fx.Dir() / "m1312.wrk");
  std::string bytes = ReadFile(fx.MonthFile("05/12/13"));
  ASSERT_EQ(bytes.size(), 35u);
  EXPECT_EQ(bytes.substr(30, 5), "\r\nx\r\n");
}

}  // namespace
}  // namespace dz
