/*
 * Builds the fixed 30-character records that a worker's edits put into a month file, and writes
 * them there. Each writer checks its input, builds the record and rejects it unless it has
 * kRecordChars characters, then picks the month file through `t.index.SelectMonthFile`. A new
 * record goes through `Append`. A change in place first reads back the record at the remembered
 * position, and `FromOverwrite` turns the store's answer into a `WriteStatus`. A default
 * `WriteOutcome` is Failed with position -1, so every bare `return {}` means nothing was written.
 */
#include "editing/record_writers.h"

#include <cstdio>
#include <stdexcept>

#include "store/month_file.h"
#include "store/values.h"

namespace dz {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "dd/mm/yy" with its six digits in place.
bool IsDateText(std::string_view d) {
  // Only the shape is checked, not whether the day or month exists; a one-digit day fails the size
  // test of 8.
  return d.size() == 8 && IsDigit(d[0]) && IsDigit(d[1]) && d[2] == '/' && IsDigit(d[3]) && IsDigit(d[4]) &&
         d[5] == '/' && IsDigit(d[6]) && IsDigit(d[7]);
}

// "hh:mm" with four digits.
bool IsTimeText(std::string_view t) {
  return t.size() == 5 && IsDigit(t[0]) && IsDigit(t[1]) && t[2] == ':' && IsDigit(t[3]) && IsDigit(t[4]);
}

// Callers pass only text that passed IsDateText, so indexes 2 and 5 are the two slashes.
std::string DashedDate(std::string_view date) {
  std::string d(date);
  d[2] = '-';
  d[5] = '-';
  return d;
}

// Pads to at least `digits` uppercase hex digits. The callers keep each value inside its width: a
// time at most 1439 minutes (0x59F), a uint8_t at most FF, a correction at most 65535 (FFFF).
std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

// `status` and `position` change only when AppendRecord reports ok. `success` lets WriteOrAppend
// report AppendedInstead instead of Written.
WriteOutcome Append(const WriterTarget& t, const std::filesystem::path& path, const std::string& record,
                    WriteStatus success) {
  WriteOutcome out;
  AppendResult r = AppendRecord(t.files, path, record, &out.error);
  if (r.ok) {
    out.status = success;
    out.position = r.position;
  }
  return out;
}

// What an overwrite left, as the writers report it.
WriteOutcome FromOverwrite(OverwriteOutcome o, const std::filesystem::path& path, int64_t position) {
  // Stale carries -1 because nothing was written. Damaged keeps the position so the message can
  // name it. Failed ends up as the default outcome.
  switch (o) {
    case OverwriteOutcome::Written:
      return WriteOutcome{WriteStatus::Written, position, {}};
    case OverwriteOutcome::NotThisRecord:
      return WriteOutcome{WriteStatus::Stale, -1, {}};
    case OverwriteOutcome::Damaged:
      return WriteOutcome{WriteStatus::Damaged, position, DamagedRecordText(path, position)};
    case OverwriteOutcome::Failed:
      break;
  }
  return {};
}

}  // namespace

// For position 120 the text begins "the record at position 120 of " followed by the file name
// only, without its directory.
std::string DamagedRecordText(const std::filesystem::path& path, int64_t position) {
  return "the record at position " + std::to_string(position) + " of " + path.filename().string() +
         " may be damaged: a write failed and the old record could not be written back";
}

PunchRef PunchRefOf(const TPunchSlot& slot) {
  PunchRef r;
  r.date = slot.date;
  r.time = slot.time;
  r.position = slot.position;
  r.digit = slot.digit;
  r.prevDay = slot.prevDay != 0;
  return r;
}

std::string CardField(const Settings& settings, int worker) {
  return ZeroPadTo(settings.Worker(worker).Card1Text(), 4);
}

// The layout is 3+2+4+4+1+8+1+2+2+2+1 = 30 characters. The "1" is character 14, the date 15-22,
// the "11" pair 24-25, the time 26-29 and the kind 30. RewritePunch and SwapPunchKindRecord rely
// on these places.
std::string BuildPunchRecord(std::string_view card, std::string_view date, std::string_view time, char kind) {
  if (card.size() != 4 || !IsDateText(date) || !IsTimeText(time) || (kind != 'B' && kind != 'E')) return {};
  std::string r;
  r.reserve(kRecordChars);
  r += "010";
  r += "00";
  r += card;
  r += "0000";
  r += "1";
  r += DashedDate(date);
  r += "0";
  r += "11";
  // "08:30" becomes "0830": the colon is dropped.
  r += time.substr(0, 2);
  r += time.substr(3, 2);
  r += kind;
  return r;
}

