// Month transaction files: "m" + yy + mm + ".wrk" in the stored data
// directory, records of 30 characters + CR LF shared with the clocks and the
// main attendance program. Reading, decoding, appending and overwriting.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

// The scan's fast path tests a whole record in vector operations: SSE2 on
// every x86-64, AVX2 (with GCC and clang) where the scan finds it at run
// time. Not on Windows: GCC there does not align the stack for AVX
// registers it spills. DZ_NO_SIMD builds the byte-by-byte form everywhere,
// so that it can be tested.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(DZ_NO_SIMD)
#define DZ_SCAN_SSE2 1
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define DZ_SCAN_AVX2 1
#include <immintrin.h>
#endif
#endif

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

// A worker's employment as the date keys it covers.
struct PunchRange {
  int32_t first = INT32_MIN;
  int32_t last = INT32_MAX;
};
// What the run loop looks up (PunchTables), as values it can keep in
// registers.
struct PunchLookup {
  const int16_t* workerOfCard;
  const PunchRange* employment;
  const bool* wholeMonth;
  uint64_t monthBytes;
};
// The tables of DecodeCache as the scan's run loop looks records up in
// them, for the month file of "mm/yy" `month`: the employment bounds of
// every worker as a range of date keys that always holds (the whole range
// where a bound does not restrict), and whether a worker is employed on
// every date the file's month can hold (days 00 to 99), so that his
// records of that month need no date key.
struct PunchTables {
  using Range = PunchRange;
  const int16_t* workerOfCard = nullptr;
  std::array<Range, kMaxWorkers + 1> employment{};  // [0]: no worker's
  // The date bytes "mm-yy" of the month as they stand at 17..21 of a
  // record (bytes 3..7 of the date word, the others 0); all bits set when
  // `month` is not a plain "mm/yy" (no record is then of the month).
  uint64_t monthBytes = ~uint64_t(0);
  static constexpr uint64_t kMonthMask =
      std::endian::native == std::endian::little ? 0xFFFFFFFFFF000000ull : 0x000000FFFFFFFFFFull;
  // [w + 2] for the worker w of a card (-2 .. kMaxWorkers): a real worker,
  // employed through the whole month.
  std::array<bool, kMaxWorkers + 3> wholeMonth{};

  PunchLookup Lookup() const { return {workerOfCard, employment.data(), wholeMonth.data(), monthBytes}; }

  PunchTables(const DecodeCache& cache, const char* month) : workerOfCard(cache.workerOfCard.data()) {
    for (size_t w = 1; w <= size_t(kMaxWorkers); ++w) {
      const DecodeCache::Bounds& b = cache.employment[w];
      if (b.start != 0) employment[w].first = b.start;
      if (b.end != 0) employment[w].last = b.end;
    }
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (month[2] != '/' || !digit(month[0]) || !digit(month[1]) || !digit(month[3]) || !digit(month[4])) return;
    const char m[8] = {0, 0, 0, month[0], month[1], '-', month[3], month[4]};
    std::memcpy(&monthBytes, m, 8);
    const int mm = (month[0] - '0') * 10 + (month[1] - '0'), yy = (month[3] - '0') * 10 + (month[4] - '0');
    const int32_t firstKey = DateOrderKey(0, mm, yy), lastKey = DateOrderKey(99, mm, yy);
    for (size_t w = 1; w <= size_t(kMaxWorkers); ++w)
      wholeMonth[w + 2] = employment[w].first <= firstKey && employment[w].last >= lastKey;
  }
};

// What the scan's run loop learns of a whole 32-byte record at once.
struct PunchRecord {
  int result = -1;       // -2: not ending in LF; -1: for the decoder; 1 or 0 as ClassifyPunchForIndex
  int worker = 0;        // as ClassifyPunchForIndex sets it (result 0 or 1)
  bool inMonth = false;  // the date is of the tables' month (result 0 or 1)
  uint64_t date = 0;     // the date bytes "dd-mm-yy" as they stand in the record (result 0 or 1)
};

// The order key (DateOrderKey) of the date bytes "dd-mm-yy" of a record,
// whose six digits and two dashes are known to be in place.
[[gnu::always_inline]] inline int32_t PunchDateKey(uint64_t raw) {
  if constexpr (std::endian::native == std::endian::little) {
    // Each pair of digits as one byte: byte 0 the day, 3 the month, 6 the year.
    const uint64_t v = raw - 0x30302D30302D3030ull;
    const uint64_t t = v * 10 + (v >> 8);
    const int32_t year = int32_t((t >> 48) & 0xFF);
    return int32_t(t & 0xFF) + 32 * int32_t((t >> 24) & 0xFF) + 2100 * year + (year < 80 ? 210000 : 0);
  } else {
    char d[8];
    std::memcpy(d, &raw, 8);
    return DateOrderKey((d[0] - '0') * 10 + (d[1] - '0'), (d[3] - '0') * 10 + (d[4] - '0'),
                        (d[6] - '0') * 10 + (d[7] - '0'));
  }
}

