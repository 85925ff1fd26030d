// The settings of the data directory: zv_log.INI (102000 bytes),
// zv_log2.INI (300000) and zv_log3.INI (400000), read whole into byte images
// and never written; plus what is built from them at load: the merged table
// of 30 work agreements, the card map and the project map.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "store/agreement.h"
#include "store/bytes.h"

namespace dz {

constexpr int kMaxWorkers = 200;
constexpr int kMaxAgreements = 30;

// Offsets in zv_log.INI.
namespace zv {
constexpr size_t kSize = 102000;
constexpr size_t kVersion = 0, kDataDir = 6, kBackupDir = 262, kThirdDir = 518;
constexpr size_t kWorkers = 2006, kWorkerSize = 150;
constexpr size_t kAgreementMain = 32009, kAgreementDay = 35394, kAgreementShift = 38866;
constexpr size_t kWorker120 = 48866, kWorker53 = 73664, kRemote = 84275, kRemoteSize = 20;
// program-wide settings
constexpr size_t kShowManualMark = 880, kMonthStartDay = 881, kShowNightMark = 883, kColourByGroup = 886;
constexpr size_t kListFont = 891, kGridFont = 895, kLargeFont = 899, kNameOption = 903, kTotalsOption = 905;
constexpr size_t kPrintFont = 1135, kShowPhoneMark = 1139, kAutoRefresh = 1140, kNameByEnd = 1141;
constexpr size_t kClockNames = 1142, kProjectsInUse = 1397, kPrintFixedFont = 1400;
constexpr size_t kFirmName = 35029, kAfterReportText = 35080, kCompaniesInUse = 35182;
constexpr size_t kCompanyNames = 35183, kCurrentCompany = 35393;
constexpr size_t kListColouring = 88485, kGroupNames = 88486, kGroupColours = 88585;
constexpr size_t kColoursInitialised = 88629, kCompanyColours = 88830;
// Bytes of the main program's that are only repaired at the load.
constexpr size_t kRepaired882 = 882, kRepaired887 = 887, kRepaired888 = 888, kRepaired889 = 889;
}  // namespace zv

namespace zv2 {
constexpr size_t kSize = 300000;
constexpr size_t kPersonal = 141600, kPersonalSize = 89;
constexpr size_t kAgreementMain = 159400, kAgreementDay = 165440, kAgreementShift = 172240;
constexpr size_t kAgreementSpecial = 211737;
constexpr size_t kWeekdayMasks = 286797, kWeekdayMaskSize = 21;
constexpr size_t kFixedRemark = 290997, kFixedRemarkSize = 45;
}  // namespace zv2

namespace zv3 {
constexpr size_t kSize = 400000;
constexpr size_t kProjectSize = 2949;
constexpr int kProjects = 100;
}  // namespace zv3

constexpr int kMaxProjects = zv3::kProjects;

// Offsets within one project record of zv_log3.INI.
namespace pj {
constexpr size_t kCode = 0;                          // the project's code (1..255)
constexpr size_t kName = 3, kNameCapacity = 32;      // its name (stored text)
constexpr size_t kColours = 36, kColour = 44;        // three colours, the grid's is the last
}  // namespace pj

// Offsets within one 150-byte worker record.
namespace wk {
constexpr size_t kStatus = 0, kName = 1, kPicture = 32, kCard1Text = 52, kCard1 = 66, kCard2Text = 68, kCard2 = 82;
constexpr size_t kPayrollNumber = 84, kIdNumber = 88, kAgreement = 92, kHourlyWage = 93, kDailyWage = 101;
constexpr size_t kTravel = 109, kSortCode = 119, kCompany = 121, kStartOfWork = 122, kEndOfWork = 129;
constexpr size_t kGlobalSalary = 136, kCard3Text = 137, kCard3 = 143, kTravelMonthly = 145;
constexpr size_t kShowWage = 147, kHideWageLabels = 148, kWageMode = 149;
constexpr size_t kUnnamedByte117 = 117;  // a byte of the main program's, 1 in a cleared record
}  // namespace wk

// Offsets within one worker's 20-byte remote-access record.
namespace ra {
constexpr size_t kGroupName = 0, kGroupNameCapacity = 8;  // the chooser's group (stored text)
constexpr size_t kPassword = 9, kPasswordCapacity = 8;    // the login password (stored text)
constexpr size_t kUpdateRights = 18;                       // 0: the worker may only view
constexpr size_t kLast = 19;                               // a character, blank in a cleared record
}  // namespace ra

// Offsets within a worker's 89-byte personal record in zv_log2.INI: his own
// time rules and hours-correction table, laid over his agreement's.
namespace pr {
constexpr size_t kRulesEnabled = 0;       // his own time rules are in force
constexpr size_t kEarlyLateWindows = 1;   // early-entry and lateness windows (8 bytes)
constexpr size_t kWindows = 9;            // entry windows 1..3, exit windows 1..2 (30 bytes)
constexpr size_t kEntryModes = 39;        // entry window 1 mode and tolerances, entry window 2 mode (6 bytes)
constexpr size_t kEntry3Mode = 49, kExit1Mode = 54;
constexpr size_t kExit1Tolerances = 55;   // exit window 1 tolerances and the next mode (9 bytes)
constexpr size_t kCorrectionTable = 64;   // enable byte and the first window (7 bytes)
constexpr size_t kCorrectionWindows = 71;  // windows 2..4 (18 bytes)
}  // namespace pr

// Offsets within a worker's 21-byte weekday-mask record in zv_log2.INI.
namespace wm {
constexpr size_t kRuleMasks = 0;          // masks of entry windows 1..3 and exit windows 1..2
constexpr size_t kEarlyLateMask = 5;
constexpr size_t kExit3Window = 6;        // exit window 3: from, to, target (6 bytes)
constexpr size_t kExit3Mask = 12;
}  // namespace wm

// Read-only view of one worker's record and side records.
struct WorkerView {
  int number = 0;                          // 1..200
  std::span<const uint8_t> rec;            // 150 bytes
  std::span<const uint8_t> remote;         // 20 bytes

