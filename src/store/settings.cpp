/*
 * Holds the program's settings as three byte images, main, secondary2 and secondary3, one for each
 * of zv_log.INI, zv_log2.INI and zv_log3.INI, and reads and writes their fields at fixed offsets.
 * A load fills the images from the files, or from defaults when a file is absent, short or of the
 * wrong version. It then derives tables in a fixed order: the project map, the agreements merged
 * out of the images, the repairs, the card map and the wage modes, then a second merge. Typed
 * reads serve the rest of the program from the images and from these derived copies. The copies
 * hold only until the images change, though BoundsOf rechecks its cache against the raw bytes.
 */
#include "store/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "store/cp1255.h"
#include "store/time_rules.h"
#include "store/values.h"

namespace dz {

namespace {

// Messages shown to the user. The open failures end in CR LF so that the drive text
// LoadSettingsFiles appends starts on its own line.
constexpr char kMsgOpenMain[] = "שגיאה בפתיחת קובץ נתונים\r\nבדקו גישה לכונן רשת\r\n";
constexpr char kMsgOpenSecondary2[] = "שגיאה בפתיחת קובץ נתונים2\r\nבדקו גישה לכונן רשת\r\n";
constexpr char kMsgOpenSecondary3[] = "שגיאה בפתיחת קובץ  נתונים3\r\nבדקו גישה לכונן רשת\r\n";
constexpr char kMsgOldFile[] = "קובץ אתחול ישן. נפתח אחד חדש";
constexpr char kMsgWrongVersion[] = "לא נכונה INI גירסת קובץ";
constexpr char kFirstAgreementName[] = "הסכם חודשי";
constexpr char kAllCompanies[] = "כל החברות";

// White as a 24-bit colour value. It is the default for agreement, company, group and project
// colours.
constexpr uint32_t kWhite = 0xFFFFFF;

// Offsets of the per-worker side records.
constexpr size_t kWorker120Size = 120, kWorker53Size = 53;
namespace zv2x {
// Regions of the secondary2 image with no named offsets elsewhere. The 708-byte and 97-byte
// records are arrays indexed by worker number minus one; kFurther is a single 97-byte record.
constexpr size_t kWorker708 = 0, kWorker708Size = 708;
constexpr size_t kWorker97 = 192240, kWorker97Size = 97;
constexpr size_t kFurther = 211640, kFurtherSize = 97;
constexpr size_t kSpecialSize = Agreement::kSpecialSize;
}  // namespace zv2x

// Every record access below goes through Sub. The range is checked before the subspan is taken.
std::span<uint8_t> Sub(std::vector<uint8_t>& image, size_t off, size_t size) {
  CheckRange(image.size(), off, size);
  return std::span<uint8_t>(image).subspan(off, size);
}
std::span<const uint8_t> Sub(const std::vector<uint8_t>& image, size_t off, size_t size) {
  CheckRange(image.size(), off, size);
  return std::span<const uint8_t>(image).subspan(off, size);
}

// Both ends are inclusive: Fill(b, 46, 52, ' ') sets the seven bytes 46..52.
void Fill(std::span<uint8_t> b, size_t from, size_t to, uint8_t value) {  // [from, to]
  CheckRange(b.size(), from, to - from + 1);
  std::fill(b.begin() + from, b.begin() + to + 1, value);
}

void WriteI32(std::span<uint8_t> b, size_t off, int32_t v) { WriteU32(b, off, static_cast<uint32_t>(v)); }

// A tier block with percentages: limit, then widths each followed by a float.
void WriteTier23(std::span<uint8_t> b, size_t off, int limitHour, int w2, float p2, int w3, float p3, int w4,
                 float p4) {
  // The block is 23 bytes. A 2-byte packed limit hour comes first. Then follow three 7-byte tiers
  // at +2, +9 and +16, each a 2-byte width, a zero byte and a 4-byte float percentage.
  WritePacked(b, off, PackedTime{uint8_t(limitHour), 0});
  WriteU16(b, off + 2, uint16_t(w2));
  WriteU8(b, off + 4, 0);
  WriteF32(b, off + 5, p2);
  WriteU16(b, off + 9, uint16_t(w3));
  WriteU8(b, off + 11, 0);
  WriteF32(b, off + 12, p3);
  WriteU16(b, off + 16, uint16_t(w4));
  WriteU8(b, off + 18, 0);
  WriteF32(b, off + 19, p4);
}

// Writes two floats at off+1 and off+5; the byte at off is left as it was.
void WriteFirstBreakPair(std::span<uint8_t> b, size_t off, float first, float second) {
  WriteF32(b, off + 1, first);
  WriteF32(b, off + 5, second);
}

// N comes from the record type, so the span copied always has exactly the record's own size.
template <size_t N>
void CopyRecord(const std::vector<uint8_t>& image, size_t off, AgreementRecord<N>& rec) {
  auto src = Sub(image, off, N);
  std::copy(src.begin(), src.end(), rec.bytes.begin());
}

template <size_t N>
void StoreRecord(std::vector<uint8_t>& image, size_t off, const AgreementRecord<N>& rec) {
  auto dst = Sub(image, off, N);
  std::copy(rec.bytes.begin(), rec.bytes.end(), dst.begin());
}

// Where agreement k lives. The main, day and shift records share the image mds points to, while
// the special record always sits in secondary2.
struct AgreementPlaces {
  std::vector<uint8_t>* mds;  // image of the main, day and shift records
  size_t main, day, shift, special;
};

AgreementPlaces PlacesOf(Settings& s, int k) {
  // Agreements 1..10 sit in the main image. Those from 11 on sit in secondary2, renumbered from 0,
  // so agreement 12 is slot j = 1 there. Special records are indexed by k - 1 for every agreement.
  if (k < 1 || k > kMaxAgreements) throw std::out_of_range("agreement number");
  size_t i = size_t(k - 1);
  size_t special = zv2::kAgreementSpecial + Agreement::kSpecialSize * i;
  if (k <= 10)
    return {&s.main, zv::kAgreementMain + Agreement::kMainSize * i, zv::kAgreementDay + Agreement::kDaySize * i,
            zv::kAgreementShift + Agreement::kShiftSize * i, special};
  size_t j = size_t(k - 11);
  return {&s.secondary2, zv2::kAgreementMain + Agreement::kMainSize * j,
          zv2::kAgreementDay + Agreement::kDaySize * j, zv2::kAgreementShift + Agreement::kShiftSize * j, special};
}

// Reads up to `max` bytes of a file over the start of `image`. Returns the
// number of bytes read, or -1 when the file cannot be opened or read.
int64_t ReadOver(const std::filesystem::path& path, std::vector<uint8_t>& image, size_t max) {
  // Reads min(max, image.size()) bytes. A shorter file leaves the rest of the image as it was,
  // which is why callers compare the count with the full size. A short read is not an error: only
  // a failed open or a bad stream gives -1.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return -1;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return -1;
  size_t want = std::min(max, image.size());
  in.read(reinterpret_cast<char*>(image.data()), std::streamsize(want));
  if (in.bad()) return -1;
  return int64_t(in.gcount());
}

bool ExistsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

// Seven bytes are copied into a zeroed 64-bit value, so the eighth byte stays 0; an image that is
// too short gives 0. BoundKey copies the value back into bytes, so host byte order never matters.
// BoundsOf compares these raw values to test its cache.
uint64_t RawField(const std::vector<uint8_t>& image, size_t off) {
  uint64_t v = 0;
  if (image.size() >= off + 7) std::memcpy(&v, image.data() + off, 7);
  return v;
}

// The order key of a ddmmyy bound held in a raw 7-byte field; false when it
// does not name a valid date.
bool BoundKey(uint64_t raw, int32_t& key) {
  // The field is a length-prefixed string: byte 0 holds the length and bytes 1..6 the characters
  // ddmmyy. A length below 6 is rejected, and one above is read as 6. The digits become
  // "dd/mm/yy", which must pass IsValidDate before DateOrderKey gives the key.
  uint8_t b[8];
  std::memcpy(b, &raw, 8);
  size_t len = std::min<size_t>(b[0], 6);
  if (len != 6) return false;
  std::string date;
  date.reserve(8);
  date.append(reinterpret_cast<const char*>(b + 1), 2).append("/");
  date.append(reinterpret_cast<const char*>(b + 3), 2).append("/");
  date.append(reinterpret_cast<const char*>(b + 5), 2);
  if (!IsValidDate(date)) return false;
  bool ok = false;
  key = DateOrderKey(date, ok);
  return ok;
}

// ASCII only: Hebrew UTF-8 bytes and every other non-ASCII byte must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- views

std::string WorkerView::Name() const { return FromStored(NameStored()); }

// A password of blanks is no password.
bool WorkerView::MayLogIn() const { return Status() == '1' && !Trim(PasswordStored()).empty(); }

// When companies are in use, the worker's company must equal the current one. Company 0 on either
// side matches every company; a current company of 0 is captioned as all companies.
bool Settings::MayLogIn(int worker) const {
  if (worker < 1 || worker > kMaxWorkers) return false;
  WorkerView w = Worker(worker);
  if (!w.MayLogIn()) return false;
  if (!CompaniesInUse()) return true;
  int current = CurrentCompany();
  return w.Company() == current || w.Company() == 0 || current == 0;
}

// ---------------------------------------------------------------- defaults

Agreement MakeDefaultAgreement(int k) {
  // Only agreement 1 receives a name. Every byte not written here keeps the initial bytes of a new
  // Agreement.
  Agreement a;
  // main record
  auto m = a.M.span();
  if (k == 1) WriteLpString(m, ag::kName, ag::kNameCapacity, ToStored(kFirstAgreementName));
  WriteU8(m, ag::kOvertimeMode, 1);
  // A monthly-hours value of 186. The main tiers take a limit of 9 (6 on holiday eves and
  // Fridays), then widths 2, 4 and 6 at 125, 150 and 200 percent.
  WriteU16(m, ag::kMonthlyHours, 186);
  WriteTier23(m, ag::kMainTier, 9, 2, 125.0f, 4, 150.0f, 6, 200.0f);
  WriteF32(m, ag::kNonWorkBreakMinutes, 30.0f);
  WriteF32(m, ag::kNonWorkBreakThreshold, 6.0f);
  WriteTier23(m, ag::kHolidayEveTier, 6, 2, 125.0f, 4, 150.0f, 6, 200.0f);  // holiday eve
  WriteTier23(m, ag::kHolidayTier, 9, 2, 125.0f, 4, 150.0f, 6, 200.0f);  // holiday
  WriteTier23(m, ag::kFridayTier, 6, 2, 125.0f, 4, 150.0f, 6, 200.0f);  // Friday
  WriteTier23(m, ag::kSaturdayTier, 9, 2, 125.0f, 4, 150.0f, 6, 200.0f);  // Saturday
  WriteU8(m, ag::kFridayQuota, 4);
  WriteU8(m, ag::kSaturdayQuota, 4);
  WriteU8(m, ag::kEngineSetting271, 1);
  WriteU8(m, ag::kAfterMidnightHour, 6);
  WriteU8(m, ag::kAfterMidnightMinute, 0);
  WriteU8(m, ag::kEngineSetting275, 16);
  WriteU8(m, ag::kReportProperties, 1);
  WriteU32(m, ag::kColour, kWhite);
  Fill(m, tr::kEntry1Mask, tr::kExit4Mask, 255);  // weekday masks of the time rules: every day

  // day record
  auto d = a.D.span();
  WriteTier23(d, ag::kWorkdayTier, 9, 10, 0.0f, 10, 0.0f, 10, 0.0f);
  // Each window's end time is the packed value 2 bytes into the window, after its start.
  WritePacked(d, ag::kWorkdayWindow + 2, PackedTime{24, 0});  // workday shift 1 until 24:00
  WritePacked(d, ag::kFridayWindow + 2, PackedTime{24, 0});  // Friday
  WritePacked(d, ag::kSaturdayWindow + 2, PackedTime{24, 0});  // Saturday
  for (size_t off : {ag::kFridayBreak, ag::kSaturdayBreak, ag::kHolidayEveBreak, ag::kHolidayBreak, ag::kCholHamoedBreak}) WriteFirstBreakPair(d, off, 30.0f, 6.0f);
  WriteU8(d, ag::kPartTimeOwnLimit1, 1);
  WriteU8(d, ag::kPartTimeOwnLimit2, 1);

  // shift record
  auto s = a.S.span();
  for (size_t off : {ag::kWorkdayBreak3, ag::kFridayBreak3, ag::kSaturdayBreak3, ag::kHolidayEveBreak3,
                     ag::kHolidayBreak3, ag::kCholHamoedBreak3}) WriteFirstBreakPair(s, off, 30.0f, 6.0f);
  // The first and second breaks take the pair the other way round from the third breaks and the
  // day-record breaks: 6 then 30 instead of 30 then 6.
  for (size_t off : {ag::kWorkdayBreak2, ag::kWorkdayBreak1, ag::kFridayBreak2, ag::kSaturdayBreak2,
                     ag::kHolidayEveBreak2, ag::kHolidayBreak2, ag::kCholHamoedBreak2}) WriteFirstBreakPair(s, off, 6.0f, 30.0f);
  for (size_t off : {ag::kStandards, ag::kWorkdayStandard, ag::kWorkdayStandard2, ag::kWorkdayStandard3})
    WriteU8(s, off, 9);  // hours
  for (size_t off : {ag::kHolidayEveStandard, ag::kHolidayEveStandard2, ag::kHolidayEveStandard3,
                     ag::kCholHamoedStandard, ag::kCholHamoedStandard2, ag::kCholHamoedStandard3})
    WriteU8(s, off, 6);  // hours
  WriteU8(s, ag::kPartTimeHours1, 9);
  WriteU8(s, ag::kPartTimeHours2, 9);
  return a;
}

// A Settings holds full-size default images from the start, so typed reads work before any load.
Settings::Settings() { FillDefaults(); }

// Order matters. secondary2 and secondary3 must exist before ClearWorker, which also clears the
// worker's secondary2 records, and before DefaultAgreement, which stores special records there.
// RefreshEmployment runs last, over the cleared start and end fields.
void Settings::FillDefaults() {
  main.assign(zv::kSize, 0);
  DefaultSecondary2();
  DefaultSecondary3();

  std::span<uint8_t> b(main);
  WriteLpString(b, zv::kVersion, 5, "1.03");
  WriteLpString(b, zv::kDataDir, 255, "C:\\DIRAVOV");
  WriteLpString(b, zv::kBackupDir, 255, "C:\\DIRAVOV\\BACKUP");
  WriteLpString(b, zv::kThirdDir, 255, "C:\\DIRAVOV");
  WriteU8(b, zv::kShowManualMark, 1);
  WriteU8(b, zv::kMonthStartDay, 1);
  WriteU8(b, zv::kShowNightMark, 1);
  WriteU8(b, zv::kColourByGroup, 0);
  WriteI32(b, zv::kListFont, 8);
  WriteI32(b, zv::kGridFont, 8);
  WriteI32(b, zv::kLargeFont, 11);
  WriteU8(b, zv::kNameOption, 1);
  WriteU8(b, zv::kTotalsOption, 0);
  WriteI32(b, zv::kPrintFont, 8);

  for (int n = 1; n <= kMaxWorkers; ++n) ClearWorker(n);
  for (int k = 1; k <= kMaxAgreements; ++k) DefaultAgreement(k);
  cardMap.fill(0);
  RefreshEmployment();
}

// Resets worker n's records in main. The worker record is zeroed, then given status '0' (which
// CardToWorker reports as -1), agreement 1, sort code n and wage mode 128. Chosen bytes of the
// 120- and 53-byte side records and the remote record are reset, then the secondary2 records.
void Settings::ClearWorker(int n) {
  if (n < 1 || n > kMaxWorkers) throw std::out_of_range("worker number");
  size_t i = size_t(n - 1);
  auto rec = Sub(main, zv::kWorkers + zv::kWorkerSize * i, zv::kWorkerSize);
  std::fill(rec.begin(), rec.end(), 0);
  rec[wk::kStatus] = '0';
  rec[wk::kAgreement] = 1;
  rec[wk::kUnnamedByte117] = 1;
  WriteU16(rec, wk::kSortCode, uint16_t(n));
  rec[wk::kShowWage] = 1;
  rec[wk::kWageMode] = 128;

  auto r120 = Sub(main, zv::kWorker120 + kWorker120Size * i, kWorker120Size);
  // Only these offsets of the 120-byte record are zeroed; every other byte keeps what it held.
  for (size_t off : {0u, 15u, 30u, 63u, 72u, 89u, 104u, 119u}) r120[off] = 0;

  auto r53 = Sub(main, zv::kWorker53 + kWorker53Size * i, kWorker53Size);
  for (size_t off : {0u, 41u, 42u, 43u}) r53[off] = 0;
  Fill(r53, 46, 52, ' ');

  auto remote = Sub(main, zv::kRemote + zv::kRemoteSize * i, zv::kRemoteSize);
  std::fill(remote.begin(), remote.end(), 0);
  remote[ra::kLast] = ' ';

  ClearWorkerSecondary(n);
}

// Resets worker n's records in secondary2. The personal record is zeroed whole. The other records
// have chosen bytes set: in the weekday masks, bytes 0..5 and 12 become 255 and the rest 0.
void Settings::ClearWorkerSecondary(int n) {
  if (n < 1 || n > kMaxWorkers) throw std::out_of_range("worker number");
  size_t i = size_t(n - 1);
  auto r708 = Sub(secondary2, zv2x::kWorker708 + zv2x::kWorker708Size * i, zv2x::kWorker708Size);
  for (size_t off : {0u, 33u, 54u}) r708[off] = 0;
  Fill(r708, 75, 107, 0);
  Fill(r708, 108, 707, ' ');

  auto personal = Sub(secondary2, zv2::kPersonal + zv2::kPersonalSize * i, zv2::kPersonalSize);
  std::fill(personal.begin(), personal.end(), 0);

  auto r97 = Sub(secondary2, zv2x::kWorker97 + zv2x::kWorker97Size * i, zv2x::kWorker97Size);
  r97[0] = r97[1] = 0;
  Fill(r97, 14, 16, 0);
  Fill(r97, 29, 31, 0);
  Fill(r97, 44, 46, 0);
  Fill(r97, 59, 61, 0);
  r97[74] = 1;
  Fill(r97, 75, 96, 0);

  auto masks = Sub(secondary2, zv2::kWeekdayMasks + zv2::kWeekdayMaskSize * i, zv2::kWeekdayMaskSize);
  Fill(masks, 0, 5, 255);
  Fill(masks, 6, 11, 0);
  masks[12] = 255;
  Fill(masks, 13, 20, 0);

  auto remark = Sub(secondary2, zv2::kFixedRemark + zv2::kFixedRemarkSize * i, zv2::kFixedRemarkSize);
  remark[0] = 0;
  Fill(remark, 29, 44, 0);
}

// Writes the default both into the images and into the merged copy, so the two agree without
// another MergeAgreements.
void Settings::DefaultAgreement(int k) {
  Agreement a = MakeDefaultAgreement(k);
  AgreementPlaces p = PlacesOf(*this, k);
  StoreRecord(*p.mds, p.main, a.M);
  StoreRecord(*p.mds, p.day, a.D);
  StoreRecord(*p.mds, p.shift, a.S);
  StoreRecord(secondary2, p.special, a.X);
  agreements[size_t(k)] = a;
}

void Settings::DefaultSecondary2() {
  // A fresh image: the agreement regions hold zeros, which the merge then
  // copies over agreements 11..30 and every special record.
  secondary2.assign(zv2::kSize, 0);
  for (int n = 1; n <= kMaxWorkers; ++n) ClearWorkerSecondary(n);
  Fill(Sub(secondary2, zv2x::kFurther, zv2x::kFurtherSize), 0, zv2x::kFurtherSize - 1, 0);
}

// Every project record gets white at offsets 36, 40 and 44. Byte 0 and the code stay zero, so
// BuildProjectMap maps no project from a default image.
void Settings::DefaultSecondary3() {
  secondary3.assign(zv3::kSize, 0);
  for (int r = 1; r <= zv3::kProjects; ++r) {
    auto rec = Sub(secondary3, zv3::kProjectSize * size_t(r - 1), zv3::kProjectSize);
    for (size_t off : {36u, 40u, 44u}) WriteU32(rec, off, kWhite);
  }
  BuildProjectMap();
}

// ---------------------------------------------------------------- repairs and derived tables

void Settings::RepairSettings() {
  // Brings out-of-range fields of a loaded main image back to defaults. Fonts below 6 are reset,
  // as is a print font outside 6..16, so the later typed reads see usable values.
  std::span<uint8_t> b(main);
  if (ReadI32(b, zv::kListFont) < 6) WriteI32(b, zv::kListFont, 8);
  if (ReadI32(b, zv::kGridFont) < 6) WriteI32(b, zv::kGridFont, 8);
  if (ReadI32(b, zv::kLargeFont) < 6) WriteI32(b, zv::kLargeFont, 11);
  int32_t printFont = ReadI32(b, zv::kPrintFont);
  if (printFont < 6 || printFont > 16) WriteI32(b, zv::kPrintFont, 8);

  if (b[zv::kMonthStartDay] == 0) b[zv::kMonthStartDay] = 1;
  if (b[zv::kRepaired882] == 0) b[zv::kRepaired882] = 3;
  if (b[zv::kRepaired889] > 1) b[zv::kRepaired889] = 0;

  for (int n = 1; n <= kMaxWorkers; ++n) {
    size_t i = size_t(n - 1);
    auto rec = Sub(main, zv::kWorkers + zv::kWorkerSize * i, zv::kWorkerSize);
    // An empty start or end of work, or one containing a blank, becomes six blanks. Any other text
    // passes unchanged.
    for (size_t off : {wk::kStartOfWork, wk::kEndOfWork}) {
      std::string text = ReadLpString(rec, off, 6);
      if (text.empty() || text.find(' ') != std::string::npos) WriteLpString(rec, off, 6, "      ");
    }
    // A sort code of 0 takes the worker's own number, the same default ClearWorker writes.
    if (ReadU16(rec, wk::kSortCode) == 0) WriteU16(rec, wk::kSortCode, uint16_t(n));
    auto r53 = Sub(main, zv::kWorker53 + kWorker53Size * i, kWorker53Size);
    // Byte 43 of the 53-byte record becomes 0 or 1: both 1 and 255 give 1, and anything else gives
    // 0.
    r53[43] = (r53[43] == 1 || r53[43] == 255) ? 1 : 0;
  }

  // Ten company names of 21 bytes each: a length byte, then 20 characters, as CompanyName reads
  // them. When the first character is 0, the length is cleared so the name reads as empty.
  for (size_t c = 0; c < 10; ++c) {
    size_t off = zv::kCompanyNames + 21 * c;
    if (ReadU8(b, off + 1) == 0) WriteU8(b, off, 0);
  }

  // Runs once per image: kColoursInitialised is set to 255 afterwards. It covers ten company
  // colours and eleven groups (0..10), each with a colour and a 9-byte name area.
  if (b[zv::kColoursInitialised] == 0) {
    for (size_t c = 0; c < 10; ++c) WriteU32(b, zv::kCompanyColours + 4 * c, kWhite);
    for (size_t g = 0; g <= 10; ++g) {
      WriteU32(b, zv::kGroupColours + 4 * g, kWhite);
      Fill(b, zv::kGroupNames + 9 * g, zv::kGroupNames + 9 * g + 8, 0);
    }
    // The merged agreements take the colour too; the final merge of the load
    // brings back the colours as stored.
    for (int k = 1; k <= kMaxAgreements; ++k) WriteU32(agreements[size_t(k)].M.span(), ag::kColour, kWhite);
    b[zv::kColoursInitialised] = 255;
  }

  // Applies only while kRepaired887 is not 1 and kRepaired888 is 0. It sets them to 1 and 15, so
  // it never runs a second time.
  if (b[zv::kRepaired887] != 1 && b[zv::kRepaired888] == 0) {
    b[zv::kRepaired887] = 1;
    b[zv::kRepaired888] = 15;
  }
  if (b[zv::kColourByGroup] != 1) b[zv::kColourByGroup] = 0;

  // The start and end fields may just have been rewritten, so the employment cache is rebuilt from
  // them.
  RefreshEmployment();
}

// Maps card numbers 1..9999 to workers from each worker's three card texts. Each number is stored
// in its numeric field and the text is rewritten normalised. Workers are scanned in order: an
// active worker (status '1') always takes the entry, and an inactive one only takes a free one.
// For card 57 held by inactive worker 3 and active worker 8, the map gives 8. Held by active 3 and
// inactive 8, it gives 3. Between two active holders, the later wins.
void Settings::BuildCardMap() {
  cardMap.fill(0);
  for (int n = 1; n <= kMaxWorkers; ++n) {
    auto rec = Sub(main, zv::kWorkers + zv::kWorkerSize * size_t(n - 1), zv::kWorkerSize);
    bool active = rec[wk::kStatus] == '1';
    struct Card {
      size_t textOff, capacity, numberOff;
    };
    const Card cards[3] = {{wk::kCard1Text, 13, wk::kCard1}, {wk::kCard2Text, 13, wk::kCard2},
                           {wk::kCard3Text, 5, wk::kCard3}};
    for (const Card& c : cards) {
      std::string text = ReadLpString(rec, c.textOff, c.capacity);
      int64_t number = TextToInt(text);
      WriteU16(rec, c.numberOff, uint16_t(number));
      if (number == 0) {
        cardMap[0] = 0;
        continue;
      }
      WriteLpString(rec, c.textOff, c.capacity, NormalizeCardText(text));
      if (number < 0 || number > 9999) continue;  // no entry in the map
      int16_t& entry = cardMap[size_t(number)];
      if (!active && entry != 0) continue;
      entry = int16_t(n);
    }
  }
}

// Modes 128..133 are kept as stored. Any other mode is derived from byte 21 of the worker's merged
// agreement: 0 gives 128 when there is an hourly wage or no daily wage, otherwise 130; 1 gives
// 129; any other value keeps the old mode. A nonzero global salary then forces 132. Reads the
// merged agreements, so MergeAgreements must run first.
void Settings::NormaliseWageModes() {
  for (int n = 1; n <= kMaxWorkers; ++n) {
    auto rec = Sub(main, zv::kWorkers + zv::kWorkerSize * size_t(n - 1), zv::kWorkerSize);
    uint8_t mode = rec[wk::kWageMode];
    if (mode >= 128 && mode <= 133) continue;
    int k = rec[wk::kAgreement];
    if (k >= 1 && k <= kMaxAgreements) {
      uint8_t overtimeMode = agreements[size_t(k)].M.U8(21);
      if (overtimeMode == 0)
        mode = (ReadI64(rec, wk::kHourlyWage) != 0 || ReadI64(rec, wk::kDailyWage) == 0) ? 128 : 130;
      else if (overtimeMode == 1)
        mode = 129;
    }
    if (rec[wk::kGlobalSalary] != 0) mode = 132;
    rec[wk::kWageMode] = mode;
  }
}

// Copies the four records of every agreement out of the images into agreements[k], indexed from 1.
// This overwrites any change made only to the copies, such as the colours RepairSettings writes.
void Settings::MergeAgreements() {
  for (int k = 1; k <= kMaxAgreements; ++k) {
    AgreementPlaces p = PlacesOf(*this, k);
    Agreement& a = agreements[size_t(k)];
    CopyRecord(*p.mds, p.main, a.M);
    CopyRecord(*p.mds, p.day, a.D);
    CopyRecord(*p.mds, p.shift, a.S);
    CopyRecord(secondary2, p.special, a.X);
  }
}

// Two passes, inactive records first, then active ones. An active project therefore overrides an
// inactive one with the same code in projectOfCode, and among records of the same kind the later
// wins. Codes outside 1..255 are skipped. activeProjects lists active records in record order.
void Settings::BuildProjectMap() {
  projectOfCode.fill(0);
  activeProjects.clear();
  for (int pass = 0; pass < 2; ++pass) {
    bool wantActive = pass == 1;
    for (int r = 1; r <= zv3::kProjects; ++r) {
      auto rec = Sub(secondary3, zv3::kProjectSize * size_t(r - 1), zv3::kProjectSize);
      bool active = rec[0] != 0;
      if (active != wantActive) continue;
      uint16_t code = ReadU16(rec, 1);
      if (code < 1 || code > 255) continue;
      projectOfCode[code] = uint8_t(r);
      if (active) activeProjects.push_back(r);
    }
  }
}

// ---------------------------------------------------------------- typed reads

int Settings::MonthStartDay() const {
  int d = Byte(zv::kMonthStartDay);
  return d == 0 ? 1 : d;
}

std::string Settings::StoredDataDir() const { return FromStored(ReadLpString(main, zv::kDataDir, 255)); }

std::filesystem::path Settings::MonthDir() const {
  const std::string stored = StoredDataDir();
  std::filesystem::path dir = StoredPathToLocal(stored);
  // A relative stored directory is relative to the data directory the
  // settings came from, never to wherever the program was started. One
  // that starts at a root ("\\server\share\...", "/srv/...", "\DIRAVOV") or
  // at a drive letter is not relative, on any system (Windows calls a
  // rooted path without a drive letter relative).
  const bool driveLetter = stored.size() >= 2 && stored[1] == ':' &&
                           ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'));
  const bool relative = !dir.has_root_name() && !dir.has_root_directory() && !driveLetter;
  // An empty relative directory means the settings directory itself. When settingsDir is empty,
  // the path is returned as stored.
  if (relative && !settingsDir.empty()) return dir.empty() ? settingsDir : settingsDir / dir;
  return dir;
}

// The view holds spans into main, not copies of the bytes.
WorkerView Settings::Worker(int n) const {
  if (n < 1 || n > kMaxWorkers) throw std::out_of_range("worker number");
  size_t i = size_t(n - 1);
  return WorkerView{n, Sub(main, zv::kWorkers + zv::kWorkerSize * i, zv::kWorkerSize),
                    Sub(main, zv::kRemote + zv::kRemoteSize * i, zv::kRemoteSize)};
}

// An out-of-range agreement number falls back to agreement 1 instead of throwing, unlike Worker.
const Agreement& Settings::AgreementOf(int k) const {
  if (k < 1 || k > kMaxAgreements) k = 1;
  return agreements[size_t(k)];
}

const Agreement& Settings::WorkerAgreement(int worker) const {
  return AgreementOf(Worker(worker).AgreementNumber());
}

std::span<const uint8_t> Settings::PersonalRecord(int worker) const {
  if (worker < 1 || worker > kMaxWorkers) throw std::out_of_range("worker number");
  return Sub(secondary2, zv2::kPersonal + zv2::kPersonalSize * size_t(worker - 1), zv2::kPersonalSize);
}

std::span<const uint8_t> Settings::WeekdayMaskRecord(int worker) const {
  if (worker < 1 || worker > kMaxWorkers) throw std::out_of_range("worker number");
  return Sub(secondary2, zv2::kWeekdayMasks + zv2::kWeekdayMaskSize * size_t(worker - 1), zv2::kWeekdayMaskSize);
}

// A length-prefixed string of up to kFixedRemarkSize - 1 bytes at the record's start, converted
// from the stored encoding and trimmed. An invalid worker gives empty text.
std::string Settings::FixedRemark(int worker) const {
  if (worker < 1 || worker > kMaxWorkers) return "";
  auto rec = Sub(secondary2, zv2::kFixedRemark + zv2::kFixedRemarkSize * size_t(worker - 1),
                 zv2::kFixedRemarkSize);
  return Trim(FromStored(ReadLpString(rec, 0, zv2::kFixedRemarkSize - 1)));
}

std::string Settings::GroupNameStored(int g) const {
  return ReadLpString(main, zv::kGroupNames + 9 * size_t(g), 8);
}
uint32_t Settings::GroupColourStored(int g) const { return ReadU32(main, zv::kGroupColours + 4 * size_t(g)); }
// Companies are numbered from 1 and groups from 0, so only the company index is shifted.
uint32_t Settings::CompanyColourStored(int c) const {
  return ReadU32(main, zv::kCompanyColours + 4 * size_t(c - 1));
}
// FontField values are the byte offsets of the font fields in main.
void Settings::SetFontSize(FontField f, int32_t size) { WriteI32(main, size_t(f), size); }
void Settings::SetStoredDataDir(std::string_view stored) { WriteLpString(main, zv::kDataDir, 255, stored); }

// Returns an empty span instead of throwing, both for a bad number and for an image too short to
// hold the record.
std::span<const uint8_t> Settings::ProjectRecord(int project) const {
  if (project < 1 || project > zv3::kProjects) return {};
  size_t base = zv3::kProjectSize * size_t(project - 1);
  if (secondary3.size() < base + zv3::kProjectSize) return {};
  return std::span<const uint8_t>(secondary3).subspan(base, zv3::kProjectSize);
}

// Numbers outside 1..10, 0 included, give the firm name of up to 50 characters instead.
std::string Settings::CompanyName(int n) const {
  if (n < 1 || n > 10) return FromStored(ReadLpString(main, zv::kFirmName, 50));
  return FromStored(ReadLpString(main, zv::kCompanyNames + 21 * size_t(n - 1), 20));
}

std::string Settings::CompanyCaption() const {
  if (!CompaniesInUse()) return "";
  if (CurrentCompany() == 0) return kAllCompanies;
  return CompanyName(CurrentCompany());
}

// "%3.0f%%" rounds to a whole percent and pads to width 3: 125.0 gives "125%" and 50.0 gives "
// 50%".
std::string Settings::TierPercentText(int agreement, int tier) const {
  if (tier < 1 || tier > 3) return "";
  float pct = AgreementOf(agreement).TierPct(tier);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%3.0f%%", double(pct));
  return buf;
}

// ---------------------------------------------------------------- personal overlay

void OverlayPersonalRecord(const Settings& settings, int worker, Agreement& working) {
  // Lays a worker's personal settings over a working copy of the agreement's main record; the
  // stored agreement is not touched. The three parts are independent. The time rules apply when
  // the personal enabled byte is nonzero. The correction table applies when its first byte is
  // nonzero. The early/late windows apply whenever any of their bytes is nonzero.
  std::span<const uint8_t> p = settings.PersonalRecord(worker);
  std::span<const uint8_t> w = settings.WeekdayMaskRecord(worker);
  std::span<uint8_t> m = working.M.span();
  // Personal bytes from..to over main-record bytes from `dst` on.
  auto copy = [&](size_t from, size_t to, size_t dst) {
    for (size_t i = from; i <= to; ++i) WriteU8(m, dst + (i - from), ReadU8(p, i));
  };
  auto zero = [&](size_t from, size_t to) {
    for (size_t i = from; i <= to; ++i) WriteU8(m, i, 0);
  };

  if (ReadU8(p, pr::kRulesEnabled) != 0) {
    WriteU8(m, tr::kRulesEnabled, ReadU8(p, pr::kRulesEnabled));
    copy(pr::kEarlyLateWindows, pr::kWindows - 1, tr::kEarlyEntryWindow);
    copy(pr::kWindows, pr::kEntryModes - 1, tr::kEntry1);
    copy(pr::kEntryModes, pr::kEntryModes + 5, tr::kEntry1Mode);
    WriteU8(m, tr::kEntry3Mode, ReadU8(p, pr::kEntry3Mode));
    WriteU8(m, tr::kExit1Mode, ReadU8(p, pr::kExit1Mode));
    copy(pr::kExit1Tolerances, pr::kCorrectionTable - 1, tr::kExit1Mode + 1);
    // The four bytes after the second and third entry modes are cleared, not kept from the
    // agreement.
    zero(tr::kEntry2Mode + 1, tr::kEntry2Mode + 4);
    zero(tr::kEntry3Mode + 1, tr::kEntry3Mode + 4);
    for (size_t i = 0; i < 6; ++i) WriteU8(m, tr::kExit3 + i, ReadU8(w, wm::kExit3Window + i));
    for (size_t i = 0; i < 5; ++i) WriteU8(m, tr::kEntry1Mask + i, ReadU8(w, wm::kRuleMasks + i));
    WriteU8(m, tr::kEarlyLateMask, ReadU8(w, wm::kEarlyLateMask));
    WriteU8(m, tr::kExit3Mask, ReadU8(w, wm::kExit3Mask));
  }
  if (ReadU8(p, pr::kCorrectionTable) != 0) {
    copy(pr::kCorrectionTable, pr::kCorrectionWindows - 1, ag::kCorrectionTable);
    // The 18 correction-window bytes go 7 bytes into the agreement's correction table, after the
    // part copied just before.
    copy(pr::kCorrectionWindows, pr::kCorrectionWindows + 17, ag::kCorrectionTable + 7);
  }
  bool windows = false;
  // With rules enabled, the same windows were already written above. With rules disabled, nonzero
  // windows still apply.
  for (size_t i = pr::kEarlyLateWindows; i < pr::kWindows; ++i) windows = windows || ReadU8(p, i) != 0;
  if (windows) copy(pr::kEarlyLateWindows, pr::kWindows - 1, tr::kEarlyEntryWindow);
}

// ---------------------------------------------------------------- employment and cards

Settings::EmploymentBounds Settings::ComputeBounds(uint64_t rawStart, uint64_t rawEnd) {
  // Keeps the raw fields beside the keys so BoundsOf can tell whether the cache is current. A
  // bound that is not a valid date leaves hasStart or hasEnd false, which means no limit on that
  // side.
  EmploymentBounds b;
  b.rawStart = rawStart;
  b.rawEnd = rawEnd;
  b.hasStart = BoundKey(rawStart, b.startKey);
  b.hasEnd = BoundKey(rawEnd, b.endKey);
  return b;
}

void Settings::RefreshEmployment() {
  for (int n = 1; n <= kMaxWorkers; ++n) {
    size_t rec = zv::kWorkers + zv::kWorkerSize * size_t(n - 1);
    // employment_ is indexed by worker number from 1, like agreements.
    employment_[size_t(n)] =
        ComputeBounds(RawField(main, rec + wk::kStartOfWork), RawField(main, rec + wk::kEndOfWork));
  }
}

Settings::EmploymentBounds Settings::BoundsOf(int worker) const {
  size_t rec = zv::kWorkers + zv::kWorkerSize * size_t(worker - 1);
  uint64_t rawStart = RawField(main, rec + wk::kStartOfWork), rawEnd = RawField(main, rec + wk::kEndOfWork);
  const EmploymentBounds& cached = employment_[size_t(worker)];
  if (cached.rawStart == rawStart && cached.rawEnd == rawEnd) return cached;
  // The recomputed bounds are returned without updating the cache.
  return ComputeBounds(rawStart, rawEnd);  // the image was edited since the load
}

// Workers out of range are never excluded. Both limits are inclusive: a date equal to the start or
// end key lies within employment.
bool Settings::WithinEmploymentKey(int32_t dateKey, int worker, bool ignoreEnd) const {
  if (worker < 1 || worker > kMaxWorkers) return true;
  EmploymentBounds b = BoundsOf(worker);
  if (b.hasStart && dateKey < b.startKey) return false;
  if (!ignoreEnd && b.hasEnd && dateKey > b.endKey) return false;
  return true;
}

bool Settings::WithinEmployment(std::string_view date, int worker, bool ignoreEnd) const {
  if (worker < 1 || worker > kMaxWorkers) return true;
  bool ok = false;
  int32_t key = DateOrderKey(date, ok);
  if (ok) return WithinEmploymentKey(key, worker, ignoreEnd);
  // Not a plain dd/mm/yy text: compare as the date comparison does.
  EmploymentBounds b = BoundsOf(worker);
  WorkerView w = Worker(worker);
  // Turns a stored ddmmyy field into dd/mm/yy for CompareDates. Each side is still tested only
  // when its bound is a valid date.
  auto asDate = [](const std::string& t) { return t.substr(0, 2) + "/" + t.substr(2, 2) + "/" + t.substr(4, 2); };
  if (b.hasStart && CompareDates(date, asDate(w.StartOfWork())) < 0) return false;
  if (!ignoreEnd && b.hasEnd && CompareDates(date, asDate(w.EndOfWork())) > 0) return false;
  return true;
}

// Returns -2 for a number outside 1..9999 or one with no map entry, and -1 when the mapped worker
// has status '0'. Otherwise it returns the worker number.
int Settings::CardToWorker(std::string_view cardText) const {
  int64_t number = TextToInt(cardText);
  if (number <= 0 || number > 9999) return -2;
  int worker = cardMap[size_t(number)];
  if (worker < 1 || worker > kMaxWorkers) return -2;
  if (Worker(worker).Status() == '0') return -1;
  return worker;
}

std::string Settings::WorkerNameByCard(std::string_view cardText) const {
  int64_t number = TextToInt(cardText);
  // Card 0 is no card: empty card fields must not name a worker.
  if (number != 0) {
    // Searches the card texts directly instead of cardMap, so inactive workers and numbers above
    // 9999 are found too. The first worker in number order wins, and an unknown card comes back as
    // its text in brackets.
    for (int n = 1; n <= kMaxWorkers; ++n) {
      WorkerView w = Worker(n);
      if (TextToInt(w.Card1Text()) == number || TextToInt(w.Card2Text()) == number ||
          TextToInt(w.Card3Text()) == number)
        return w.Name();
    }
  }
  return "[" + std::string(cardText) + "]";
}

// ---------------------------------------------------------------- files

std::filesystem::path StoredPathToLocal(std::string_view utf8Path) {
  std::string p(utf8Path);
#ifdef _WIN32
  // From UTF-8, not from the local code page: a Hebrew folder name stays one.
  return std::filesystem::path(std::u8string(p.begin(), p.end()));
#else
  // Backslashes become slashes so a stored Windows path splits into components here.
  std::replace(p.begin(), p.end(), '\\', '/');
  return std::filesystem::path(p);
#endif
}

// The reverse direction: the path's UTF-8 text, byte for byte, in a std::string.
std::string LocalPathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Tries the exact name first, then the first directory entry that matches ignoring ASCII case.
// When nothing matches, or the directory cannot be read, the exact path comes back, so callers
// test it with ExistsFile.
std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, const std::string& name) {
  std::filesystem::path exact = dir / name;
  if (ExistsFile(exact)) return exact;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Compared as UTF-8: a Windows name need not fit the local code page.
    const std::u8string entry = it->path().filename().u8string();
    if (EqualsNoCase(std::string_view(reinterpret_cast<const char*>(entry.data()), entry.size()), name))
      return it->path();
  }
  return exact;
}

