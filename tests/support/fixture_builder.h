// Builds a small data directory for a test: a temporary folder (removed when
// the builder goes away) holding the three settings files, written from the
// default images plus named fields, and month files of 30-character records.
//
//   dz::test::FixtureBuilder fx;
//   fx.Worker(1).Name("דוד").Card1("7").Password("1234").Status('1').Start("010113");
//   fx.Agreement(1).Byte('M', ag::kOvertimeMode, 0).Time('M', ag::kAfterMidnightHour, 6, 0);
//   fx.Punch({.card = "0007", .date = "05/12/13", .time = "08:00"});
//   dz::Settings s;
//   ASSERT_TRUE(fx.Load(s).ok);
//
// The stored data-directory field points at the temporary folder itself, so
// month files written here are the ones the loaded settings find.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/settings.h"
#include "store/settings_writer.h"

namespace dz::test {

// ---- record lines (30 characters, Windows-1255, no CR LF) ----

// An entry (B) or exit (E) punch; also any other kind letter in this layout
// (a void record is kind 'D' with time "88:nn").
struct PunchFields {
  char kind = 'B';
  std::string card = "0001";      // padded to four digits with leading zeros
  std::string date = "01/01/13";  // dd/mm/yy
  std::string time = "08:00";     // hh:mm; "88:07" is absence report 7
  int slot = 0;                   // fixed pair 1..3, 0 placed automatically
  bool prevDay = false;           // an exit that belongs to the previous day
  bool manual = false;            // entered by hand (position 14 "1")
  int clock = 1;                  // clock number, one hexadecimal digit
  int project = 0;                // project code 0..255
  int flags = 0;                  // source flags of a clock punch (0x40 telephone)
  int value24 = 1;                // hexadecimal digit at position 24
};
std::string PunchLine(const PunchFields& f);
// A punch of `card` with the other fields at their defaults.
inline PunchFields PunchOf(char kind, std::string card, std::string date, std::string time) {
  PunchFields p;
  p.kind = kind;
  p.card = std::move(card);
  p.date = std::move(date);
  p.time = std::move(time);
  return p;
}

// The day status and remark record (S).
struct StatusFields {
  std::string card = "0001";
  std::string date = "01/01/13";
  int status = 0;          // day status code 0..12
  int minutes = 0;         // the time field, 0..4095
  std::string remark;      // UTF-8, twelve stored characters (cut or padded with blanks)
  int flags = 0;           // day option flags
};
std::string StatusLine(const StatusFields& f);

// The monthly correction record (F); values in minutes.
struct FixFields {
  std::string card = "0001";
  bool enabled = true;
  int month = 1;
  int fix100 = 0, fix125 = 0, fix150 = 0, fix200 = 0, deficit = 0;
};
std::string FixLine(const FixFields& f);

// The monthly remark (R) and the monthly money amount (M).
struct RemarkFields {
  std::string card = "0001";
  int month = 1;
  std::string text;        // UTF-8, right-aligned in 24 stored characters
};
std::string RemarkLine(const RemarkFields& f);
struct AmountFields {
  std::string card = "0001";
  int month = 1;
  std::string amount = "0.00";  // iiiiii.hh as text
};
std::string AmountLine(const AmountFields& f);

class FixtureBuilder {
 public:
  FixtureBuilder();
  ~FixtureBuilder();
  FixtureBuilder(const FixtureBuilder&) = delete;
  FixtureBuilder& operator=(const FixtureBuilder&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }

  // ---- settings images ----
  Settings& Images() { return images_; }
  SettingsWriter& Set() { return writer_; }  // program-wide fields, projects
  WorkerWriter Worker(int n) { return writer_.Worker(n); }
  AgreementWriter Agreement(int k) { return writer_.Agreement(k); }
  FixtureBuilder& SetByte(size_t offset, uint8_t value);   // zv_log.INI
  FixtureBuilder& SetInt32(size_t offset, int32_t value);  // zv_log.INI
  FixtureBuilder& SetByte2(size_t offset, uint8_t value);  // zv_log2.INI
  FixtureBuilder& SetByte3(size_t offset, uint8_t value);  // zv_log3.INI
  FixtureBuilder& SetStoredDataDir(const std::filesystem::path& dir);
  FixtureBuilder& SetStoredDataDirText(std::string_view utf8);  // e.g. "C:\\DIRAVOV"
  FixtureBuilder& Version(std::string_view text);
  FixtureBuilder& MonthStartDay(int day);

  // How the settings files are written: a file can be left out, or cut to
  // its first `size` bytes (a short file), or be longer than its image.
  FixtureBuilder& OmitSecondary2(bool omit = true);
  FixtureBuilder& OmitSecondary3(bool omit = true);
  FixtureBuilder& MainFileSize(size_t size);
  FixtureBuilder& Secondary2FileSize(size_t size);
  FixtureBuilder& Secondary3FileSize(size_t size);

  // Writes the settings files into Dir() (again after each change).
  void WriteSettings();
  // WriteSettings, then LoadSettingsFiles of Dir() into `settings`.
  LoadResult Load(Settings& settings);

  // ---- month files ----
  // Dir()/"m" + yy + mm + ".wrk" for a date "dd/mm/yy".
  std::filesystem::path MonthFile(std::string_view date) const;
  // Appends a line and CR LF to the month file of `date` (no checks).
  FixtureBuilder& AppendLine(std::string_view date, std::string_view line);
  // Appends raw bytes to the month file of `date`.
  FixtureBuilder& AppendBytes(std::string_view date, std::string_view bytes);
  // Record builders appended to the month file of their own date
  // (Fix, Remark and Amount: of `fileDate`).
  FixtureBuilder& Punch(const PunchFields& f);
  FixtureBuilder& Status(const StatusFields& f);
  FixtureBuilder& Fix(std::string_view fileDate, const FixFields& f);
  FixtureBuilder& Remark(std::string_view fileDate, const RemarkFields& f);
  FixtureBuilder& Amount(std::string_view fileDate, const AmountFields& f);

  // Any other file in Dir() (markers, odd settings files).
  std::filesystem::path WriteFile(const std::string& name, std::string_view bytes);

 private:
  std::filesystem::path dir_;
  Settings images_;
  SettingsWriter writer_{images_};
  bool omit2_ = false, omit3_ = false;
  size_t mainSize_, size2_, size3_;
};

}  // namespace dz::test
