// Month transaction files: "m" + yy + mm + ".wrk" in the stored data
// directory, records of 30 characters + CR LF shared with the clocks and the
// main attendance program. Reading, decoding, appending and overwriting.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/file_access.h"
#include "store/settings.h"
#include "store/values.h"

namespace dz {

constexpr int kRecordChars = 30;
constexpr int kRecordBytes = 32;

// The decoded transaction record. One instance is reused for every decode;
// kinds F, M and R leave `Date` as the previous decode set it.
struct TTransRec {
  std::string ZazavNo;      // clock number "%.2d"
  std::string CardNo;       // four characters
  int16_t Worker = 0;       // 1..200, -1 cancelled worker, -2 no worker
  std::string Date;         // "dd/mm/yy"
  std::string Time = "00:00";
  char Kind = 0;
  bool IsSpecial = false;
  bool Manual = false;
  char Slot = '0';
  bool PrevDay = false;
  uint8_t Flags13 = 0;
  uint16_t Value10 = 0;
  uint8_t Value24 = 0;
  uint8_t StatusCode = 0;
  uint8_t StatusFlags = 0;
  std::string StatusText;   // 12 stored characters
  std::string StatusTime;   // hh:mm
  char FixEnabled = '0';
  uint8_t FixMonth = 0;
  std::string Fix100 = "0000", Fix125 = "0000", Fix150 = "0000", Fix200 = "0000", FixDeficit = "0000";
  uint8_t MonthLetter = 1;
  std::string RemarkText;   // 24 stored characters
  int64_t Amount = 0;       // money, raw units
  bool IsVoidReport = false;
  int32_t Position = 0;
  // P records: the five 3-character values
  std::string PValues[5];
  // The date under whose month the index files the records that carry no
  // date (F, M, R): the date of the last record of another kind that was
  // accepted; the index sets it to the file's month when a scan starts.
  std::string IndexMonthDate;
};

// Card numbers and employment bounds of every worker, taken from the settings
// once so that decoding a whole month file does not parse them per record.
// Build it again whenever the settings change.
struct DecodeCache {
  std::array<int16_t, 10000> workerOfCard{};  // CardToWorker of a four-digit card
  // Employment bounds as date keys (DateOrderKey of store/values.h); 0
  // where the bound does not restrict.
  struct Bounds {
    int32_t start = 0;
    int32_t end = 0;
  };
  std::array<Bounds, kMaxWorkers + 1> employment{};
  void Build(const Settings& settings);
};

struct DecodeContext {
  const Settings* settings = nullptr;
  const DecodeCache* cache = nullptr;  // optional; must match `settings`
  int currentWorker = 1;
  std::string periodStart;  // "dd/mm/yy"
  std::string periodEnd;
  // The order keys of periodStart and periodEnd, worked out once by SetPeriod
  // (periodKeys false: the texts are compared record by record).
  bool periodKeys = false;
  int32_t periodStartKey = 0;
  int32_t periodEndKey = 0;
  void SetPeriod(std::string_view start, std::string_view end) {
    periodStart = std::string(start);
    periodEnd = std::string(end);
    bool okStart = false, okEnd = false;
    periodStartKey = DateOrderKey(periodStart, okStart);
    periodEndKey = DateOrderKey(periodEnd, okEnd);
    periodKeys = okStart && okEnd;
  }
};

// "mYYMM.wrk" in the stored data directory, or the existing file of that
// name in another case.
std::filesystem::path MonthFileName(const Settings& settings, std::string_view date);
// The name of that file in lower case ("m1312.wrk").
std::string MonthFileBaseName(std::string_view date);
int64_t FileSizeOf(const std::filesystem::path& path);

// Reads one record from the file's current position (see the reading rule of
// the format: 32 bytes ending in LF, otherwise byte by byte up to CR LF).
// Returns false at the end of the file with nothing read.
bool ReadRecordLine(ReadableFile& file, std::string& line, int32_t& position);
// How DecodeRecord treats the worker and the period of a record.
struct DecodeOptions {
  // A record of the period is filed under ctx.currentWorker, whoever's card
  // it carries (ignored when the period check is skipped).
  bool useCurrentWorker = false;
  // Dates outside ctx.periodStart..periodEnd are accepted.
  bool skipPeriodCheck = false;
};
// The month loader: records of the period, filed under the current worker.
inline constexpr DecodeOptions kDecodeForMonthLoad{.useCurrentWorker = true, .skipPeriodCheck = false};
// The index scan: every date, each record under its own card's worker.
inline constexpr DecodeOptions kDecodeForScan{.useCurrentWorker = false, .skipPeriodCheck = true};

bool DecodeRecord(std::string_view line, TTransRec& rec, const DecodeContext& ctx, DecodeOptions options);
// DecodeRecord as the index scan calls it (kDecodeForScan): the same tests
// and result, but of the decoded
// record only `Worker`, `Kind`, `IsSpecial`, `Date` and `IndexMonthDate` are
// set; the fields that only the month loader reads are left as they were.
bool DecodeForIndex(std::string_view line, TTransRec& rec, const DecodeContext& ctx);

// The index scan's fast path for its most common record: kind B or E, the
// card four digits, the date "dd-mm-yy" with digits in place. Compares the
// fields in place and looks the card up in `cache`. Returns -1 for any other
// line (the full decoder decides those); otherwise 1 (accepted) or 0, with
// `worker` as the decoder sets it and `date` the record's date as the
// decoder writes it ("dd/mm/yy", eight bytes).
[[gnu::always_inline]] inline int ClassifyPunchForIndex(const char* p, const DecodeCache& cache, int& worker,
                                                        uint64_t& date) {
  const char kind = p[29];
  if (kind != 'B' && kind != 'E') return -1;
  if constexpr (std::endian::native == std::endian::little) {
    // The date "dd-mm-yy" and the card as words: a byte is a digit when its
    // high nibble is 3 and adding 6 leaves it so (no carry can leave a byte
    // whose high nibble is 3, so the bytes are tested independently).
    uint64_t x;
    uint32_t c;
    std::memcpy(&x, p + 14, 8);
    std::memcpy(&c, p + 5, 4);
    constexpr uint64_t kDigitBytes = 0xFFFF00FFFF00FFFFull;  // dd mm yy
    constexpr uint64_t kDashBytes = 0x0000FF0000FF0000ull;
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull & kDigitBytes;
    constexpr uint64_t kThrees = 0x3030303030303030ull & kDigitBytes;
    constexpr uint64_t kSixes = 0x0606060606060606ull & kDigitBytes;
    const bool dateOk = (x & kDashBytes) == (0x2D2D2D2D2D2D2D2Dull & kDashBytes) && (x & kHigh) == kThrees &&
                        ((x + kSixes) & kHigh) == kThrees;
    const bool cardOk = (c & 0xF0F0F0F0u) == 0x30303030u && ((c + 0x06060606u) & 0xF0F0F0F0u) == 0x30303030u;
    if (!(dateOk && cardOk)) return -1;
    date = x | 0x0000020000020000ull;  // '-' (0x2D) becomes '/' (0x2F)
  } else {
    if (p[16] != '-' || p[19] != '-') return -1;
    auto digit = [p](int i) { return static_cast<unsigned>(p[i] - '0') <= 9u; };
    if (!(digit(5) && digit(6) && digit(7) && digit(8) && digit(14) && digit(15) && digit(17) && digit(18) &&
          digit(20) && digit(21)))
      return -1;
    char d[8] = {p[14], p[15], '/', p[17], p[18], '/', p[20], p[21]};
    std::memcpy(&date, d, 8);
  }
  const int card = (p[5] - '0') * 1000 + (p[6] - '0') * 100 + (p[7] - '0') * 10 + (p[8] - '0');
  const int w = cache.workerOfCard[size_t(card)];
  worker = w;
  if (w <= 0) return 0;
  if (w <= kMaxWorkers) {
    const DecodeCache::Bounds& b = cache.employment[size_t(w)];
    if ((b.start | b.end) != 0) {
      const int32_t key = DateOrderKey((p[14] - '0') * 10 + (p[15] - '0'), (p[17] - '0') * 10 + (p[18] - '0'),
                                       (p[20] - '0') * 10 + (p[21] - '0'));
      if ((b.start != 0 && key < b.start) || (b.end != 0 && key > b.end)) return 0;
    }
  }
  return 1;
}

// ClassifyPunchForIndex applied to `rec`: 1 or 0 with `rec` left exactly as
// DecodeForIndex leaves it (accepted or not; also the date that a
// following F record takes), or -1, touching nothing.
inline int DecodePunchForIndex(std::string_view line, TTransRec& rec, const DecodeCache& cache) {
  if (line.size() != size_t(kRecordChars)) return -1;
  int worker = 0;
  uint64_t date = 0;
  const int result = ClassifyPunchForIndex(line.data(), cache, worker, date);
  if (result < 0) return result;
  rec.Kind = line[29];
  rec.IsSpecial = false;
  rec.Worker = int16_t(worker);
  rec.Date.resize(8);
  std::memcpy(rec.Date.data(), &date, 8);
  if (result == 1) {
    rec.IndexMonthDate.resize(8);
    std::memcpy(rec.IndexMonthDate.data(), &date, 8);
  }
  return result;
}

// ---- writing ----

// Makes sure the file exists (creating its directory and the file when
// missing) and returns its size, the position where an appended record
// would start; -1 when the file cannot be opened. `error` receives
// "לא ניתן לייצר ספריה " + the directory when the directory cannot be made.
// Writers use AppendRecord, which reports where the record really landed.
int64_t OpenForAppend(FileAccess& fs, const std::filesystem::path& path, std::string* error);
// Appends the 30 characters and CR LF in one write. Fails, writing nothing,
// when `record` is not exactly 30 characters.
AppendResult AppendRecord(FileAccess& fs, const std::filesystem::path& path, std::string_view record,
                          std::string* error);
// Overwrites bytes of an existing file in place; never creates or extends it.
bool OverwriteAt(FileAccess& fs, const std::filesystem::path& path, int64_t position, std::string_view bytes);

// What lies at a remembered record position.
enum class RecordCheck {
  Match,        // a whole record of the worker, of one of the expected kinds
  NotThisRecord,  // missing file, no whole record there, another worker's record or another kind
  ReadError,    // the file exists but could not be read
};
// Reads the whole record at `position` into `record` (30 characters) and
// checks that its card (positions 6-9, or 2-5 for kinds R and M) names
// `worker` and that its kind letter is one of `kinds`.
RecordCheck CheckRecordAt(FileAccess& fs, const std::filesystem::path& path, int64_t position,
                          const Settings& settings, int worker, std::string_view kinds, std::string* record = nullptr);
// What an in-place write left in the file.
enum class OverwriteOutcome {
  Written,        // the record reads back as the new record
  NotThisRecord,  // CheckRecordAt found no record of this worker there: nothing written
  Failed,         // the record reads back as the old record: nothing written
  Damaged,        // the record reads back as neither (or cannot be read back) after every
                  // try to write the old bytes again: the record there may be damaged
};
// How often the old bytes are written again over a record that reads back
// half new, half old.
inline constexpr int kRestoreTries = 3;
// Writes `bytes` at `position` + `offset` of a record that held `oldRecord`
// (its 30 characters), then reads the record back. A record that is neither
// the old nor the new one gets the old bytes again, up to kRestoreTries
// times. A file shared with other programs can hold no journal, so this is
// what can be promised: the outcome says what the file holds afterwards, as
// far as it can be read back.
OverwriteOutcome OverwriteVerified(FileAccess& fs, const std::filesystem::path& path, int64_t position, int offset,
                                   std::string_view bytes, std::string_view oldRecord);
// Overwrites `bytes` at `position` + `offset` only when CheckRecordAt finds
// this worker's record there; another writer's record is never touched. The
// write is verified (OverwriteVerified).
OverwriteOutcome OverwriteRecordChecked(FileAccess& fs, const std::filesystem::path& path, int64_t position,
                                        const Settings& settings, int worker, std::string_view kinds, int offset,
                                        std::string_view bytes);

}  // namespace dz