namespace {

// The usual load: three files of their whole size and the right version.
// Each covers its image entirely, so no default is made; anything else
// (false) is left to the full load, which starts again from the defaults.
bool LoadWholeSettingsFiles(Settings& settings, const std::filesystem::path& dataDir) {
  struct Image {
    const char* name;
    std::vector<uint8_t>& bytes;
    size_t size;
  };
  const Image images[] = {{"zv_log.INI", settings.main, zv::kSize},
                          {"zv_log2.INI", settings.secondary2, zv2::kSize},
                          {"zv_log3.INI", settings.secondary3, zv3::kSize}};
  for (const Image& image : images) {
    const std::filesystem::path path = FindFileNoCase(dataDir, image.name);
    if (!ExistsFile(path)) return false;
    // Each image is brought to its full size first, so only a read of exactly that size counts.
    if (image.bytes.size() != image.size) image.bytes.assign(image.size, 0);
    if (ReadOver(path, image.bytes, image.size) != int64_t(image.size)) return false;
    // The main image must start with length byte 4 and the text "1.03", the version FillDefaults
    // writes.
    if (&image.bytes == &settings.main &&
        !(settings.main[0] == 4 && std::memcmp(settings.main.data() + 1, "1.03", 4) == 0))
      return false;
  }
  // The project map comes first, then a merge so RepairSettings can colour the copies and
  // NormaliseWageModes can read byte 21 of each agreement. The final merge brings the stored
  // records back into the copies.
  settings.settingsDir = dataDir;
  settings.BuildProjectMap();
  settings.MergeAgreements();
  settings.RepairSettings();
  settings.BuildCardMap();
  settings.NormaliseWageModes();
  settings.MergeAgreements();
  return true;
}

}  // namespace

