// Named-field writers over the settings images, for the programs that create
// a data directory (the demo data of dadezu-report, the test fixtures). They
// write the images only; the files are written whole by WriteSettingsFiles
// and read back with LoadSettingsFiles like any other data directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "store/agreement.h"
#include "store/settings.h"

namespace dz {

// Money as the files keep it: amount x 10000 ("45.50" -> 455000).
constexpr int64_t Money(double amount) {
  return int64_t(amount * 10000.0 + (amount < 0 ? -0.5 : 0.5));
}

// The fields of worker n (1..200): the 150-byte record, the remote-access
// record and the worker's records in zv_log2.INI. Texts are UTF-8.
class WorkerWriter {
 public:
  WorkerWriter(Settings& settings, int n);

  WorkerWriter& Status(char status);           // '1' active, '0' cancelled
  WorkerWriter& Active() { return Status('1'); }
  WorkerWriter& Name(std::string_view utf8);
  WorkerWriter& Picture(std::string_view utf8);
  WorkerWriter& Card1(std::string_view text);  // as typed; the load normalises it
  WorkerWriter& Card2(std::string_view text);
  WorkerWriter& Card3(std::string_view text);
  WorkerWriter& PayrollNumber(int32_t value);
  WorkerWriter& IdNumber(int32_t value);
  WorkerWriter& Agreement(int k);
  WorkerWriter& HourlyWage(int64_t raw);       // Money(45.5)
  WorkerWriter& DailyWage(int64_t raw);
  WorkerWriter& Travel(int64_t raw);
  WorkerWriter& TravelMonthly(bool on = true);
  WorkerWriter& SortCode(int code);
  WorkerWriter& Company(int company);
  WorkerWriter& Start(std::string_view ddmmyy);  // "010113", or "" / six blanks for none
  WorkerWriter& End(std::string_view ddmmyy);
  WorkerWriter& GlobalSalary(bool on = true);
  WorkerWriter& ShowWage(bool on);
  WorkerWriter& HideWageLabels(bool on);
  WorkerWriter& WageMode(int mode);            // 128..133
  WorkerWriter& Byte(size_t offset, uint8_t value);  // any byte of the 150-byte record
  // remote-access record
  WorkerWriter& GroupName(std::string_view utf8);
  WorkerWriter& Password(std::string_view utf8);
  WorkerWriter& UpdateRights(int rights);      // 0 view only
  // zv_log2.INI
  WorkerWriter& FixedRemark(std::string_view utf8);
  WorkerWriter& Personal(size_t offset, uint8_t value);     // 89-byte personal settings record
  WorkerWriter& WeekdayMask(size_t offset, uint8_t value);  // 21-byte weekday-mask record

  int Number() const { return n_; }

 private:
  std::span<uint8_t> Rec();
  std::span<uint8_t> Remote();
  Settings& s_;
  int n_;
};

// The four records of agreement k (1..30) where the files keep them
// (agreements 1..10 in zv_log.INI, 11..30 and every special record in
// zv_log2.INI). Records are named by their letters 'M', 'D', 'S', 'X'; X
// offsets count from the start of the special record (the engine's X
// offsets are XDay offsets, from byte 1350).
class AgreementWriter {
 public:
  AgreementWriter(Settings& settings, int k);

  AgreementWriter& Name(std::string_view utf8);
  AgreementWriter& Colour(uint32_t rgb);  // display colour (M288), red in the low byte
  AgreementWriter& Byte(char record, size_t offset, uint8_t value);
  AgreementWriter& U16(char record, size_t offset, uint16_t value);
  AgreementWriter& I32(char record, size_t offset, int32_t value);
  AgreementWriter& Float(char record, size_t offset, float value);
  AgreementWriter& Time(char record, size_t offset, int hour, int minute);
  // A window of two packed times (from at offset, to at offset + 2).
  AgreementWriter& Window(char record, size_t offset, int fromHour, int fromMinute, int toHour, int toMinute);
  // Tier blocks: 23 bytes with percentages, 11 bytes without.
  AgreementWriter& Tier23(char record, size_t offset, const TierBlock& block);
  AgreementWriter& Tier11(char record, size_t offset, const TierBlock& block);
  // A break block; pairs given as (threshold hours, break minutes) and stored
  // in the block's own order. Unused pairs are (0, 0).
  AgreementWriter& Break(char record, size_t offset, BreakOrder order, bool enabled, std::initializer_list<BreakPair> pairs);
  // A byte of the engine's special-day area (byte 1350 + offset of X).
  AgreementWriter& XDay(size_t offset, uint8_t value);
  // A byte of the 27-byte report-properties record of a report code 1..81.
  AgreementWriter& ReportProperty(int code, size_t offset, uint8_t value);
  // Back to the defaults of a new agreement.
  AgreementWriter& Defaults();

  int Number() const { return k_; }

 private:
  std::span<uint8_t> Record(char record);
  Settings& s_;
  int k_;
};

// Program-wide fields of zv_log.INI and the projects of zv_log3.INI.
class SettingsWriter {
 public:
  explicit SettingsWriter(Settings& settings) : s_(settings) {}

  WorkerWriter Worker(int n) { return WorkerWriter(s_, n); }
  AgreementWriter Agreement(int k) { return AgreementWriter(s_, k); }

  SettingsWriter& Byte(size_t offset, uint8_t value);    // zv_log.INI
  SettingsWriter& Int32(size_t offset, int32_t value);
  SettingsWriter& U32(size_t offset, uint32_t value);
  SettingsWriter& Text(size_t offset, size_t capacity, std::string_view utf8);
  SettingsWriter& Byte2(size_t offset, uint8_t value);   // zv_log2.INI
  SettingsWriter& Byte3(size_t offset, uint8_t value);   // zv_log3.INI

  SettingsWriter& Version(std::string_view text);        // raw, e.g. "1.02"
  SettingsWriter& StoredDataDir(std::string_view utf8);  // the data-directory field
  SettingsWriter& FirmName(std::string_view utf8);
  SettingsWriter& AfterReportText(std::string_view utf8);
  SettingsWriter& CompaniesInUse(bool on);
  SettingsWriter& CompanyName(int n, std::string_view utf8);  // 1..10
  SettingsWriter& CompanyColour(int n, uint32_t rgb);
  SettingsWriter& CurrentCompany(int n);
  SettingsWriter& MonthStartDay(int day);
  SettingsWriter& NameByEnd(bool on);
  SettingsWriter& AutoRefresh(bool on);
  SettingsWriter& ProjectsInUse(bool on);
  SettingsWriter& ClockName(int clock, std::string_view utf8);  // 1..15
  SettingsWriter& GroupName(int g, std::string_view utf8);      // 0..9
  SettingsWriter& GroupColour(int g, uint32_t rgb);             // 0..10
  SettingsWriter& ColoursInitialised(bool on);
  SettingsWriter& Project(int record, int code, bool active, std::string_view utf8Name, uint32_t rgb = 0xFFFFFF);

 private:
  Settings& s_;
};

// Writes zv_log.INI, zv_log2.INI and zv_log3.INI of the images into `dir`
// (created when missing). `error` receives what failed.
bool WriteSettingsFiles(const Settings& settings, const std::filesystem::path& dir, std::string* error = nullptr);
// Writes one image as a file (also used to write a short or odd file).
bool WriteImageFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace dz
