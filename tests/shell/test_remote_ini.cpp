// remote.ini: the data directory and the last login of this computer and user.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/remote_ini.h"
#include "store/cp1255.h"
#include "support/fixture_builder.h"
#include "support/read_file.h"
#include "support/recording_dialogs.h"

namespace dz {
namespace {

using test::ReadWholeFile;

namespace fs = std::filesystem;

// Binary mode writes "\r\n" bytes as given, and truncation lets a loop replace the file on each
// round.
void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A temporary folder standing for the program's own folder.
class RemoteIniTest : public ::testing::Test {
 protected:
  // The folder name joins the random seed and the test name, so tests never share a remote.ini. It
  // is cleared before use and removed in TearDown.
  void SetUp() override {
    exeDir = fs::temp_directory_path() / ("dz_remote_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(exeDir);
    fs::create_directories(exeDir);
    config.iniPath = RemoteIniPath(exeDir);
    // The surrounding blanks test that LoginKey trims both names.
    config.ComputerName = " PC1 ";
    config.UserName = " anna ";
  }
  void TearDown() override { fs::remove_all(exeDir); }

  // The chooser of a test: remembers the initial path and answers `answer`.
  DirChooser Chooser(const std::string& answer) {
    // Captures this to record each initial path, and keeps its own copy of the answer.
    return [this, answer](const std::string& initial) {
      chooserCalls.push_back(initial);
      return answer;
    };
  }

  fs::path exeDir;
  LocalConfig config;
  RecordingDialogs dialogs;
  std::vector<std::string> chooserCalls;
};

TEST(RemoteIniKey, NamesAreTrimmedAndJoined) {
  // Both names are trimmed and joined with "_", so two empty names give "_".
  EXPECT_EQ(LoginKey(" PC1 ", " anna "), "PC1_anna");
  EXPECT_EQ(LoginKey("", ""), "_");
  EXPECT_EQ(RemoteIniPath("/opt/dz").filename(), "remote.ini");
}

// Both zv_log.INI and zv_log2.INI must exist, matched without regard to case; the third file is
// optional. Missing names are listed in their canonical spelling, and a folder that does not exist
// lacks both. The message is empty for none, uses the singular form for one, and lists several
// with commas.
TEST(DataDir, NeedsBothSettingsFilesWhateverTheirCase) {
  test::FixtureBuilder fx;
  const fs::path dir = fx.Dir() / "cases";
  struct Case {
    const char* what;
    std::vector<std::string> files;
    bool dataDir;
    std::vector<std::string> missing;
  } cases[] = {
      {"both", {"zv_log.INI", "zv_log2.INI"}, true, {}},
      {"other case", {"ZV_LOG.ini", "Zv_Log2.ini"}, true, {}},
      {"all three", {"zv_log.INI", "zv_log2.INI", "zv_log3.INI"}, true, {}},
      {"no zv_log2", {"zv_log.INI", "zv_log3.INI"}, false, {"zv_log2.INI"}},
      {"no zv_log", {"zv_log2.INI"}, false, {"zv_log.INI"}},
      {"empty", {}, false, {"zv_log.INI", "zv_log2.INI"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& f : c.files) WriteAll(dir / f, "x");
    EXPECT_EQ(IsDataDir(dir.string()), c.dataDir) << c.what;
    EXPECT_EQ(IsDataDir(dir.string() + "/"), c.dataDir) << c.what << " with a trailing delimiter";
    EXPECT_EQ(MissingSettingsFiles(dir.string()), c.missing) << c.what;
  }
  EXPECT_EQ(MissingSettingsFiles((dir / "missing").string()), (std::vector<std::string>{"zv_log.INI", "zv_log2.INI"}));
  EXPECT_EQ(MissingSettingsText({}), "");
  EXPECT_EQ(MissingSettingsText({"zv_log2.INI"}), "לא ניתן לבחור ספריה זו: חסר בה הקובץ zv_log2.INI");
  EXPECT_EQ(MissingSettingsText({"zv_log.INI", "zv_log2.INI"}),
            "לא ניתן לבחור ספריה זו: חסרים בה הקבצים zv_log.INI, zv_log2.INI");
  // A folder named like a settings file is not one.
  fs::remove_all(dir);
  fs::create_directories(dir / "zv_log2.INI");
  WriteAll(dir / "zv_log.INI", "x");
  EXPECT_FALSE(IsDataDir(dir.string()));
  // An empty or blank path is never a data directory.
  EXPECT_FALSE(IsDataDir(""));
  EXPECT_FALSE(IsDataDir("   "));
  EXPECT_FALSE(IsDataDir((dir / "missing").string()));
}

// A path stored with backslashes still finds the settings files, because IsDataDir reads "\" as a
// separator.
TEST(DataDir, StoredBackslashesAreSeparators) {
  test::FixtureBuilder fx;
  fx.WriteSettings();
  std::string stored = fx.Dir().string();
  for (auto& ch : stored)
    if (ch == '/') ch = '\\';
  EXPECT_TRUE(IsDataDir(stored));
}

// With no remote.ini the user is told, and the chooser opens at "C:\". The choice is stored and
// written with a login entry of 0, but the call still returns false, so the first start ends.
TEST_F(RemoteIniTest, FirstStartAsksWritesAndEnds) {
  EXPECT_FALSE(ReadRemoteIni(config, dialogs, Chooser("/data/att")));
  ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{kDataDirMissingText});
  EXPECT_EQ(chooserCalls, std::vector<std::string>{"C:\\"});
  EXPECT_EQ(config.DataDir, "/data/att");
  std::string text = ReadWholeFile(config.iniPath);
  EXPECT_NE(text.find("[DIR]"), std::string::npos);
  EXPECT_NE(text.find("DATADIR = /data/att"), std::string::npos) << text;
  EXPECT_NE(text.find("PC1_anna = 0"), std::string::npos) << text;

  // The next start goes on without a question.
  LocalConfig next = config;
  next.DataDir.clear();
  dialogs.Clear();
  EXPECT_TRUE(ReadRemoteIni(next, dialogs, Chooser("never")));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(next.DataDir, "/data/att");
  EXPECT_EQ(next.LastLoginNumber, 0);
}

// Without a choice there is exactly one message, no file is created and DataDir stays empty.
TEST_F(RemoteIniTest, FirstStartWithoutAChoiceWritesNothing) {
  EXPECT_FALSE(ReadRemoteIni(config, dialogs, Chooser("")));
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_FALSE(fs::exists(config.iniPath));
  EXPECT_TRUE(config.DataDir.empty());
}

// Values are trimmed, only this computer and user's login key is read, and other sections are
// ignored.
TEST_F(RemoteIniTest, ReadsDirectoryAndThisComputersLogin) {
  WriteAll(config.iniPath,
           "; kept\r\n[DIR]\r\nDATADIR=  \\\\server\\att  \r\n[Login]\r\nPC2_anna=11\r\nPC1_anna=  42 \r\n[Other]\r\nx=1\r\n");
  EXPECT_TRUE(ReadRemoteIni(config, dialogs, Chooser("never")));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(config.DataDir, "\\\\server\\att");
  EXPECT_EQ(config.LastLoginNumber, 42);
}

// Section and key names match without regard to case.
TEST_F(RemoteIniTest, KeysAreFoundWithoutRegardToCase) {
  WriteAll(config.iniPath, "[dir]\ndatadir=/d\n[LOGIN]\npc1_ANNA=7\n");
  EXPECT_TRUE(ReadRemoteIni(config, dialogs, Chooser("never")));
  EXPECT_EQ(config.DataDir, "/d");
  EXPECT_EQ(config.LastLoginNumber, 7);
}

// A value that is not a whole number, or that is too large, reads as 0. LastLoginNumber is set to
// 5 first to show it is overwritten.
TEST_F(RemoteIniTest, LoginValuesThatAreNoNumberReadAsZero) {
  for (const char* value : {"abc", "12x", "", "99999999999999"}) {
    WriteAll(config.iniPath, std::string("[DIR]\nDATADIR=/d\n[Login]\nPC1_anna=") + value + "\n");
    config.LastLoginNumber = 5;
    EXPECT_TRUE(ReadRemoteIni(config, dialogs, Chooser("never")));
    EXPECT_EQ(config.LastLoginNumber, 0) << value;
  }
}

// An empty DATADIR asks as on a first start, but the call returns true. The rewrite keeps every
// other key, written as "key = value".
TEST_F(RemoteIniTest, EmptyDirectoryEntryAsksAndGoesOn) {
  WriteAll(config.iniPath, "[DIR]\nDATADIR=\n[Login]\nPC1_anna=42\n[Other]\nkeep=me\n");
  EXPECT_TRUE(ReadRemoteIni(config, dialogs, Chooser("/chosen")));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kDataDirMissingText});
  EXPECT_EQ(config.DataDir, "/chosen");
  std::string text = ReadWholeFile(config.iniPath);
  EXPECT_NE(text.find("DATADIR = /chosen"), std::string::npos) << text;
  EXPECT_NE(text.find("PC1_anna = 42"), std::string::npos) << text;
  EXPECT_NE(text.find("keep = me"), std::string::npos) << text;
}

// The call returns true without a choice, and the file is left byte for byte as it was.
TEST_F(RemoteIniTest, EmptyDirectoryEntryAndNoChoiceStillReadsTrue) {
  WriteAll(config.iniPath, "[DIR]\nDATADIR=   \n");
  EXPECT_TRUE(ReadRemoteIni(config, dialogs, Chooser("")));
  EXPECT_TRUE(config.DataDir.empty());
  EXPECT_EQ(ReadWholeFile(config.iniPath), "[DIR]\nDATADIR=   \n");  // nothing written
}

// A folder standing where the file belongs makes the read fail before any message or chooser.
TEST_F(RemoteIniTest, UnreadableFileAsksNothing) {
  fs::create_directories(config.iniPath);  // a folder where the file should be
  EXPECT_FALSE(ReadRemoteIni(config, dialogs, Chooser("never")));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(chooserCalls.empty());
}

TEST_F(RemoteIniTest, LoginWriteKeepsEverythingElse) {
  WriteAll(config.iniPath, "; a comment\n[DIR]\nDATADIR=/old\n[Login]\nPC2_bob=3\n[Other]\nkeep=me\n");
  config.DataDir = "/new";
  config.LastLoginNumber = 2500;
  // With false only the login key is written. The old DATADIR, the comment and the other sections
  // stay, and no remote.ini.new is left beside the file.
  EXPECT_TRUE(WriteRemoteIni(config, false));
  std::string text = ReadWholeFile(config.iniPath);
  EXPECT_NE(text.find("; a comment"), std::string::npos) << text;
  EXPECT_NE(text.find("DATADIR = /old"), std::string::npos) << text;
  EXPECT_NE(text.find("PC2_bob = 3"), std::string::npos) << text;
  EXPECT_NE(text.find("PC1_anna = 2500"), std::string::npos) << text;
  EXPECT_NE(text.find("keep = me"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(exeDir / "remote.ini.new"));

  // With true, DATADIR is written too.
  EXPECT_TRUE(WriteRemoteIni(config, true));
  EXPECT_NE(ReadWholeFile(config.iniPath).find("DATADIR = /new"), std::string::npos);
}

TEST_F(RemoteIniTest, WriteFailureIsReportedAndLeavesTheFileAsItWas) {
  config.LastLoginNumber = 1;
  config.iniPath = exeDir / "missing" / "remote.ini";
  // A missing parent folder makes the write fail without creating the file.
  EXPECT_FALSE(WriteRemoteIni(config, true));
  EXPECT_FALSE(fs::exists(config.iniPath));

  // A remote.ini that cannot be read back is not replaced.
  config.iniPath = exeDir / "remote.ini";
  fs::create_directories(config.iniPath);
  // A remote.ini that cannot be read back makes the write fail, and the folder in its place stays.
  EXPECT_FALSE(WriteRemoteIni(config, false));
  EXPECT_TRUE(fs::is_directory(config.iniPath));
}

// The chooser answers, but storing fails. A second message names the full ini path, and the call
// returns false.
TEST_F(RemoteIniTest, ChosenDirectoryThatCannotBeStoredIsToldToTheUser) {
  config.iniPath = exeDir / "missing" / "remote.ini";
  EXPECT_FALSE(ReadRemoteIni(config, dialogs, Chooser("/data")));
  ASSERT_EQ(dialogs.Texts().size(), 2u);
  EXPECT_EQ(dialogs.Texts()[0], kDataDirMissingText);
  EXPECT_EQ(dialogs.Texts()[1], RemoteIniNotWrittenText(config));
  EXPECT_NE(dialogs.Texts()[1].find((exeDir / "missing" / "remote.ini").string()), std::string::npos);
}

TEST_F(RemoteIniTest, HebrewDirectoryRoundTripsAndWindowsCodePageIsRead) {
  // Hebrew written by WriteRemoteIni reads back unchanged.
  config.DataDir = "/נתונים/דוד";
  EXPECT_TRUE(WriteRemoteIni(config, true));
  LocalConfig back = config;
  back.DataDir.clear();
  EXPECT_TRUE(ReadRemoteIni(back, dialogs, Chooser("never")));
  EXPECT_EQ(back.DataDir, "/נתונים/דוד");

  // A file carried over from a Windows workstation holds Windows-1255.
  WriteAll(config.iniPath, "[DIR]\nDATADIR=" + ToStored("C:\\נוכחות") + "\n");
  EXPECT_TRUE(ReadRemoteIni(back, dialogs, Chooser("never")));
  EXPECT_EQ(back.DataDir, "C:\\נוכחות");
}

}  // namespace
}  // namespace dz