// Its 1+8+1+2+4+1 = 17 characters replace characters 14-30 of a punch record built as above.
std::string BuildPunchRewrite(std::string_view date, char digit, bool prevDay, std::string_view timeDigits,
                              char kind) {
  if (!IsDateText(date) || timeDigits.size() != 4 || digit < '0' || digit > '3') return {};
  if (kind != 'B' && kind != 'E' && kind != 'D') return {};
  std::string r;
  r.reserve(17);
  r += "1";
  r += DashedDate(date);
  // For example, digit '2' with prevDay gives '0' + (2|4) = '6', and digit '3' without it stays
  // '3'.
  r += char('0' + ((digit - '0') | (prevDay ? 4 : 0)));
  r += "11";
  r += timeDigits;
  r += kind;
  return r;
}

std::string BuildStatusRecord(std::string_view card, std::string_view date, std::string_view statusText,
                              uint8_t options, int statusCode, std::string_view fixedStandard) {
  if (card.size() != 4 || !IsDateText(date)) return {};
  // The remark is cut or padded to exactly 12 characters, so each of the four substr pieces below
  // is 3 characters long.
  std::string text(statusText.substr(0, 12));
  text.resize(12, ' ');
  std::string digits = "   ";
  std::string standard = Trim(fixedStandard);
  // For example, "07:30" gives 450 minutes, which is Hex "1C2". Those three digits are spread to
  // characters 2, 17 and 20 of the record.
  if (standard.size() >= 3 && standard[2] == ':') {
    int hour = HourOfText(standard), minute = MinuteOfText(standard);
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute < 60) digits = Hex(unsigned(hour * 60 + minute), 3);
  }
  // A code outside 0..12 is written as 0. Codes 10-12 become ':', ';' and '<', since they are '0'
  // plus the code.
  int code = statusCode >= 0 && statusCode <= 12 ? statusCode : 0;
  std::string r;
  r.reserve(kRecordChars);
  r += char('0' + code);
  r += digits[0];
  r += text.substr(0, 3);
  r += card;
  r += text.substr(3, 3);
  r += Hex(options, 2);
  r += date.substr(0, 2);
  r += digits[1];
  r += date.substr(3, 2);
  r += digits[2];
  r += date.substr(6, 2);
  r += text.substr(6, 3);
  r += text.substr(9, 3);
  // The 30 characters are 1+1+3+4+3+2+2+1+2+1+2+3+3+1+1.
  r += "N";
  r += "S";
  return r;
}

std::string BuildCorrectionRecord(std::string_view card, bool enabled, const std::array<int, 5>& values,
                                  std::string_view month) {
  // The throw comes before the card and month checks, so a value of 65536 throws even when the
  // other inputs are also bad.
  for (int v : values)
    if (v < 0 || v > 65535) throw std::range_error("correction value outside 0..65535");
  if (card.size() != 4 || month.size() != 2) return {};
  std::string r;
  r.reserve(kRecordChars);
  r += enabled ? "1" : "0";
  // The first value sits before the card and the other four after it: 1+4+4+16+2+2+1 = 30
  // characters.
  r += Hex(unsigned(values[0]), 4);
  r += card;
  r += Hex(unsigned(values[1]), 4);
  r += Hex(unsigned(values[2]), 4);
  r += Hex(unsigned(values[3]), 4);
  r += Hex(unsigned(values[4]), 4);
  r += month;
  r += "01";
  r += "F";
  return r;
}

WriteOutcome WriteNewPunch(const WriterTarget& t, std::string_view date, std::string_view time, char kind) {
  // CardField throws for a card text longer than four characters. A bad date, time or kind gives
  // an empty record, which the size check turns into Failed.
  std::string record = BuildPunchRecord(CardField(t.settings, t.worker), date, time, kind);
  if (record.size() != size_t(kRecordChars)) return {};
  // The file is chosen from the punch's date, and the index follows the file chosen.
  std::filesystem::path path = t.index.SelectMonthFile(t.settings, date, t.files);
  return Append(t, path, record, WriteStatus::Written);
}

