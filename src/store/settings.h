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

// Offsets within one 150-byte worker record.
namespace wk {
constexpr size_t kStatus = 0, kName = 1, kPicture = 32, kCard1Text = 52, kCard1 = 66, kCard2Text = 68, kCard2 = 82;
constexpr size_t kPayrollNumber = 84, kIdNumber = 88, kAgreement = 92, kHourlyWage = 93, kDailyWage = 101;
constexpr size_t kTravel = 109, kSortCode = 119, kCompany = 121, kStartOfWork = 122, kEndOfWork = 129;
constexpr size_t kGlobalSalary = 136, kCard3Text = 137, kCard3 = 143, kTravelMonthly = 145;
constexpr size_t kShowWage = 147, kHideWageLabels = 148, kWageMode = 149;
}  // namespace wk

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
  std::string StartOfWork() const { return ReadLpString(rec, wk::kStartOfWork, 6); }
  std::string EndOfWork() const { return ReadLpString(rec, wk::kEndOfWork, 6); }
  int WageMode() const { return rec[wk::kWageMode]; }
  std::string GroupNameStored() const { return ReadLpString(remote, 0, 8); }
  std::string PasswordStored() const { return ReadLpString(remote, 9, 8); }
  int UpdateRights() const { return remote[18]; }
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

 private:
  // Start and end of work of one worker as date order keys, with the raw
  // field bytes they were computed from.
  struct EmploymentBounds {
    uint64_t rawStart = 0, rawEnd = 0;
    bool hasStart = false, hasEnd = false;
    int32_t startKey = 0, endKey = 0;
  };
  static EmploymentBounds ComputeBounds(uint64_t rawStart, uint64_t rawEnd);
  EmploymentBounds BoundsOf(int worker) const;
  std::array<EmploymentBounds, kMaxWorkers + 1> employment_{};
};

// The four records of a new agreement k (1..30), as DefaultAgreement stores them.
Agreement MakeDefaultAgreement(int k);

// Reads zv_log.INI, zv_log2.INI and zv_log3.INI from `dataDir` (file names
// matched without regard to case), with the size and version checks, the
// repairs, the card map and the merged agreements.
LoadResult LoadSettingsFiles(Settings& settings, const std::filesystem::path& dataDir);

// Case-insensitive lookup of a file name in a directory; the plain join when
// nothing matches.
std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, const std::string& name);
// A stored Windows path ("C:\DIRAVOV", "\\server\share\x") as a local path:
// on systems other than Windows a backslash is a directory separator.
std::filesystem::path StoredPathToLocal(std::string_view utf8Path);

}  // namespace dz
