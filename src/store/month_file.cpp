// Month transaction files: name, reading rule, decoding of every record kind,
// appending and overwriting in place.
//
// DecodeRecord runs for every record of a month file when the index scans
// it, so the path of B, E and S records allocates nothing: the texts of the
// shared record are short and are overwritten in place.
#include "store/month_file.h"

#include <climits>
#include <cstring>

#include "store/values.h"

namespace dz {

namespace {

constexpr size_t kLineCapacity = 255;

// Value of a hexadecimal digit (either case), -1 for any other byte.
constexpr std::array<int8_t, 256> kHexValue = [] {
  std::array<int8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = -1;
  for (int i = 0; i < 10; ++i) t[size_t('0' + i)] = int8_t(i);
  for (int i = 0; i < 6; ++i) {
    t[size_t('A' + i)] = int8_t(10 + i);
    t[size_t('a' + i)] = int8_t(10 + i);
  }
  return t;
}();

inline int HexDigit(unsigned char c) { return kHexValue[c]; }

inline int HexDigitOrZero(unsigned char c) {
  int v = HexDigit(c);
  return v < 0 ? 0 : v;
}

// A field read as a hexadecimal number: blanks around it are ignored; a
// field that is empty or does not convert reads as 0.
inline uint32_t HexField(const char* p, size_t n) {
  if (n == 2) {
    int hi = HexDigit(static_cast<unsigned char>(p[0])), lo = HexDigit(static_cast<unsigned char>(p[1]));
    if ((hi | lo) >= 0) return uint32_t(hi * 16 + lo);
  }
  size_t b = 0, e = n;
  while (b < e && static_cast<unsigned char>(p[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(p[e - 1]) <= ' ') --e;
  uint32_t v = 0;
  for (size_t i = b; i < e; ++i) {
    int d = HexDigit(static_cast<unsigned char>(p[i]));
    if (d < 0) return 0;
    v = v * 16 + uint32_t(d);
  }
  return v;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sets a short text without giving up its buffer.
inline void SetText(std::string& s, const char* p, size_t n) {
  if (s.size() != n) s.resize(n);
  std::memcpy(s.data(), p, n);
}

// Puts a four-character text back to its reset value when it differs.
inline void ResetText4(std::string& s, const char (&value)[5]) {
  if (s.size() != 4 || std::memcmp(s.data(), value, 4) != 0) SetText(s, value, 4);
}

// "%.2d" of a clock number 0..15.
inline void SetClockNumber(std::string& s, int v) {
  static constexpr char kTexts[] = "00010203040506070809101112131415";
  SetText(s, kTexts + 2 * (v & 15), 2);
}

inline void SetMinutesText(std::string& s, int minutes) {
  int h = minutes / 60, m = minutes % 60;
  char t[5] = {char('0' + (h / 10) % 10), char('0' + h % 10), ':', char('0' + m / 10), char('0' + m % 10)};
  SetText(s, t, 5);
}

// Date key of a "dd/mm/yy" text whose six digits are in place; false otherwise.
inline bool DigitDateKey(std::string_view d, int32_t& key) {
  bool ok = false;
  key = DateOrderKey(d.substr(0, 8), ok);
  return ok;
}

inline int LookUpCard(const char* card, const DecodeContext& ctx) {
  if (ctx.cache && IsDigit(card[0]) && IsDigit(card[1]) && IsDigit(card[2]) && IsDigit(card[3])) {
    int v = (card[0] - '0') * 1000 + (card[1] - '0') * 100 + (card[2] - '0') * 10 + (card[3] - '0');
    return ctx.cache->workerOfCard[size_t(v)];
  }
  if (!ctx.settings) return -2;
  return ctx.settings->CardToWorker(std::string_view(card, 4));
}

inline bool Employed(const std::string& date, int worker, const DecodeContext& ctx) {
  int32_t key = 0;
  if (ctx.cache && worker >= 1 && worker <= kMaxWorkers) {
    const DecodeCache::Bounds& b = ctx.cache->employment[size_t(worker)];
    if ((b.start | b.end) == 0) return true;
    if (!DigitDateKey(date, key)) return ctx.settings ? ctx.settings->WithinEmployment(date, worker, false) : true;
    if (b.start != 0 && key < b.start) return false;
    if (b.end != 0 && key > b.end) return false;
    return true;
  }
  if (!ctx.settings) return true;
  return ctx.settings->WithinEmployment(date, worker, false);
}

// "iiiiii.hh" trimmed, as a currency value (four decimals); false when it
// does not convert.
bool ParseAmount(std::string_view text, int64_t& amount) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  if (b == e) return false;
  bool negative = false;
  if (text[b] == '-' || text[b] == '+') {
    negative = text[b] == '-';
    ++b;
  }
  int64_t whole = 0, fraction = 0;
  int fractionDigits = 0, digits = 0;
  bool point = false;
  for (size_t i = b; i < e; ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      ++digits;
      if (!point) {
        if (whole > (INT64_MAX / 10 - 9) / 10000) return false;
        whole = whole * 10 + (c - '0');
      } else if (fractionDigits < 4) {
        fraction = fraction * 10 + (c - '0');
        ++fractionDigits;
      }
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  while (fractionDigits < 4) {
    fraction *= 10;
    ++fractionDigits;
  }
  amount = whole * 10000 + fraction;
  if (negative) amount = -amount;
  return true;
}

int64_t ReadFull(ReadableFile& file, char* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    int64_t n = file.Read(buffer + done, count - done);
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

char SafeNameChar(char c) {
  return (IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? c : '_';
}

}  // namespace

void DecodeCache::Build(const Settings& settings) {
  workerOfCard.fill(-2);
  for (int v = 1; v < 10000; ++v) {
    int n = settings.cardMap[size_t(v)];
    if (n < 1 || n > kMaxWorkers) continue;
    workerOfCard[size_t(v)] = settings.Worker(n).Status() == '0' ? int16_t(-1) : int16_t(n);
  }
  employment.fill(Bounds{});
  auto boundKey = [](const std::string& text) -> int32_t {
    if (text.size() != 6) return 0;
    std::string date = text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4, 2);
    int32_t key = 0;
    if (!IsValidDate(date) || !DigitDateKey(date, key)) return 0;
    return key;
  };
  for (int n = 1; n <= kMaxWorkers; ++n) {
    WorkerView w = settings.Worker(n);
    employment[size_t(n)] = Bounds{boundKey(w.StartOfWork()), boundKey(w.EndOfWork())};
  }
}

std::string MonthFileBaseName(std::string_view date) {
  auto at = [&](size_t i) { return i < date.size() ? SafeNameChar(date[i]) : '0'; };
  std::string name = "m";
  name += at(6);
  name += at(7);
  name += at(3);
  name += at(4);
  name += ".wrk";
  return name;
}

std::filesystem::path MonthFileName(const Settings& settings, std::string_view date) {
  // A new month file is made in lower case.
  return FindFileNoCase(settings.MonthDir(), MonthFileBaseName(date));
}

int64_t FileSizeOf(const std::filesystem::path& path) { return DefaultFileAccess().SizeOf(path); }

bool ReadRecordLine(ReadableFile& file, std::string& line, int32_t& position) {
  int64_t start = file.Tell();
  if (start < 0 || start > INT32_MAX) return false;
  position = int32_t(start);
  char first[kRecordBytes];
  int64_t n = ReadFull(file, first, kRecordBytes);
  if (n <= 0) return false;
  if (n == kRecordBytes && first[kRecordBytes - 1] == '\n') {
    line.assign(first, kRecordChars);
    return true;
  }
  // Byte by byte up to CR LF.
  if (!file.Seek(start)) return false;
  line.clear();
  char chunk[512];
  int64_t consumed = 0;
  char prev = 0;
  bool prevStored = false;
  for (;;) {
    int64_t m = file.Read(chunk, sizeof chunk);
    if (m < 0) return false;
    if (m == 0) {
      if (consumed == 0) return false;
      // The end of the file without CR LF: the last byte read counts twice
      // and the last two characters are dropped, so the text loses its
      // last byte.
      if (prevStored && !line.empty()) line.pop_back();
      return true;
    }
    for (int64_t i = 0; i < m; ++i) {
      char c = chunk[i];
      ++consumed;
      if (prev == '\r' && c == '\n') {
        if (prevStored && !line.empty()) line.pop_back();
        file.Seek(start + consumed);
        return true;
      }
      prevStored = line.size() < kLineCapacity;
      if (prevStored) line.push_back(c);
      prev = c;
    }
  }
}

namespace {

// The decoding rules, one function per step and per record kind. `kFull`
// false is the index scan's form: the same tests and the same result, the
// worker, kind, date and IsSpecial, without the fields that only the month
// loader reads.

// Clears what a decode sets, so that nothing of the previous record is left.
template <bool kFull>
void ResetDecoded(TTransRec& rec) {
  if constexpr (kFull) {
    SetText(rec.Time, "00:00", 5);
    ResetText4(rec.Fix100, "0000");
    ResetText4(rec.Fix125, "0000");
    ResetText4(rec.Fix150, "0000");
    ResetText4(rec.Fix200, "0000");
    ResetText4(rec.FixDeficit, "0000");
    rec.FixEnabled = '0';
    rec.MonthLetter = 1;
    rec.Manual = false;
    rec.PrevDay = false;
    rec.IsVoidReport = false;
    rec.Slot = '0';
    rec.Flags13 = 0;
    rec.Amount = 0;
    rec.RemarkText.clear();
    rec.StatusText.clear();
  }
  rec.Worker = 0;
  rec.IsSpecial = false;
}

// Kinds R (monthly remark) and M (money amount): the card at 1..4, the text
// or amount after it, no date.
template <bool kFull>
bool DecodeMonthlyRecord(const char* p, TTransRec& rec, const DecodeContext& ctx, bool replaceWorker) {
  rec.IsSpecial = true;
  if constexpr (kFull) {
    SetText(rec.ZazavNo, "01", 2);
    SetText(rec.CardNo, p + 1, 4);
    rec.MonthLetter = uint8_t(static_cast<unsigned char>(p[0]) - 64);
  }
  int w = LookUpCard(p + 1, ctx);
  if (w <= 0) {
    rec.Worker = int16_t(w);
    return false;
  }
  rec.Worker = int16_t(replaceWorker ? ctx.currentWorker : w);
  if constexpr (kFull) rec.RemarkText.assign(p + 5, 24);
  if (rec.Kind == 'R') return true;
  char amount[9];
  std::memcpy(amount, p + 5, 6);
  amount[6] = '.';
  std::memcpy(amount + 7, p + 11, 2);
  int64_t value = 0;
  if (!ParseAmount(std::string_view(amount, 9), value)) return false;
  if constexpr (kFull) rec.Amount = value;
  return true;
}

// The date "dd-mm-yy" at 14 as "dd/mm/yy"; kind F keeps the date of the
// previous decode.
void DecodeDate(const char* p, TTransRec& rec) {
  if (rec.Kind != 'F') {
    SetText(rec.Date, p + 14, 8);
    rec.Date[2] = '/';
    rec.Date[5] = '/';
  } else if (rec.Date.size() >= 6) {
    rec.Date[2] = '/';
    rec.Date[5] = '/';
  }
}

bool IsDatedKind(char kind) {
  switch (kind) {
    case 'F': case 'E': case 'B': case 'S': case 'D': case 'P': case 'G':
      return true;
    default:
      return false;
  }
}

// Kinds B and E (entry, exit): manual flag, slot and previous-day flag.
void DecodePunchFields(const char* p, TTransRec& rec) {
  rec.Manual = p[13] == '1';
  int v = int(static_cast<unsigned char>(p[22])) - '0';
  rec.Slot = char('0' + (v & 3));
  rec.PrevDay = (v & 4) != 0;
}

// Kind F (monthly correction): the month and the five corrected totals.
void DecodeCorrectionFields(const char* p, TTransRec& rec) {
  int month;
  if (IsDigit(p[25]) && IsDigit(p[26]))
    month = (p[25] - '0') * 10 + (p[26] - '0');
  else
    month = int(TextToInt(std::string_view(p + 25, 2)));
  rec.MonthLetter = uint8_t(month);
  rec.FixMonth = uint8_t(month);
  rec.FixEnabled = p[0];
  SetText(rec.Fix100, p + 1, 4);
  SetText(rec.Fix125, p + 9, 4);
  SetText(rec.Fix150, p + 13, 4);
  SetText(rec.Fix200, p + 17, 4);
  SetText(rec.FixDeficit, p + 21, 4);
}

// Kind P: five values of three characters around the card and the date.
void DecodeProjectFields(const char* p, TTransRec& rec) {
  SetText(rec.ZazavNo, "01", 2);
  SetText(rec.PValues[0], p, 3);
  char fourth[3] = {p[3], p[4], p[9]};
  SetText(rec.PValues[1], fourth, 3);
  SetText(rec.PValues[2], p + 10, 3);
  SetText(rec.PValues[3], p + 22, 3);
  SetText(rec.PValues[4], p + 25, 3);
}

// Kind S (day status): status text, flags, time and code.
void DecodeStatusFields(const char* p, TTransRec& rec) {
  char text[12] = {p[2], p[3], p[4], p[9], p[10], p[11], p[22], p[23], p[24], p[25], p[26], p[27]};
  SetText(rec.StatusText, text, 12);
  rec.StatusFlags = uint8_t(HexField(p + 12, 2));
  SetText(rec.ZazavNo, "01", 2);
  if (p[1] == ' ' && p[16] == ' ' && p[19] == ' ') {
    // Three blank time digits: the day has no fixed standard (not 00:00, which
    // with the fixed-standard option would make the day's standard 0).
    rec.StatusTime.clear();
  } else {
    int minutes = HexDigitOrZero(static_cast<unsigned char>(p[1])) * 256 +
                  HexDigitOrZero(static_cast<unsigned char>(p[16])) * 16 +
                  HexDigitOrZero(static_cast<unsigned char>(p[19]));
    if (minutes > 1440) minutes = 0;
    SetMinutesText(rec.StatusTime, minutes);
  }
  int code = int(static_cast<unsigned char>(p[0])) - '0';
  rec.StatusCode = uint8_t(code < 0 || code > 12 ? 0 : code);
}

void DecodeKindFields(const char* p, TTransRec& rec) {
  switch (rec.Kind) {
    case 'B': case 'E': DecodePunchFields(p, rec); break;
    case 'F': DecodeCorrectionFields(p, rec); break;
    case 'P': DecodeProjectFields(p, rec); break;
    case 'S': DecodeStatusFields(p, rec); break;
    default: break;
  }
}

// A dated record outside the period (unless skipped) or outside the
// worker's employment is not his.
bool WithinPeriodAndEmployment(const TTransRec& rec, const DecodeContext& ctx, bool skipPeriodCheck) {
  if (!skipPeriodCheck) {
    bool ok = false;
    const int32_t key = ctx.periodKeys ? DateOrderKey(rec.Date, ok) : 0;
    if (ok) {
      if (key < ctx.periodStartKey || key > ctx.periodEndKey) return false;
    } else if (CompareDates(rec.Date, ctx.periodStart) < 0 || CompareDates(rec.Date, ctx.periodEnd) > 0) {
      return false;
    }
  }
  return !(rec.Worker > 0 && !Employed(rec.Date, rec.Worker, ctx));
}

template <bool kFull>
bool Decode(std::string_view line, TTransRec& rec, const DecodeContext& ctx, DecodeOptions options) {
  ResetDecoded<kFull>(rec);
  if (line.size() != size_t(kRecordChars)) return false;
  const char* p = line.data();

  if constexpr (kFull) {
    SetClockNumber(rec.ZazavNo, HexDigitOrZero(static_cast<unsigned char>(p[1])));
    SetText(rec.CardNo, p + 5, 4);
  }
  const char kind = p[29];
  rec.Kind = kind;
  const bool replaceWorker = options.useCurrentWorker && !options.skipPeriodCheck;

  if (kind == 'R' || kind == 'M') return DecodeMonthlyRecord<kFull>(p, rec, ctx, replaceWorker);

  const bool punch = kind == 'B' || kind == 'E';
  if constexpr (kFull) {
    if (punch) {
      rec.Value10 = uint16_t(HexField(p + 9, 2));
      rec.Value24 = uint8_t(HexField(p + 23, 1));
    }
  }
  DecodeDate(p, rec);
  // A void record must void a report ("88" in its time).
  if (kind == 'D') {
    if (p[25] != '8' || p[26] != '8') return false;
    if constexpr (kFull) rec.IsVoidReport = true;
  }
  if (!IsDatedKind(kind)) return false;

  int w = LookUpCard(p + 5, ctx);
  if (w <= 0) {
    rec.Worker = int16_t(w);
    return false;
  }
  if (kind == 'F' || kind == 'P' || kind == 'S') rec.IsSpecial = true;
  if constexpr (kFull) DecodeKindFields(p, rec);
  rec.Worker = int16_t(replaceWorker ? ctx.currentWorker : w);

  // A monthly correction carries no date of its own.
  if (kind == 'F') return true;

  // The clock's source flags, of punches and statuses that are not manual.
  if constexpr (kFull) {
    if ((punch || kind == 'S') && !rec.Manual) rec.Flags13 = uint8_t(HexField(p + 12, 2));
  }
  if (!WithinPeriodAndEmployment(rec, ctx, options.skipPeriodCheck)) return false;

  // The time "hh:mm" at 25 (its separators at 16 and 19 of the date).
  if (kind != 'S' && kind != 'P') {
    if (kind != 'G' && (p[16] != '-' || p[19] != '-')) return false;
    if constexpr (kFull) {
      if (!rec.IsSpecial) {
        char t[5] = {p[25], p[26], ':', p[27], p[28]};
        SetText(rec.Time, t, 5);
      }
    }
  }

  SetText(rec.IndexMonthDate, rec.Date.data(), 8);
  return true;
}

}  // namespace

bool DecodeRecord(std::string_view line, TTransRec& rec, const DecodeContext& ctx, DecodeOptions options) {
  return Decode<true>(line, rec, ctx, options);
}

bool DecodeForIndex(std::string_view line, TTransRec& rec, const DecodeContext& ctx) {
  return Decode<false>(line, rec, ctx, kDecodeForScan);
}

// ---- writing ----

int64_t OpenForAppend(FileAccess& fs, const std::filesystem::path& path, std::string* error) {
  AppendResult r = fs.Append(path, std::string_view(), error);
  return r.ok ? r.position : -1;
}

AppendResult AppendRecord(FileAccess& fs, const std::filesystem::path& path, std::string_view record,
                          std::string* error) {
  if (record.size() != size_t(kRecordChars)) return AppendResult{};
  char bytes[kRecordBytes];
  std::memcpy(bytes, record.data(), kRecordChars);
  bytes[30] = '\r';
  bytes[31] = '\n';
  return fs.Append(path, std::string_view(bytes, kRecordBytes), error);
}

bool OverwriteAt(FileAccess& fs, const std::filesystem::path& path, int64_t position, std::string_view bytes) {
  return fs.Overwrite(path, position, bytes);
}

namespace {

// The 30 characters of the record at `position`; false when they cannot be read.
bool ReadRecordBack(FileAccess& fs, const std::filesystem::path& path, int64_t position, std::string& out) {
  auto file = fs.OpenRead(path);
  if (!file || !file->Seek(position)) return false;
  char buf[kRecordChars];
  if (ReadFull(*file, buf, kRecordChars) != kRecordChars) return false;
  out.assign(buf, kRecordChars);
  return true;
}

}  // namespace

OverwriteOutcome OverwriteVerified(FileAccess& fs, const std::filesystem::path& path, int64_t position, int offset,
                                   std::string_view bytes, std::string_view oldRecord) {
  if (position < 0 || offset < 0 || size_t(offset) + bytes.size() > size_t(kRecordChars) ||
      oldRecord.size() != size_t(kRecordChars))
    return OverwriteOutcome::Failed;
  std::string wanted(oldRecord);
  wanted.replace(size_t(offset), bytes.size(), bytes);
  const std::string_view oldBytes = oldRecord.substr(size_t(offset), bytes.size());

  (void)fs.Overwrite(path, position + offset, bytes);
  // Whatever the write reported, the file is what counts: a write that
  // failed part way may have left some bytes, a write that reported success
  // may not have reached the disk the others read.
  std::string back;
  for (int attempt = 0;; ++attempt) {
    if (ReadRecordBack(fs, path, position, back)) {
      if (back == wanted) return OverwriteOutcome::Written;
      if (back == oldRecord) return OverwriteOutcome::Failed;
    }
    if (attempt == kRestoreTries) return OverwriteOutcome::Damaged;
    (void)fs.Overwrite(path, position + offset, oldBytes);
  }
}

RecordCheck CheckRecordAt(FileAccess& fs, const std::filesystem::path& path, int64_t position,
                          const Settings& settings, int worker, std::string_view kinds, std::string* record) {
  if (position < 0) return RecordCheck::NotThisRecord;
  auto file = fs.OpenRead(path);
  if (!file) return fs.Exists(path) ? RecordCheck::ReadError : RecordCheck::NotThisRecord;
  int64_t size = file->Size();
  if (size < 0) return RecordCheck::ReadError;
  if (position > size - kRecordBytes) return RecordCheck::NotThisRecord;
  if (!file->Seek(position)) return RecordCheck::ReadError;
  char buf[kRecordBytes];
  if (ReadFull(*file, buf, kRecordBytes) != kRecordBytes) return RecordCheck::ReadError;
  if (buf[kRecordBytes - 1] != '\n') return RecordCheck::NotThisRecord;
  char kind = buf[29];
  if (kinds.find(kind) == std::string_view::npos) return RecordCheck::NotThisRecord;
  const char* card = (kind == 'R' || kind == 'M') ? buf + 1 : buf + 5;
  if (settings.CardToWorker(std::string_view(card, 4)) != worker) return RecordCheck::NotThisRecord;
  if (record) record->assign(buf, kRecordChars);
  return RecordCheck::Match;
}

OverwriteOutcome OverwriteRecordChecked(FileAccess& fs, const std::filesystem::path& path, int64_t position,
                                        const Settings& settings, int worker, std::string_view kinds, int offset,
                                        std::string_view bytes) {
  if (offset < 0 || size_t(offset) + bytes.size() > size_t(kRecordChars)) return OverwriteOutcome::Failed;
  std::string record;
  switch (CheckRecordAt(fs, path, position, settings, worker, kinds, &record)) {
    case RecordCheck::Match:
      return OverwriteVerified(fs, path, position, offset, bytes, record);
    case RecordCheck::NotThisRecord:
      return OverwriteOutcome::NotThisRecord;
    case RecordCheck::ReadError:
      break;
  }
  return OverwriteOutcome::Failed;
}

}  // namespace dz