WriteOutcome RewritePunch(const WriterTarget& t, const PunchRef& slot, std::string_view newText, int column) {
  // Empty text withdraws the punch with kind 'D'. Otherwise the column decides: an even column of
  // 2-6 is an entry, an odd column of 3-7 is an exit, and any other column fails.
  const bool withdraw = newText.empty();
  char kind;
  if (withdraw)
    kind = 'D';
  else if (column == 2 || column == 4 || column == 6)
    kind = 'B';
  else if (column == 3 || column == 5 || column == 7)
    kind = 'E';
  else
    return {};
  if (!withdraw && !IsTimeText(newText)) return {};
  if (!IsDateText(slot.date)) return {};

  std::filesystem::path path = t.index.SelectMonthFile(t.settings, slot.date, t.files);
  // A negative position means the slot has no record to rewrite.
  if (!t.files.Exists(path) || slot.position < 0) return {};
  std::string record;
  // Reads the record at the position into `record` and accepts it only as this worker's B or E
  // record. Any other record there is reported Stale and left untouched.
  switch (CheckRecordAt(t.files, path, slot.position, t.settings, t.worker, "BE", &record)) {
    case RecordCheck::Match:
      break;
    case RecordCheck::NotThisRecord:
      return WriteOutcome{WriteStatus::Stale, -1, {}};
    case RecordCheck::ReadError:
      return {};
  }
  // Only records this workstation could have written are changed.
  if (record[23] != '1') return WriteOutcome{WriteStatus::Refused, -1, {}};

  // A withdrawal keeps the stored time digits, characters 26-29 (indexes 25-28). A new time drops
  // its colon.
  std::string timeDigits =
      withdraw ? record.substr(25, 4) : std::string(newText.substr(0, 2)) + std::string(newText.substr(3, 2));
  std::string tail = BuildPunchRewrite(slot.date, slot.digit, slot.prevDay, timeDigits, kind);
  if (tail.size() != 17) return {};
  // Writes the 17 characters from index 13, that is characters 14-30. The record read back is
  // passed along so the old bytes can be written again if the write fails.
  return FromOverwrite(OverwriteVerified(t.files, path, slot.position, 13, tail, record), path, slot.position);
}

WriteOutcome SwapPunchKindRecord(const WriterTarget& t, const PunchRef& slot, char newKind) {
  if ((newKind != 'B' && newKind != 'E') || slot.date.empty()) return {};
  std::string date = slot.date;
  int hour = HourOfText(slot.time);
  // A slot time such as "26:15" lies past midnight, so its record is in the file of the next day.
  if (hour >= 24 && hour <= 33) date = AddDays(date, 1);
  if (!IsDateText(date)) return {};
  std::filesystem::path path = t.index.SelectMonthFile(t.settings, date, t.files);
  if (!t.files.Exists(path) || slot.position < 0) return {};
  // Only index 29, the kind letter, is overwritten, and only after the record there is checked to
  // be this worker's B or E record.
  return FromOverwrite(OverwriteRecordChecked(t.files, path, slot.position, t.settings, t.worker, "BE", 29,
                                              std::string_view(&newKind, 1)),
                       path, slot.position);
}

namespace {

// A day status or a correction: appended when it has no record yet,
// otherwise written over its record, unless that place no longer holds this
// worker's record of that kind: then it is appended as a new record.
WriteOutcome WriteOrAppend(const WriterTarget& t, const std::filesystem::path& path, int32_t position,
                           const char* kind, const std::string& record) {
  // A negative position means the day or period has no record yet.
  if (position < 0) return Append(t, path, record, WriteStatus::Written);
  const OverwriteOutcome o = OverwriteRecordChecked(t.files, path, position, t.settings, t.worker, kind, 0, record);
  // The remembered place now holds another record, so that record is left alone and a new one is
  // appended.
  if (o == OverwriteOutcome::NotThisRecord) return Append(t, path, record, WriteStatus::AppendedInstead);
  return FromOverwrite(o, path, position);
}

}  // namespace

WriteOutcome WriteDayStatus(const WriterTarget& t, std::string_view date, std::string_view statusText,
                            uint8_t options, int statusCode, std::string_view fixedStandard, int32_t position) {
  std::string card = CardField(t.settings, t.worker);
  // A worker without a card text gets no S record; this check comes before any file is chosen.
  if (card == "0000") return WriteOutcome{WriteStatus::NothingToWrite, -1, {}};
  std::string record = BuildStatusRecord(card, date, statusText, options, statusCode, fixedStandard);
  if (record.size() != size_t(kRecordChars)) return {};
  return WriteOrAppend(t, t.index.SelectMonthFile(t.settings, date, t.files), position, "S", record);
}

WriteOutcome WriteCorrections(const WriterTarget& t, std::string_view periodStart, bool enabled,
                              const std::array<int, 5>& values, int32_t position) {
  std::string card = CardField(t.settings, t.worker);
  // The month comes from characters 4-5, so the period start must reach at least "dd/mm".
  if (periodStart.size() < 5) return {};
  std::string record = BuildCorrectionRecord(card, enabled, values, periodStart.substr(3, 2));
  if (record.size() != size_t(kRecordChars)) return {};
  // The file is that of the period start, not of the edited day.
  return WriteOrAppend(t, t.index.SelectMonthFile(t.settings, periodStart, t.files), position, "F", record);
}

}  // namespace dz
