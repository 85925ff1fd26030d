/*
 * Builds test data. Free functions format 30-character record lines from field structs; every
 * field is cut or padded to a fixed width, and the finished line is length-checked. FixtureBuilder
 * makes a fresh temporary folder and owns the settings images, which are edited through
 * SettingsWriter. WriteSettings or Load turns the images into files sized as requested. Month
 * files are appended to line by line, chosen by the record's date. The folder and everything in it
 * are deleted when the builder is destroyed.
 */
#include "support/fixture_builder.h"

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <stdlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "store/cp1255.h"

namespace dz::test {

namespace {

// Uppercase hex digits, indexed by a value 0..15.
const char kHex[] = "0123456789ABCDEF";

// Pads on the left with zeros, so "7" becomes "0007" and an empty card becomes "0000". More than
// four characters throws.
std::string Card4(std::string_view card) {
  if (card.size() > 4) throw std::invalid_argument("card number longer than four digits");
  return std::string(4 - card.size(), '0') + std::string(card);
}

// "dd/mm/yy" -> the three two-character parts.
struct DateParts {
  std::string day, month, year;
};
// Only the length is checked; the separators at 2 and 5 are not. "05/12/13" gives "05", "12",
// "13".
DateParts SplitDate(std::string_view date) {
  if (date.size() != 8) throw std::invalid_argument("date must be dd/mm/yy");
  return {std::string(date.substr(0, 2)), std::string(date.substr(3, 2)), std::string(date.substr(6, 2))};
}

// Uses only the low 8 bits, so Hex2(0x14F) is "4F". Hex4 likewise keeps the low 16 bits.
std::string Hex2(int v) { return {kHex[(v >> 4) & 15], kHex[v & 15]}; }
std::string Hex4(int v) { return Hex2((v >> 8) & 255) + Hex2(v & 255); }
// The double modulo keeps the result in 0..99 for negative input too: -1 gives "99" and 112 gives
// "12".
std::string Two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}

// Stored text of exactly `width` bytes: cut, or padded with blanks on the
// right (or on the left when `alignRight`).
std::string Fit(std::string_view utf8, size_t width, bool alignRight = false) {
  // ToStored converts to the stored encoding, so width counts stored bytes, not UTF-8 bytes.
  // Cutting keeps the start of the text.
  std::string s = ToStored(utf8);
  if (s.size() > width) s.resize(width);
  std::string pad(width - s.size(), ' ');
  return alignRight ? pad + s : s + pad;
}

// Month 1 gives 'A' and month 12 gives 'L'.
char MonthLetter(int month) {
  if (month < 1 || month > 12) throw std::invalid_argument("month must be 1..12");
  return char('A' + month - 1);
}

// Every record builder ends here, so a field of the wrong width throws instead of writing a
// shifted record.
std::string Checked(std::string line) {
  if (line.size() != 30) throw std::logic_error("record line is not 30 characters");
  return line;
}

void AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
  // Binary mode keeps "\r\n" as written. Append mode creates the file when it is missing.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out.good()) throw std::runtime_error("cannot append to " + path.string());
}

void WriteSized(const std::filesystem::path& path, const std::vector<uint8_t>& image, size_t size) {
  // Copies at most `size` bytes of the image and pads with zero bytes. A 100-byte image at size
  // 120 gains 20 zeros; at size 50 it keeps its first 50 bytes.
  std::vector<uint8_t> bytes(image.begin(), image.begin() + std::min(size, image.size()));
  bytes.resize(size, 0);
  std::string error;
  if (!WriteImageFile(path, bytes, &error)) throw std::runtime_error(error);
}

}  // namespace

// ---------------------------------------------------------------- record lines

std::string PunchLine(const PunchFields& f) {
  // Layout, counted from 0: 0 '0', 1 clock, 2-4 "000", 5-8 card, 9-10 project, 11-13 flags or
  // "001", 14-21 dd-mm-yy, 22 slot, 23 value24, 24 '1', 25-28 hhmm, 29 kind. The time's length is
  // checked, not its digits.
  if (f.time.size() != 5) throw std::invalid_argument("time must be hh:mm");
  DateParts d = SplitDate(f.date);
  std::string line;
  line += '0';
  line += kHex[f.clock & 15];
  line += "000";
  line += Card4(f.card);
  line += Hex2(f.project);
  if (f.manual) line += "001";
  else line += "0" + Hex2(f.flags);
  line += d.day + "-" + d.month + "-" + d.year;
  // The slot's low two bits plus 4 for the previous day: slot 2 with prevDay gives '6'.
  line += char('0' + (f.slot & 3) + (f.prevDay ? 4 : 0));
  line += kHex[f.value24 & 15];
  line += '1';
  line += f.time.substr(0, 2) + f.time.substr(3, 2);
  line += f.kind;
  return Checked(line);
}

