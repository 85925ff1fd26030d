// Month transaction files: "m" + yy + mm + ".wrk" in the stored data
// directory, records of 30 characters + CR LF shared with the clocks and the
// main attendance program. Reading, decoding, appending and overwriting.
#pragma once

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
};

struct DecodeContext {
  const Settings* settings = nullptr;
  int currentWorker = 1;
  std::string periodStart;  // "dd/mm/yy"
  std::string periodEnd;
};

std::filesystem::path MonthFileName(const Settings& settings, std::string_view date);
int64_t FileSizeOf(const std::filesystem::path& path);

// Reads one record from the file's current position (see the reading rule of
// the format: 32 bytes ending in LF, otherwise byte by byte up to CR LF).
// Returns false at the end of the file with nothing read.
bool ReadRecordLine(ReadableFile& file, std::string& line, int32_t& position);
bool DecodeRecord(std::string_view line, TTransRec& rec, const DecodeContext& ctx, bool useCurrentWorker,
                  bool skipPeriodCheck);

}  // namespace dz
