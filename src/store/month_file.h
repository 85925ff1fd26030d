// Month transaction files: "m" + yy + mm + ".wrk" in the stored data
// directory, records of 30 characters + CR LF shared with the clocks and the
// main attendance program. Reading, decoding, appending and overwriting.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/file_access.h"
#include "store/settings.h"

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
};

// "mYYMM.wrk" in the stored data directory, or the existing file of that
// name in another case.
std::filesystem::path MonthFileName(const Settings& settings, std::string_view date);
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
// Overwrites `bytes` at `position` + `offset` only when CheckRecordAt finds
// this worker's record there; another writer's record is never touched.
enum class OverwriteOutcome { Written, NotThisRecord, Failed };
OverwriteOutcome OverwriteRecordChecked(FileAccess& fs, const std::filesystem::path& path, int64_t position,
                                        const Settings& settings, int worker, std::string_view kinds, int offset,
                                        std::string_view bytes);

}  // namespace dz