// The part of ClassifyPunchRecord after the bytes were tested: the card's
// number (its four digits in place), its worker, the month and employment.
[[gnu::always_inline]] inline PunchRecord FinishPunchRecord(const char* p, PunchLookup tables) {
  PunchRecord out;
  uint32_t card;
  std::memcpy(&out.date, p + 14, 8);
  if constexpr (std::endian::native == std::endian::little) {
    // Four digits to their number: pairs first, then the two pairs.
    uint32_t c;
    std::memcpy(&c, p + 5, 4);
    const uint32_t v = c - 0x30303030u;
    const uint32_t pairs = (v * 10 + (v >> 8)) & 0x00FF00FFu;
    card = ((pairs * (1u + (100u << 16))) >> 16) & 0xFFFFu;
  } else {
    card = uint32_t((p[5] - '0') * 1000 + (p[6] - '0') * 100 + (p[7] - '0') * 10 + (p[8] - '0'));
  }
  const int w = tables.workerOfCard[card];
  out.worker = w;
  out.inMonth = (out.date & PunchTables::kMonthMask) == tables.monthBytes;
  if (out.inMonth && tables.wholeMonth[size_t(w + 2)]) [[likely]] {
    out.result = 1;
    return out;
  }
  const int32_t key = PunchDateKey(out.date);
  const PunchRange& range = tables.employment[size_t(w > 0 && w <= kMaxWorkers ? w : 0)];
  out.result = w > 0 && key >= range.first && key <= range.last;
  return out;
}

// Whether the 32 bytes at `p` (all readable) are a B or E record whose
// card and date are digits and dashes in place, ending in LF: what the fast
// path takes; the decoder takes any other line.
[[gnu::always_inline]] inline bool PunchBytesOk(const char* p) {
#if defined(DZ_SCAN_SSE2)
  // Per byte: (byte - base) must not exceed the limit (unsigned, with
  // saturation): digits '0' + 9, the dashes, the LF and the kinds 'B'..'E'
  // (C and D are told apart below); 0xFF where the byte does not matter.
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i baseLo = _mm_setr_epi8(0, 0, 0, 0, 0, '0', '0', '0', '0', 0, 0, 0, 0, 0, '0', '0');
  const __m128i limitLo = _mm_setr_epi8(-1, -1, -1, -1, -1, 9, 9, 9, 9, -1, -1, -1, -1, -1, 9, 9);
  const __m128i baseHi = _mm_setr_epi8('-', '0', '0', '-', '0', '0', 0, 0, 0, 0, 0, 0, 0, 'B', 0, '\n');
  const __m128i limitHi = _mm_setr_epi8(0, 9, 9, 0, 9, 9, -1, -1, -1, -1, -1, -1, -1, 3, -1, 0);
  const __m128i over = _mm_or_si128(_mm_subs_epu8(_mm_sub_epi8(lo, baseLo), limitLo),
                                    _mm_subs_epu8(_mm_sub_epi8(hi, baseHi), limitHi));
  const bool bytesOk = _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
#else
  bool bytesOk = p[kRecordBytes - 1] == '\n' && (p[29] == 'B' || p[29] == 'E') && p[16] == '-' && p[19] == '-';
  for (int i : {5, 6, 7, 8, 14, 15, 17, 18, 20, 21}) bytesOk = bytesOk && static_cast<unsigned>(p[i] - '0') <= 9u;
#endif
  return bytesOk && p[29] != 'C' && p[29] != 'D';
}

// ClassifyPunchForIndex over the 32 bytes at `p` (a record and its line
// end, all readable), and whether they end in LF: the scan meets most
// records in runs of 32-byte lines, and this tests the line end, the kind,
// the card's digits and the date's digits and dashes in a few vector
// operations, and the employment without a branch per worker.
[[gnu::always_inline]] inline PunchRecord ClassifyPunchRecord(const char* p, PunchLookup tables) {
  if (!PunchBytesOk(p)) [[unlikely]] {
    PunchRecord out;
    out.result = p[kRecordBytes - 1] == '\n' ? -1 : -2;
    return out;
  }
  return FinishPunchRecord(p, tables);
}

inline PunchRecord ClassifyPunchRecord(const char* p, const PunchTables& tables) {
  return ClassifyPunchRecord(p, tables.Lookup());
}

#if defined(DZ_SCAN_AVX2)
// PunchBytesOk with the 32 bytes in one AVX2 register, for code compiled
// for AVX2 and run only where the processor has it.
__attribute__((target("avx2"), always_inline)) inline bool PunchBytesOkAvx2(const char* p) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i base = _mm256_setr_epi8(0, 0, 0, 0, 0, '0', '0', '0', '0', 0, 0, 0, 0, 0, '0', '0', '-', '0', '0', '-',
                                        '0', '0', 0, 0, 0, 0, 0, 0, 0, 'B', 0, '\n');
  const __m256i limit = _mm256_setr_epi8(-1, -1, -1, -1, -1, 9, 9, 9, 9, -1, -1, -1, -1, -1, 9, 9, 0, 9, 9, 0, 9, 9, -1,
                                         -1, -1, -1, -1, -1, -1, 3, -1, 0);
  const __m256i over = _mm256_subs_epu8(_mm256_sub_epi8(bytes, base), limit);
  const bool bytesOk = _mm256_movemask_epi8(_mm256_cmpeq_epi8(over, _mm256_setzero_si256())) == -1;
  return bytesOk && p[29] != 'C' && p[29] != 'D';
}

// ClassifyPunchRecord with the 32 bytes in one AVX2 register.
__attribute__((target("avx2"), always_inline)) inline PunchRecord ClassifyPunchRecordAvx2(const char* p,
                                                                                        PunchLookup tables) {
  if (!PunchBytesOkAvx2(p)) [[unlikely]] {
    PunchRecord out;
    out.result = p[kRecordBytes - 1] == '\n' ? -1 : -2;
    return out;
  }
  return FinishPunchRecord(p, tables);
}
#endif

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