  char Status() const { return char(rec[wk::kStatus]); }
  std::string NameStored() const { return ReadLpString(rec, wk::kName, 30); }
  std::string Name() const;                // UTF-8
  std::string Card1Text() const { return ReadLpString(rec, wk::kCard1Text, 13); }
  std::string Card2Text() const { return ReadLpString(rec, wk::kCard2Text, 13); }
  std::string Card3Text() const { return ReadLpString(rec, wk::kCard3Text, 5); }
  int AgreementNumber() const { return rec[wk::kAgreement]; }
  int64_t HourlyWage() const { return ReadI64(rec, wk::kHourlyWage); }
  int64_t DailyWage() const { return ReadI64(rec, wk::kDailyWage); }
  int64_t Travel() const { return ReadI64(rec, wk::kTravel); }
  int SortCode() const { return ReadU16(rec, wk::kSortCode); }
  int Company() const { return rec[wk::kCompany]; }
  uint16_t Card1() const { return ReadU16(rec, wk::kCard1); }  // card numbers as BuildCardMap stores them
  int16_t Card2() const { return ReadI16(rec, wk::kCard2); }
  int16_t Card3() const { return ReadI16(rec, wk::kCard3); }
  int32_t PayrollNumber() const { return ReadI32(rec, wk::kPayrollNumber); }
  int32_t IdNumber() const { return ReadI32(rec, wk::kIdNumber); }
  bool TravelMonthly() const { return rec[wk::kTravelMonthly] != 0; }  // travel is a monthly sum
  bool ShowWage() const { return rec[wk::kShowWage] != 0; }
  std::string StartOfWork() const { return ReadLpString(rec, wk::kStartOfWork, 6); }
  std::string EndOfWork() const { return ReadLpString(rec, wk::kEndOfWork, 6); }
  int WageMode() const { return rec[wk::kWageMode]; }
  std::string GroupNameStored() const { return ReadLpString(remote, ra::kGroupName, ra::kGroupNameCapacity); }
  std::string PasswordStored() const { return ReadLpString(remote, ra::kPassword, ra::kPasswordCapacity); }
  int UpdateRights() const { return remote[ra::kUpdateRights]; }
  // Status "1" and a remote password that is not blank; the company filter
  // is Settings::MayLogIn's.
  bool MayLogIn() const;
};

struct LoadResult {
  bool ok = false;
  std::string message;  // UTF-8, the text the program shows; empty for a silent failure
};

class Settings {
 public:
  Settings();
  // Settings that LoadSettingsFiles fills next: no defaults are made
  // beforehand (the load makes them), and nothing may read them before.
  struct ToBeLoaded {};
  explicit Settings(ToBeLoaded) {}