// The twelve remark bytes are split into four 3-byte pieces at 2, 9, 22 and 25. The 12-bit time is
// split into hex digits at 1, 16 and 19: 480 (0x1E0) gives '1', 'E', '0'.
std::string StatusLine(const StatusFields& f) {
  DateParts d = SplitDate(f.date);
  std::string r = Fit(f.remark, 12);
  int m = f.minutes & 0xFFF;
  std::string line(30, ' ');
  // Codes 10..12 give the characters after '9' (':', ';', '<').
  line[0] = char('0' + f.status);
  line[1] = kHex[(m >> 8) & 15];
  line.replace(2, 3, r.substr(0, 3));
  line.replace(5, 4, Card4(f.card));
  line.replace(9, 3, r.substr(3, 3));
  line.replace(12, 2, Hex2(f.flags));
  line.replace(14, 2, d.day);
  line[16] = kHex[(m >> 4) & 15];
  line.replace(17, 2, d.month);
  line[19] = kHex[m & 15];
  line.replace(20, 2, d.year);
  line.replace(22, 3, r.substr(6, 3));
  line.replace(25, 3, r.substr(9, 3));
  line[28] = 'N';
  line[29] = 'S';
  return Checked(line);
}

// Total width 1 + 4 + 4 + 16 + 2 + 2 + 1 = 30. Each minute value is four hex digits, so 90 becomes
// "005A".
std::string FixLine(const FixFields& f) {
  std::string line;
  line += f.enabled ? '1' : '0';
  line += Hex4(f.fix100);
  line += Card4(f.card);
  line += Hex4(f.fix125) + Hex4(f.fix150) + Hex4(f.fix200) + Hex4(f.deficit);
  line += Two(f.month);
  line += "01";
  line += 'F';
  return Checked(line);
}

std::string RemarkLine(const RemarkFields& f) {
  std::string line;
  line += MonthLetter(f.month);
  line += Card4(f.card);
  // The text is right-aligned in 24 stored bytes. Longer text is cut from the end.
  line += Fit(f.text, 24, true);
  line += 'R';
  return Checked(line);
}

// "12.5" gives integer "12" and hundredths "50", and "7" gives "7" and "00". "3.456" is cut to
// "45". Digits and sign are not checked.
std::string AmountLine(const AmountFields& f) {
  std::string integer = f.amount, hundredths = "00";
  if (size_t dot = f.amount.find('.'); dot != std::string::npos) {
    integer = f.amount.substr(0, dot);
    hundredths = (f.amount.substr(dot + 1) + "00").substr(0, 2);
  }
  if (integer.size() > 6) throw std::invalid_argument("amount too large");
  std::string line;
  line += MonthLetter(f.month);
  line += Card4(f.card);
  // The integer is right-aligned in six characters, so "12.5" is written as "    1250".
  line += std::string(6 - integer.size(), ' ') + integer + hundredths;
  line += std::string(16, ' ');
  line += 'M';
  return Checked(line);
}

// ---------------------------------------------------------------- builder

FixtureBuilder::FixtureBuilder()
    : mainSize_(zv::kSize), size2_(zv2::kSize), size3_(zv3::kSize) {
#ifdef _WIN32
  // No mkdtemp: a random name, taken only when the folder did not exist.
  std::random_device seed;
  // The process id in the upper bits keeps seeds apart between processes that start together.
  std::mt19937_64 random(seed() ^ uint64_t(GetCurrentProcessId()) << 32);
  for (int attempt = 0;; ++attempt) {
    char name[32];
    // The name carries 48 random bits as twelve hex digits.
    std::snprintf(name, sizeof name, "dz-fixture-%012llx", (unsigned long long)(random() & 0xFFFFFFFFFFFFull));
    std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    // create_directory returns false when the folder already exists, so a name another process
    // took is never reused. That allows 102 tries before throwing.
    if (std::filesystem::create_directory(candidate, ec)) {
      dir_ = candidate;
      break;
    }
    if (attempt > 100) throw std::runtime_error("cannot create a temporary directory");
  }
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "dz-fixture-XXXXXX").string();
  // mkdtemp rewrites the X's in place, so it needs a writable buffer ending in a NUL.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary directory");
  dir_ = std::filesystem::path(buf.data());
#endif
  // Written into the images before any test edit, so a later SetStoredDataDir or
  // SetStoredDataDirText replaces it.
  SetStoredDataDir(dir_);
}