// When the whole-file load fails, a full load starts from the defaults and reads each file over
// them. ok is set only for a complete main file of version 1.03. Otherwise message tells why,
// empty for an unreadable main file, and the settings keep whatever mix of defaults and file bytes
// was reached.
LoadResult LoadSettingsFiles(Settings& settings, const std::filesystem::path& dataDir) {
  LoadResult result;
  if (LoadWholeSettingsFiles(settings, dataDir)) {
    result.ok = true;
    return result;
  }
  settings.FillDefaults();
  settings.settingsDir = dataDir;
  // The stored data directory becomes the one actually loaded from, in the stored encoding.
  WriteLpString(settings.main, zv::kDataDir, 255, ToStored(LocalPathText(dataDir)));

  std::filesystem::path mainPath = FindFileNoCase(dataDir, "zv_log.INI");
  // A missing main file stops the load before the other files are read; DriveOf's text for the
  // path follows the message.
  if (!ExistsFile(mainPath)) {
    result.message = std::string(kMsgOpenMain) + DriveOf(LocalPathText(mainPath));
    return result;
  }

  // A fresh zv_log2.INI image (FillDefaults wrote the default agreements
  // into it; here their regions hold zeros), under the file. A file of the
  // whole size covers every byte of it: then the defaults are not made.
  std::filesystem::path path2 = FindFileNoCase(dataDir, "zv_log2.INI");
  if (!ExistsFile(path2)) {
    settings.DefaultSecondary2();
  } else {
    int64_t got = ReadOver(path2, settings.secondary2, zv2::kSize);
    // For a short file, the bytes past its end must come from the fresh image and not from the one
    // holding the default agreements. So the image is reset and the file read again; a full-size
    // file skips this.
    if (got >= 0 && got < int64_t(zv2::kSize)) {
      settings.DefaultSecondary2();
      got = ReadOver(path2, settings.secondary2, zv2::kSize);
    }
    if (got < 0) {
      settings.DefaultSecondary2();
      result.message = std::string(kMsgOpenSecondary2) + DriveOf(LocalPathText(path2));
      return result;
    }
  }

  // FillDefaults made the fresh zv_log3.INI image.
  std::filesystem::path path3 = FindFileNoCase(dataDir, "zv_log3.INI");
  if (ExistsFile(path3)) {
    // A missing zv_log3.INI keeps the default image. A readable one is read over it and the
    // project map rebuilt from it.
    if (ReadOver(path3, settings.secondary3, zv3::kSize) < 0) {
      result.message = std::string(kMsgOpenSecondary3) + DriveOf(LocalPathText(path3));
      return result;
    }
    settings.BuildProjectMap();
  }

  int64_t got = ReadOver(mainPath, settings.main, zv::kSize);
  if (got < 0) return result;  // exists but cannot be read: no message
  // The merge runs before the size and version checks, so a wrong-version main file still leaves
  // its agreements in the merged copies.
  settings.MergeAgreements();

  if (got < int64_t(zv::kSize)) {
    // A short main file is taken as an old one. FillDefaults resets all three images, so what was
    // read from the other two files is dropped as well.
    settings.FillDefaults();
    result.message = kMsgOldFile;
    return result;
  }
  // A wrong version keeps the loaded bytes but stops before the repairs and the derived tables.
  if (!(settings.main[0] == 4 && std::memcmp(settings.main.data() + 1, "1.03", 4) == 0)) {
    result.message = kMsgWrongVersion;
    return result;
  }

  // The same steps as the whole-file load. The project map was already built when zv_log3.INI was
  // read.
  settings.RepairSettings();
  settings.BuildCardMap();
  settings.NormaliseWageModes();
  settings.MergeAgreements();
  result.ok = true;
  return result;
}

}  // namespace dz