  std::vector<uint8_t> main;        // zv_log.INI image
  std::vector<uint8_t> secondary2;  // zv_log2.INI image
  std::vector<uint8_t> secondary3;  // zv_log3.INI image

  // Merged agreements; index 1..30 (0 unused).
  std::array<Agreement, kMaxAgreements + 1> agreements{};
  // Card number 0..9999 -> worker number (0: none).
  std::array<int16_t, 10000> cardMap{};
  // Project code 1..255 -> record 1..100 (0: none), and the active records.
  std::array<uint8_t, 256> projectOfCode{};
  std::vector<int> activeProjects;

  // The directory the three settings files were read from (DataDir).
  std::filesystem::path settingsDir;

  void FillDefaults();                   // FillSettingsDefaults
  void DefaultSecondary2();
  void DefaultSecondary3();
  void RepairSettings();
  void BuildCardMap();                   // the caller clears the transaction index
  void NormaliseWageModes();
  void MergeAgreements();
  void BuildProjectMap();
  void ClearWorker(int n);
  void DefaultAgreement(int k);

  // ---- typed reads ----
  uint8_t Byte(size_t off) const { return ReadU8(main, off); }
  int32_t Int32(size_t off) const { return ReadI32(main, off); }
  int MonthStartDay() const;             // 1..31 (0 is repaired to 1)
  bool NameByEnd() const { return Byte(zv::kNameByEnd) != 0; }
  bool AutoRefresh() const { return Byte(zv::kAutoRefresh) != 0; }
  bool ProjectsInUse() const { return Byte(zv::kProjectsInUse) != 0; }
  bool CompaniesInUse() const { return Byte(zv::kCompaniesInUse) != 0; }
  int CurrentCompany() const { return Byte(zv::kCurrentCompany); }
  bool ShowManualMark() const { return Byte(zv::kShowManualMark) != 0; }  // "*" before a manual punch
  bool ShowNightMark() const { return Byte(zv::kShowNightMark) != 0; }    // "^" before a night exit
  bool ShowPhoneMark() const { return Byte(zv::kShowPhoneMark) != 0; }    // "~" before a phone punch
  uint8_t ColourByGroup() const { return Byte(zv::kColourByGroup); }      // 1: chooser rows coloured
  uint8_t ListColouring() const { return Byte(zv::kListColouring); }      // 0 by agreement, 1 by company
  std::string GroupNameStored(int g) const;   // group 0..10, stored text
  uint32_t GroupColourStored(int g) const;    // group 0..10
  uint32_t CompanyColourStored(int c) const;  // company 1..10
  // Font sizes of the lists, the grid and the large screen (kept within
  // bounds by the windows through SetFontSize).
  enum class FontField : size_t { List = zv::kListFont, Grid = zv::kGridFont, Large = zv::kLargeFont };
  int32_t FontSize(FontField f) const { return Int32(size_t(f)); }
  void SetFontSize(FontField f, int32_t size);
  // Replaces the stored data-directory field (stored text).
  void SetStoredDataDir(std::string_view stored);
  // The record of project 1..100; empty for another number or a short image.
  std::span<const uint8_t> ProjectRecord(int project) const;
  // The data-directory field as stored (after the load: the value in zv_log.INI),
  // converted to UTF-8; the month files and markers live there.
  std::string StoredDataDir() const;
  std::filesystem::path MonthDir() const;  // StoredDataDir as a local path

