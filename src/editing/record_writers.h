// The records that the worker's edits write into the month file: a new punch
// (B or E, appended), a rewritten or withdrawn punch (characters 14-30
// overwritten; D for a withdrawal), a swapped punch kind, the day status
// (S) and the monthly corrections (F). The callers decide whether a change is
// allowed; these only write, and report what happened so the caller can beep
// or show a message. After every write the caller reloads the month.
//
// A record is changed in place only after reading it back: it must still be
// this worker's record of the kind expected. Another writer's record at a
// remembered position is never touched.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/month_model.h"
#include "store/file_access.h"
#include "store/settings.h"
#include "store/tx_index.h"

namespace dz {

// Where the writers work.
struct WriterTarget {
  const Settings& settings;  // the worker's card text, the data directory
  TxIndex& index;            // follows the file written (SelectMonthFile)
  FileAccess& files;
  int worker = 0;            // 1..200
};

enum class WriteStatus {
  Written,          // appended, or overwritten at the remembered position
  AppendedInstead,  // the remembered record is no longer this worker's: written as a new record
  Refused,          // a punch that this workstation did not write (character 24 is not "1"); nothing written
  Stale,            // the record at the position is no longer this worker's punch; nothing written
  NothingToWrite,   // a day status for the card "0000"
  Failed,           // missing file, bad position or input, open, read or write error; nothing written
                    // (an overwrite: the old record was read back whole)
  Damaged,          // an overwrite failed and the record at `position` reads back as neither the
                    // old nor the new record after the old bytes were written again: it may be damaged
};

struct WriteOutcome {
  WriteStatus status = WriteStatus::Failed;
  int64_t position = -1;  // where the record is now (appended or overwritten), or the position of the
                          // damaged record; -1 when nothing was written
  std::string error;      // "לא ניתן לייצר ספריה " + directory when the directory cannot be made; the
                          // path and "not a regular file"; for Damaged the text to show (DamagedRecordText)
  bool Written() const { return status == WriteStatus::Written || status == WriteStatus::AppendedInstead; }
};

// The message for a record that may be damaged: the file and the position.
std::string DamagedRecordText(const std::filesystem::path& path, int64_t position);

// The punch of a slot as the month model keeps it.
struct PunchRef {
  std::string date;        // the slot's stored date "dd/mm/yy"
  std::string time;        // the slot's time text as shown ("hh:mm", hours may be 24..33)
  int32_t position = -1;   // record position in its month file
  char digit = '0';        // slot digit '0'..'3'
  bool prevDay = false;
};
PunchRef PunchRefOf(const TPunchSlot& slot);

// ---- record texts (30 characters, stored bytes) ----

// The worker's card field: his first card text padded with "0" to four
// characters. Throws std::range_error for a longer text: the write stops.
std::string CardField(const Settings& settings, int worker);
// "010" "00" card "0000" "1" dd-mm-yy "0" "11" hh mm kind. Empty when the
// date is not "dd/mm/yy", the time not "hh:mm" or the kind not B or E.
std::string BuildPunchRecord(std::string_view card, std::string_view date, std::string_view time, char kind);
// Characters 14-30 of a rewritten punch: "1", the date with "-", "0" plus
// (slot digit OR 4 for the previous day), "11", the four time digits, the
// kind. Empty on a bad input.
std::string BuildPunchRewrite(std::string_view date, char digit, bool prevDay, std::string_view timeDigits, char kind);
// The S record. `statusText` is the day remark as stored bytes (padded with
// blanks or cut to 12); `fixedStandard` gives the three hexadecimal time
// digits when, trimmed, it reads hh:mm with an hour up to 23 and minutes
// below 60, else three blanks. Empty on a bad date.
std::string BuildStatusRecord(std::string_view card, std::string_view date, std::string_view statusText,
                              uint8_t options, int statusCode, std::string_view fixedStandard);
// The F record; values in minutes: 100 %, 125 %, 150 %, 200 %, deficit.
// Throws std::range_error for a value outside 0..65535. `month` is the
// month of the period start as two digits.
std::string BuildCorrectionRecord(std::string_view card, bool enabled, const std::array<int, 5>& values,
                                  std::string_view month);

// ---- writers ----

// A new punch on `date` at `time` ("hh:mm", or "88:cc" for an absence
// report), kind 'B' or 'E', appended to the month file of the date.
WriteOutcome WriteNewPunch(const WriterTarget& t, std::string_view date, std::string_view time, char kind);
// Rewrites characters 14-30 of the slot's record: the new time (or report
// text), or for an empty `newText` a withdrawal (kind D, time kept).
// `column` 2, 4, 6 writes an entry, 3, 5, 7 an exit. Refused when the
// record's character 24 is not "1" (the caller beeps).
WriteOutcome RewritePunch(const WriterTarget& t, const PunchRef& slot, std::string_view newText, int column);
// Changes the kind letter of the slot's record to `newKind` ('B' or 'E').
// The file is that of the slot's date, of the next day when the slot's hour
// is 24..33.
WriteOutcome SwapPunchKindRecord(const WriterTarget& t, const PunchRef& slot, char newKind);
// The day status of `date`: appended when `position` is below 0, otherwise
// written over the day's S record at `position`; when that record is no
// longer this worker's S record, appended as a new one (AppendedInstead).
WriteOutcome WriteDayStatus(const WriterTarget& t, std::string_view date, std::string_view statusText,
                            uint8_t options, int statusCode, std::string_view fixedStandard, int32_t position);
// The monthly corrections, in the month file of `periodStart`: appended when
// `position` is below 0, otherwise written over the F record there (appended
// when it is no longer this worker's F record). The outcome's position is
// the one to remember as the F record position.
WriteOutcome WriteCorrections(const WriterTarget& t, std::string_view periodStart, bool enabled,
                              const std::array<int, 5>& values, int32_t position);

}  // namespace dz