FixtureBuilder::~FixtureBuilder() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ec);
}

FixtureBuilder& FixtureBuilder::SetByte(size_t offset, uint8_t value) {
  writer_.Byte(offset, value);
  return *this;
}
FixtureBuilder& FixtureBuilder::SetInt32(size_t offset, int32_t value) {
  writer_.Int32(offset, value);
  return *this;
}
FixtureBuilder& FixtureBuilder::SetByte2(size_t offset, uint8_t value) {
  writer_.Byte2(offset, value);
  return *this;
}
FixtureBuilder& FixtureBuilder::SetByte3(size_t offset, uint8_t value) {
  writer_.Byte3(offset, value);
  return *this;
}
FixtureBuilder& FixtureBuilder::SetStoredDataDir(const std::filesystem::path& dir) {
  writer_.StoredDataDir(dir.string());
  return *this;
}
FixtureBuilder& FixtureBuilder::SetStoredDataDirText(std::string_view utf8) {
  writer_.StoredDataDir(utf8);
  return *this;
}
FixtureBuilder& FixtureBuilder::Version(std::string_view text) {
  writer_.Version(text);
  return *this;
}
FixtureBuilder& FixtureBuilder::MonthStartDay(int day) {
  writer_.MonthStartDay(day);
  return *this;
}
FixtureBuilder& FixtureBuilder::OmitSecondary2(bool omit) {
  omit2_ = omit;
  return *this;
}
FixtureBuilder& FixtureBuilder::OmitSecondary3(bool omit) {
  omit3_ = omit;
  return *this;
}
FixtureBuilder& FixtureBuilder::MainFileSize(size_t size) {
  mainSize_ = size;
  return *this;
}
FixtureBuilder& FixtureBuilder::Secondary2FileSize(size_t size) {
  size2_ = size;
  return *this;
}
FixtureBuilder& FixtureBuilder::Secondary3FileSize(size_t size) {
  size3_ = size;
  return *this;
}

// All three files are rewritten on every call. An omitted file is removed so one written earlier
// does not linger, and the error is ignored when it is already absent.
void FixtureBuilder::WriteSettings() {
  std::error_code ec;
  WriteSized(dir_ / "zv_log.INI", images_.main, mainSize_);
  if (omit2_) std::filesystem::remove(dir_ / "zv_log2.INI", ec);
  else WriteSized(dir_ / "zv_log2.INI", images_.secondary2, size2_);
  if (omit3_) std::filesystem::remove(dir_ / "zv_log3.INI", ec);
  else WriteSized(dir_ / "zv_log3.INI", images_.secondary3, size3_);
}

LoadResult FixtureBuilder::Load(Settings& settings) {
  // Writing first means edits to the images since the last WriteSettings are what gets loaded.
  WriteSettings();
  return LoadSettingsFiles(settings, dir_);
}

std::filesystem::path FixtureBuilder::MonthFile(std::string_view date) const {
  DateParts d = SplitDate(date);
  // "05/12/13" gives Dir()/m1312.wrk.
  return dir_ / ("m" + d.year + d.month + ".wrk");
}

FixtureBuilder& FixtureBuilder::AppendLine(std::string_view date, std::string_view line) {
  AppendToFile(MonthFile(date), std::string(line) + "\r\n");
  return *this;
}
FixtureBuilder& FixtureBuilder::AppendBytes(std::string_view date, std::string_view bytes) {
  AppendToFile(MonthFile(date), bytes);
  return *this;
}
FixtureBuilder& FixtureBuilder::Punch(const PunchFields& f) { return AppendLine(f.date, PunchLine(f)); }
FixtureBuilder& FixtureBuilder::Status(const StatusFields& f) { return AppendLine(f.date, StatusLine(f)); }
FixtureBuilder& FixtureBuilder::Fix(std::string_view fileDate, const FixFields& f) {
  return AppendLine(fileDate, FixLine(f));
}
FixtureBuilder& FixtureBuilder::Remark(std::string_view fileDate, const RemarkFields& f) {
  return AppendLine(fileDate, RemarkLine(f));
}
FixtureBuilder& FixtureBuilder::Amount(std::string_view fileDate, const AmountFields& f) {
  return AppendLine(fileDate, AmountLine(f));
}

std::filesystem::path FixtureBuilder::WriteFile(const std::string& name, std::string_view bytes) {
  std::filesystem::path p = dir_ / name;
  // Truncation replaces any earlier content of the file.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out.good()) throw std::runtime_error("cannot write " + p.string());
  return p;
}

}  // namespace dz::test