  WorkerView Worker(int n) const;          // n 1..200, throws std::out_of_range otherwise
  const Agreement& AgreementOf(int k) const;  // 1..30; others read agreement 1
  const Agreement& WorkerAgreement(int worker) const;
  std::span<const uint8_t> PersonalRecord(int worker) const;     // 89 bytes
  std::span<const uint8_t> WeekdayMaskRecord(int worker) const;  // 21 bytes
  std::string FixedRemark(int worker) const;                      // UTF-8, trimmed
  std::string CompanyName(int n) const;                           // UTF-8
  std::string CompanyCaption() const;                             // UTF-8
  std::string TierPercentText(int agreement, int tier) const;     // "%3.0f%%"

  // ---- employment ----
  bool WithinEmployment(std::string_view date, int worker, bool ignoreEnd) const;
  // Eligible as the worker chooser lists them and so allowed to log in:
  // status "1", a password that is not blank, and, with companies in use,
  // the current company (a company or current company of 0 matches all).
  bool MayLogIn(int worker) const;
  // The same test for a date already turned into its order key (DateOrderKey);
  // for scans that test one record date against several workers.
  bool WithinEmploymentKey(int32_t dateKey, int worker, bool ignoreEnd) const;
  int CardToWorker(std::string_view cardText) const;   // worker, -1 cancelled, -2 none
  std::string WorkerNameByCard(std::string_view cardText) const;

  // The defaults of worker n's records in zv_log2.INI (part of ClearWorker).
  void ClearWorkerSecondary(int n);
  // Recomputes the employment bounds kept for WithinEmployment. The load and
  // RepairSettings call it; a caller that edits start or end of work in the
  // image needs not (a changed field is noticed and read directly).
  void RefreshEmployment();

  // Start and end of work of one worker as date order keys, with the raw
  // field bytes they were computed from.
  struct EmploymentBounds {
    uint64_t rawStart = 0, rawEnd = 0;
    bool hasStart = false, hasEnd = false;
    int32_t startKey = 0, endKey = 0;
  };
  // The bounds WithinEmploymentKey tests worker n (1..200) against, as the
  // image holds them now; for a caller that tests many dates of one worker
  // while the settings stay as they are.
  EmploymentBounds BoundsOf(int worker) const;

 private:
  static EmploymentBounds ComputeBounds(uint64_t rawStart, uint64_t rawEnd);
  std::array<EmploymentBounds, kMaxWorkers + 1> employment_{};
};

// Lays worker n's personal time rules and hours-correction table over the
// main record of `working`, a working copy of his agreement.
void OverlayPersonalRecord(const Settings& settings, int worker, Agreement& working);

// The four records of a new agreement k (1..30), as DefaultAgreement stores them.
Agreement MakeDefaultAgreement(int k);

// Reads zv_log.INI, zv_log2.INI and zv_log3.INI from `dataDir` (file names
// matched without regard to case), with the size and version checks, the
// repairs, the card map and the merged agreements.
LoadResult LoadSettingsFiles(Settings& settings, const std::filesystem::path& dataDir);

// Case-insensitive lookup of a file name in a directory; the plain join when
// nothing matches. Every file the main program and this one share (settings
// files, month files, change markers) is found this way: a share with
// case-sensitive names may hold "M1502.WRK" for "m1502.wrk".
std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, const std::string& name);
// A stored Windows path ("C:\DIRAVOV", "\\server\share\x") as a local path:
// on systems other than Windows a backslash is a directory separator.
std::filesystem::path StoredPathToLocal(std::string_view utf8Path);
// A local path as UTF-8 text, for messages and the stored directory (on
// Windows not in the local code page, which cannot hold every name).
std::string LocalPathText(const std::filesystem::path& path);

}  // namespace dz
