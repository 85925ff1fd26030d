/*
 * Fills the three byte images of a Settings object (main, secondary2, secondary3) in place and
 * then writes each one out as a whole file. WorkerWriter and AgreementWriter each hold a reference
 * to the Settings and a 1-based number. Every setter first finds the byte span of that numbered
 * record through Sub, then writes one field at a fixed offset inside it. SettingsWriter writes
 * program-wide fields at absolute offsets and hands out the worker and agreement writers. Nothing
 * reaches disk until WriteSettingsFiles, and the Settings must outlive every writer that refers to
 * it.
 */
#include "store/settings_writer.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "store/cp1255.h"

namespace dz {

namespace {

// Calls CheckRange on the image size before taking the view. The span points into the vector's
// storage, so a resize of the image would leave it dangling. Each setter therefore asks for a
// fresh span on every call instead of keeping one.
std::span<uint8_t> Sub(std::vector<uint8_t>& image, size_t off, size_t size) {
  CheckRange(image.size(), off, size);
  return std::span<uint8_t>(image).subspan(off, size);
}

// Worker numbers are 1-based. Checking them in the constructor means n_ - 1 is never negative in
// the offset arithmetic below.
void CheckWorker(int n) {
  if (n < 1 || n > kMaxWorkers) throw std::out_of_range("worker number");
}

}  // namespace

// ---------------------------------------------------------------- workers

WorkerWriter::WorkerWriter(Settings& settings, int n) : s_(settings), n_(n) { CheckWorker(n); }

// Worker n's record starts at kWorkers + kWorkerSize * (n - 1). For example, worker 3 starts two
// record sizes past kWorkers.
std::span<uint8_t> WorkerWriter::Rec() {
  return Sub(s_.main, zv::kWorkers + zv::kWorkerSize * size_t(n_ - 1), zv::kWorkerSize);
}
// Uses the same 1-based layout, but in the separate remote-access table at kRemote.
std::span<uint8_t> WorkerWriter::Remote() {
  return Sub(s_.main, zv::kRemote + zv::kRemoteSize * size_t(n_ - 1), zv::kRemoteSize);
}

// Stores the character's code, not its digit value. So '1' is written as the byte 0x31, not 1.
WorkerWriter& WorkerWriter::Status(char status) {
  WriteU8(Rec(), wk::kStatus, uint8_t(status));
  return *this;
}
// The capacity of 30 applies to the text after ToStored has converted it, not to the UTF-8 input.
WorkerWriter& WorkerWriter::Name(std::string_view utf8) {
  WriteLpString(Rec(), wk::kName, 30, ToStored(utf8));
  return *this;
}
WorkerWriter& WorkerWriter::Picture(std::string_view utf8) {
  WriteLpString(Rec(), wk::kPicture, 19, ToStored(utf8));
  return *this;
}
// The three card fields have capacities of 13, 13 and 5 stored bytes.
WorkerWriter& WorkerWriter::Card1(std::string_view text) {
  WriteLpString(Rec(), wk::kCard1Text, 13, ToStored(text));
  return *this;
}
WorkerWriter& WorkerWriter::Card2(std::string_view text) {
  WriteLpString(Rec(), wk::kCard2Text, 13, ToStored(text));
  return *this;
}
WorkerWriter& WorkerWriter::Card3(std::string_view text) {
  WriteLpString(Rec(), wk::kCard3Text, 5, ToStored(text));
  return *this;
}
// The cast keeps the two's-complement bits, so -1 is stored as 0xFFFFFFFF.
WorkerWriter& WorkerWriter::PayrollNumber(int32_t value) {
  WriteU32(Rec(), wk::kPayrollNumber, uint32_t(value));
  return *this;
}
WorkerWriter& WorkerWriter::IdNumber(int32_t value) {
  WriteU32(Rec(), wk::kIdNumber, uint32_t(value));
  return *this;
}
WorkerWriter& WorkerWriter::Agreement(int k) {
  WriteU8(Rec(), wk::kAgreement, uint8_t(k));
  return *this;
}
// The value is already scaled by Money, as 10000 times the amount. For example, Money(45.5) gives
// 455000, which is written as a 64-bit field.
WorkerWriter& WorkerWriter::HourlyWage(int64_t raw) {
  WriteI64(Rec(), wk::kHourlyWage, raw);
  return *this;
}
WorkerWriter& WorkerWriter::DailyWage(int64_t raw) {
  WriteI64(Rec(), wk::kDailyWage, raw);
  return *this;
}
WorkerWriter& WorkerWriter::Travel(int64_t raw) {
  WriteI64(Rec(), wk::kTravel, raw);
  return *this;
}
// Boolean flags are stored as a single byte, 1 or 0.
WorkerWriter& WorkerWriter::TravelMonthly(bool on) {
  WriteU8(Rec(), wk::kTravelMonthly, on ? 1 : 0);
  return *this;
}
WorkerWriter& WorkerWriter::SortCode(int code) {
  WriteU16(Rec(), wk::kSortCode, uint16_t(code));
  return *this;
}
WorkerWriter& WorkerWriter::Company(int company) {
  WriteU8(Rec(), wk::kCompany, uint8_t(company));
  return *this;
}
// The date goes in as given, without ToStored, into a field of capacity 6 that fits ddmmyy.
WorkerWriter& WorkerWriter::Start(std::string_view ddmmyy) {
  WriteLpString(Rec(), wk::kStartOfWork, 6, ddmmyy);
  return *this;
}
WorkerWriter& WorkerWriter::End(std::string_view ddmmyy) {
  WriteLpString(Rec(), wk::kEndOfWork, 6, ddmmyy);
  return *this;
}
WorkerWriter& WorkerWriter::GlobalSalary(bool on) {
  WriteU8(Rec(), wk::kGlobalSalary, on ? 1 : 0);
  return *this;
}
WorkerWriter& WorkerWriter::ShowWage(bool on) {
  WriteU8(Rec(), wk::kShowWage, on ? 1 : 0);
  return *this;
}
WorkerWriter& WorkerWriter::HideWageLabels(bool on) {
  WriteU8(Rec(), wk::kHideWageLabels, on ? 1 : 0);
  return *this;
}
WorkerWriter& WorkerWriter::WageMode(int mode) {
  WriteU8(Rec(), wk::kWageMode, uint8_t(mode));
  return *this;
}
// The offset counts from the start of this worker's record, not from the start of the image.
WorkerWriter& WorkerWriter::Byte(size_t offset, uint8_t value) {
  WriteU8(Rec(), offset, value);
  return *this;
}
// The remote record holds the group name at 0, the password at 9 and the rights byte at 18.
WorkerWriter& WorkerWriter::GroupName(std::string_view utf8) {
  WriteLpString(Remote(), 0, 8, ToStored(utf8));
  return *this;
}
WorkerWriter& WorkerWriter::Password(std::string_view utf8) {
  WriteLpString(Remote(), 9, 8, ToStored(utf8));
  return *this;
}
WorkerWriter& WorkerWriter::UpdateRights(int rights) {
  WriteU8(Remote(), 18, uint8_t(rights));
  return *this;
}
WorkerWriter& WorkerWriter::FixedRemark(std::string_view utf8) {
  // Worker n's remark record in secondary2 is taken at kFixedRemark + kFixedRemarkSize * (n - 1).
  // The text capacity is one less than the record size.
  auto rec = Sub(s_.secondary2, zv2::kFixedRemark + zv2::kFixedRemarkSize * size_t(n_ - 1), zv2::kFixedRemarkSize);
  WriteLpString(rec, 0, zv2::kFixedRemarkSize - 1, ToStored(utf8));
  return *this;
}
// The offset is relative to this worker's own personal record in secondary2.
WorkerWriter& WorkerWriter::Personal(size_t offset, uint8_t value) {
  WriteU8(Sub(s_.secondary2, zv2::kPersonal + zv2::kPersonalSize * size_t(n_ - 1), zv2::kPersonalSize), offset,
          value);
  return *this;
}
// The offset is relative to this worker's weekday-mask record in secondary2.
WorkerWriter& WorkerWriter::WeekdayMask(size_t offset, uint8_t value) {
  WriteU8(Sub(s_.secondary2, zv2::kWeekdayMasks + zv2::kWeekdayMaskSize * size_t(n_ - 1), zv2::kWeekdayMaskSize),
          offset, value);
  return *this;
}

// ---------------------------------------------------------------- agreements

AgreementWriter::AgreementWriter(Settings& settings, int k) : s_(settings), k_(k) {
  // The check runs before Record, so k_ - 1 and k_ - 11 are never negative there.
  if (k < 1 || k > kMaxAgreements) throw std::out_of_range("agreement number");
}

std::span<uint8_t> AgreementWriter::Record(char record) {
  size_t i = size_t(k_ - 1);
  bool first = k_ <= 10;
  size_t j = first ? i : size_t(k_ - 11);
  std::vector<uint8_t>& image = first ? s_.main : s_.secondary2;
  switch (record) {
    case 'M':
      return Sub(image, (first ? zv::kAgreementMain : zv2::kAgreementMain) + Agreement::kMainSize * j,
                 Agreement::kMainSize);
    case 'D':
      return Sub(image, (first ? zv::kAgreementDay : zv2::kAgreementDay) + Agreement::kDaySize * j,
                 Agreement::kDaySize);
    case 'S':
      return Sub(image, (first ? zv::kAgreementShift : zv2::kAgreementShift) + Agreement::kShiftSize * j,
                 Agreement::kShiftSize);
    case 'X':
      return Sub(s_.secondary2, zv2::kAgreementSpecial + Agreement::kSpecialSize * i, Agreement::kSpecialSize);
    default:
      throw std::invalid_argument("agreement record letter must be M, D, S or X");
  }
}

// The name sits at offset 0 of the M record, with a capacity of 20 stored bytes.
AgreementWriter& AgreementWriter::Name(std::string_view utf8) {
  WriteLpString(Record('M'), 0, 20, ToStored(utf8));
  return *this;
}
AgreementWriter& AgreementWriter::Colour(uint32_t rgb) {
  WriteU32(Record('M'), 288, rgb);
  return *this;
}
AgreementWriter& AgreementWriter::Byte(char record, size_t offset, uint8_t value) {
  WriteU8(Record(record), offset, value);
  return *this;
}
AgreementWriter& AgreementWriter::U16(char record, size_t offset, uint16_t value) {
  WriteU16(Record(record), offset, value);
  return *this;
}
AgreementWriter& AgreementWriter::I32(char record, size_t offset, int32_t value) {
  WriteU32(Record(record), offset, uint32_t(value));
  return *this;
}
AgreementWriter& AgreementWriter::Float(char record, size_t offset, float value) {
  WriteF32(Record(record), offset, value);
  return *this;
}
// Hour and minute are truncated to uint8_t. A packed time takes two bytes, which Window and the
// tier blocks rely on for their next field.
AgreementWriter& AgreementWriter::Time(char record, size_t offset, int hour, int minute) {
  WritePacked(Record(record), offset, PackedTime{uint8_t(hour), uint8_t(minute)});
  return *this;
}
AgreementWriter& AgreementWriter::Window(char record, size_t offset, int fromHour, int fromMinute, int toHour,
                                         int toMinute) {
  Time(record, offset, fromHour, fromMinute);
  return Time(record, offset + 2, toHour, toMinute);
}
// The limit comes first, at 0. It is followed by three 7-byte groups at 2, 9 and 16, each a u16 of
// hours, a u8 of minutes and an f32 percentage: 2 + 3 * 7 = 23. The range check runs before any
// write, so a block that does not fit changes nothing.
AgreementWriter& AgreementWriter::Tier23(char record, size_t offset, const TierBlock& t) {
  auto r = Record(record);
  CheckRange(r.size(), offset, 23);
  WritePacked(r, offset, t.limit);
  WriteU16(r, offset + 2, uint16_t(t.tier2Hours));
  WriteU8(r, offset + 4, uint8_t(t.tier2Minutes));
  WriteF32(r, offset + 5, t.pct2);
  WriteU16(r, offset + 9, uint16_t(t.tier3Hours));
  WriteU8(r, offset + 11, uint8_t(t.tier3Minutes));
  WriteF32(r, offset + 12, t.pct3);
  WriteU16(r, offset + 16, uint16_t(t.furtherHours));
  WriteU8(r, offset + 18, uint8_t(t.furtherMinutes));
  WriteF32(r, offset + 19, t.pct4);
  return *this;
}
// Same layout without the percentages: 3-byte groups at 2, 5 and 8 give 11 bytes. The pct fields
// of the block are ignored.
AgreementWriter& AgreementWriter::Tier11(char record, size_t offset, const TierBlock& t) {
  auto r = Record(record);
  CheckRange(r.size(), offset, 11);
  WritePacked(r, offset, t.limit);
  WriteU16(r, offset + 2, uint16_t(t.tier2Hours));
  WriteU8(r, offset + 4, uint8_t(t.tier2Minutes));
  WriteU16(r, offset + 5, uint16_t(t.tier3Hours));
  WriteU8(r, offset + 7, uint8_t(t.tier3Minutes));
  WriteU16(r, offset + 8, uint16_t(t.furtherHours));
  WriteU8(r, offset + 10, uint8_t(t.furtherMinutes));
  return *this;
}
// The block is 25 bytes: one flag byte plus three 8-byte pairs. Both the pair count and the range
// are checked before anything is written. For one pair under ThresholdMinutes, the threshold goes
// to offset + 1 and the minutes to offset + 5. Pairs two and three, from offset + 9 to offset +
// 24, are zeroed so that older values do not survive.
AgreementWriter& AgreementWriter::Break(char record, size_t offset, BreakOrder order, bool enabled,
                                        std::initializer_list<BreakPair> pairs) {
  if (pairs.size() > 3) throw std::invalid_argument("a break block holds three pairs");
  auto r = Record(record);
  CheckRange(r.size(), offset, 25);
  WriteU8(r, offset, enabled ? 1 : 0);
  size_t i = 0;
  for (; i < pairs.size(); ++i) {
    const BreakPair& p = pairs.begin()[i];
    float first = order == BreakOrder::ThresholdMinutes ? p.thresholdHours : p.breakMinutes;
    float second = order == BreakOrder::ThresholdMinutes ? p.breakMinutes : p.thresholdHours;
    WriteF32(r, offset + 1 + 8 * i, first);
    WriteF32(r, offset + 5 + 8 * i, second);
  }
  for (; i < 3; ++i) {
    WriteF32(r, offset + 1 + 8 * i, 0.0f);
    WriteF32(r, offset + 5 + 8 * i, 0.0f);
  }
  return *this;
}
// The offset counts from kSpecialDayBase inside the X record.
AgreementWriter& AgreementWriter::XDay(size_t offset, uint8_t value) {
  return Byte('X', Agreement::kSpecialDayBase + offset, value);
}
// Codes 1..50 use 27-byte records from 0, codes 51..70 from 1489, and codes 71..81 from 2195. For
// example, code 52 starts at 1489 + 27 = 1516, and code 81 starts at 2195 + 270 = 2465.
AgreementWriter& AgreementWriter::ReportProperty(int code, size_t offset, uint8_t value) {
  if (code < 1 || code > 81 || offset >= 27) throw std::out_of_range("report property");
  size_t base = code <= 50 ? 27 * size_t(code - 1) : code <= 70 ? 1489 + 27 * size_t(code - 51)
                                                                 : 2195 + 27 * size_t(code - 71);
  return Byte('X', base + offset, value);
}
// Builds the default agreement for k_ and copies its four records over the stored ones. Each copy
// writes from.size() bytes starting at to.begin(), relying on the default records having the
// stored record sizes.
AgreementWriter& AgreementWriter::Defaults() {
  dz::Agreement a = MakeDefaultAgreement(k_);
  auto copy = [](std::span<const uint8_t> from, std::span<uint8_t> to) { std::copy(from.begin(), from.end(), to.begin()); };
  copy(a.M.view(), Record('M'));
  copy(a.D.view(), Record('D'));
  copy(a.S.view(), Record('S'));
  copy(a.X.view(), Record('X'));
  return *this;
}

// ---------------------------------------------------------------- program-wide settings

SettingsWriter& SettingsWriter::Byte(size_t offset, uint8_t value) {
  // Offsets here are absolute positions in the main image.
  WriteU8(s_.main, offset, value);
  return *this;
}
SettingsWriter& SettingsWriter::Int32(size_t offset, int32_t value) {
  WriteU32(s_.main, offset, uint32_t(value));
  return *this;
}
SettingsWriter& SettingsWriter::U32(size_t offset, uint32_t value) {
  WriteU32(s_.main, offset, value);
  return *this;
}
SettingsWriter& SettingsWriter::Text(size_t offset, size_t capacity, std::string_view utf8) {
  WriteLpString(s_.main, offset, capacity, ToStored(utf8));
  return *this;
}
// Byte2 and Byte3 write absolute offsets in secondary2 and secondary3 respectively.
SettingsWriter& SettingsWriter::Byte2(size_t offset, uint8_t value) {
  WriteU8(s_.secondary2, offset, value);
  return *this;
}
SettingsWriter& SettingsWriter::Byte3(size_t offset, uint8_t value) {
  WriteU8(s_.secondary3, offset, value);
  return *this;
}
// The version text is written raw, without ToStored.
SettingsWriter& SettingsWriter::Version(std::string_view text) {
  WriteLpString(s_.main, zv::kVersion, 5, text);
  return *this;
}
SettingsWriter& SettingsWriter::StoredDataDir(std::string_view utf8) { return Text(zv::kDataDir, 255, utf8); }
SettingsWriter& SettingsWriter::FirmName(std::string_view utf8) { return Text(zv::kFirmName, 50, utf8); }
SettingsWriter& SettingsWriter::AfterReportText(std::string_view utf8) { return Text(zv::kAfterReportText, 50, utf8); }
SettingsWriter& SettingsWriter::CompaniesInUse(bool on) { return Byte(zv::kCompaniesInUse, on ? 1 : 0); }
// Company names use a 21-byte stride with a capacity of 20, so company 3 starts at kCompanyNames +
// 42.
SettingsWriter& SettingsWriter::CompanyName(int n, std::string_view utf8) {
  if (n < 1 || n > 10) throw std::out_of_range("company number");
  return Text(zv::kCompanyNames + 21 * size_t(n - 1), 20, utf8);
}
// Colours use a 4-byte stride, so company 10 is at kCompanyColours + 36.
SettingsWriter& SettingsWriter::CompanyColour(int n, uint32_t rgb) {
  if (n < 1 || n > 10) throw std::out_of_range("company number");
  return U32(zv::kCompanyColours + 4 * size_t(n - 1), rgb);
}
SettingsWriter& SettingsWriter::CurrentCompany(int n) { return Byte(zv::kCurrentCompany, uint8_t(n)); }
SettingsWriter& SettingsWriter::MonthStartDay(int day) { return Byte(zv::kMonthStartDay, uint8_t(day)); }
SettingsWriter& SettingsWriter::NameByEnd(bool on) { return Byte(zv::kNameByEnd, on ? 1 : 0); }
SettingsWriter& SettingsWriter::AutoRefresh(bool on) { return Byte(zv::kAutoRefresh, on ? 1 : 0); }
SettingsWriter& SettingsWriter::ProjectsInUse(bool on) { return Byte(zv::kProjectsInUse, on ? 1 : 0); }
// Clock names use a 17-byte stride with a capacity of 16, so clock 15 starts at kClockNames + 238.
SettingsWriter& SettingsWriter::ClockName(int clock, std::string_view utf8) {
  if (clock < 1 || clock > 15) throw std::out_of_range("clock number");
  return Text(zv::kClockNames + 17 * size_t(clock - 1), 16, utf8);
}
// Groups are counted from 0 and use a 9-byte stride, so group 10 starts at kGroupNames + 90.
SettingsWriter& SettingsWriter::GroupName(int g, std::string_view utf8) {
  if (g < 0 || g > 10) throw std::out_of_range("group number");
  return Text(zv::kGroupNames + 9 * size_t(g), 8, utf8);
}
SettingsWriter& SettingsWriter::GroupColour(int g, uint32_t rgb) {
  if (g < 0 || g > 10) throw std::out_of_range("group number");
  return U32(zv::kGroupColours + 4 * size_t(g), rgb);
}
// This flag stores 255, not 1, when it is on.
SettingsWriter& SettingsWriter::ColoursInitialised(bool on) { return Byte(zv::kColoursInitialised, on ? 255 : 0); }
// Project records start at byte 0 of secondary3. The active flag is at 0, the u16 code at 1, the
// name at 3 with a capacity of 32, and the colour at 44.
SettingsWriter& SettingsWriter::Project(int record, int code, bool active, std::string_view utf8Name, uint32_t rgb) {
  if (record < 1 || record > zv3::kProjects) throw std::out_of_range("project record");
  auto rec = Sub(s_.secondary3, zv3::kProjectSize * size_t(record - 1), zv3::kProjectSize);
  WriteU8(rec, 0, active ? 1 : 0);
  WriteU16(rec, 1, uint16_t(code));
  WriteLpString(rec, 3, 32, ToStored(utf8Name));
  WriteU32(rec, 44, rgb);
  return *this;
}

// ---------------------------------------------------------------- files

bool WriteImageFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
  // trunc replaces any existing file of the same name. The stream state is checked after the
  // write, and again after close, because close flushes the buffer and can fail by itself. error
  // is filled only when a pointer is given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out.is_open()) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out.is_open() || !out.good()) {
    if (error) *error = "cannot write " + LocalPathText(path);
    return false;
  }
  out.close();
  if (out.fail()) {
    if (error) *error = "cannot write " + LocalPathText(path);
    return false;
  }
  return true;
}

// create_directories succeeds without error when the directory already exists. Any reported error
// is still accepted when the path turns out to be a directory anyway.
bool WriteSettingsFiles(const Settings& settings, const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec && !std::filesystem::is_directory(dir)) {
    if (error) *error = "cannot create the directory " + LocalPathText(dir);
    return false;
  }
  // The && stops at the first failed file. Files written before it stay on disk, and error holds
  // that file's message.
  return WriteImageFile(dir / "zv_log.INI", settings.main, error) &&
         WriteImageFile(dir / "zv_log2.INI", settings.secondary2, error) &&
         WriteImageFile(dir / "zv_log3.INI", settings.secondary3, error);
}

}  // namespace dz
