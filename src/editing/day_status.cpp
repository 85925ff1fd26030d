/*
 * Loads a day's status from the month model into DayStatus, describes the grid's current cell for
 * the information labels, checks the remark and fixed standard the editor returns, and writes the
 * day status record. The usual order is OpenDayStatus, which fills `status` through LoadDayStatus,
 * then DescribeCell while the editor is open, then SaveDayStatus with the edited status.
 * SilentSaveDayStatus takes the same save path without the editor. Remarks stay UTF-8 in DayStatus
 * and become Windows-1255 only in RemarkToStored, just before the write.
 */
#include "editing/day_status.h"

#include <array>

#include "editing/edit_writes.h"
#include "store/bytes.h"
#include "store/cp1255.h"
#include "store/time_rules.h"
#include "store/values.h"

namespace dz {

using editing::Guarded;
using editing::Record;
using editing::Silent;
using editing::TargetOf;
using editing::Tell;

namespace {

// Each clock's name takes 17 bytes in the settings' main block and is read with capacity 16, so
// clock 3 starts at kClockNames + 34.
constexpr size_t kClockNameStride = 17;
constexpr size_t kClockNameCapacity = 16;

std::string ClockName(const Settings& settings, int clock) {
  // Clock numbers outside 1..15, and a read that throws, both give an empty name.
  if (clock < 1 || clock > 15) return "";
  try {
    return Trim(FromStored(
        ReadLpString(settings.main, zv::kClockNames + kClockNameStride * size_t(clock - 1), kClockNameCapacity)));
  } catch (const std::exception&) {
    return "";
  }
}

}  // namespace

DayStatus LoadDayStatus(const Session& s, std::string_view date, int day) {
  DayStatus status;
  // The range check comes first because every model array below is read with at(); a day of 0
  // returns an unopened status.
  if (date.size() != 8 || day < 1 || day > kMaxDays) return status;
  const TMonthRec& m = s.month;
  status.date = std::string(date);
  status.day = day;
  status.remark = FromStored(m.remark.at(day));
  status.options = m.options.at(day);
  status.fixedStandard = FromStored(m.fixedStandard.at(day));
  int code = m.typeOverride.at(day);
  // A stored day type outside 0..12 is read as 0.
  status.statusCode = code >= 0 && code <= 12 ? code : 0;
  status.opened = true;
  return status;
}

EditResult OpenDayStatus(EditContext& ctx, const GridCursor& cursor, DayStatus& status) {
  EditResult result;
  // Cleared first, so any refusal leaves `opened` false and a later save does nothing.
  status = DayStatus{};
  Session& s = ctx.session;
  if (!MayUpdate(s)) {
    Silent(result, kViewOnlyReason);
    return result;
  }
  int day = DayOfGridRow(s, ctx.grid(), cursor.row);
  if (day == 0) {
    Silent(result, kNotATimeCellReason, EditOutcome::Unchanged);
    return result;
  }
  // The frame bit is never set from a record, so a punch typed or changed by
  // hand (its manual flag) opens the editor as well.
  if (IsTimeColumn(cursor.column)) {
    // The slot index is column - 1: column 2 reads element 1, column 7 element 6.
    const TPunchSlot& slot = s.month.days.at(day).hatamot.at(cursor.column - 1);
    if (!slot.IsEmpty() && ((slot.frameFlags & 0x01) || slot.manual)) {
      status = LoadDayStatus(s, s.month.dayDate.at(day), day);
      // Success is reported with an empty reason and outcome Unchanged, since nothing has been
      // written yet.
      Silent(result, "", EditOutcome::Unchanged);
      return result;
    }
  }
  // Reached for a non-time column of a day row, and for a slot that is empty or carries neither
  // the frame bit nor the manual flag.
  Tell(ctx, result, kChooseUpdatedCellMessage);
  return result;
}

CellInformation DescribeCell(const Session& s, const ReportGrid& grid, const DayStatus& status, int row, int column) {
  CellInformation info;
  if (!IsTimeColumn(column) || row <= 0 || row >= grid.RowCount()) return info;
  const std::string& text = grid.Text(row, column);
  // A text starting with '-' marks an empty cell.
  if (text.empty() || text[0] == '-') return info;
  int day = DayOfGridRow(s, grid, row);
  if (day == 0) return info;
  const TPunchSlot& slot = s.month.days.at(day).hatamot.at(column - 1);

  std::string time = StripCellMarks(text);
  const Agreement& agreement = s.settings.WorkerAgreement(s.CurrentWorker);
  int weekday = WeekdayOf(s.month.dayDate.at(day));
  // An unopened status has options 0, so the agreement's correction applies. The entry adjustment
  // is told whether to apply; the exit adjustment is simply skipped when it should not apply.
  bool apply = (status.options & dayopt::kNoHoursCorrection) == 0;
  std::string corrected = IsEntryColumn(column) ? AdjustEntryTime(agreement, time, weekday, apply).time
                                                : (apply ? AdjustExitTime(agreement, time, weekday) : time);
  info.typedByHand = slot.manual != 0;
  if (corrected != time) {
    info.corrected = true;
    info.correctedTime = corrected;
  }
  // The clock is named only for a punch that came by telephone and only when
  // the settings mark telephone punches.
  if ((slot.sourceFlags & 0x40) && s.settings.ShowPhoneMark()) {
    int clock = int(TextToInt(slot.clock));
    info.fromClock = true;
    // Clock 3 named "Gate" gives "Gate 3"; an unnamed clock gives " 3".
    info.clockText = ClockName(s.settings, clock) + " " + std::to_string(clock);
  }
  return info;
}

std::string DayStatusCaption(std::string_view date) {
  static const std::array<const char*, 8> kNames{"", "ראשון", "שני", "שלישי", "רביעי", "חמישי", "שישי", "שבת"};
  // The weekday is used as an index: 1 gives the first name, 0 the empty one, and at() throws
  // beyond 7.
  return std::string(date) + " יום " + kNames.at(size_t(WeekdayOf(date)));
}

std::string TrimRemark(std::string_view remark) {
  size_t b = 0, e = remark.size();
  while (b < e && remark[b] == ' ') ++b;
  while (e > b && remark[e - 1] == ' ') --e;
  return std::string(remark.substr(b, e - b));
}

std::string CheckFixedStandard(std::string_view text) {
  // Every character is checked before trimming, so a tab or a letter anywhere rejects the text.
  for (char c : text)
    if (!(c == ' ' || c == ':' || (c >= '0' && c <= '9'))) return "";
  std::string t = Trim(text);
  // " 08:30 " becomes "08:30"; "8:30" has four characters and gives "".
  if (t.size() != 5 || t[2] != ':') return "";
  for (size_t i : {0, 1, 3, 4})
    if (t[i] < '0' || t[i] > '9') return "";
  int hour = HourOfText(t), minute = MinuteOfText(t);
  if (hour > 23 || minute >= 60) return "";
  return t;
}

bool RemarkToStored(std::string_view remark, std::string& stored) {
  stored.clear();
  if (!IsUtf8(remark)) return false;
  // The cut to 12 characters comes before the character checks, so anything past it is never
  // examined.
  std::string_view cut = Utf8Prefix(remark, kRemarkCharacters);
  for (size_t i = 0; i < cut.size();) {
    char32_t c = 0;
    size_t n = DecodeUtf8At(cut, i, c);
    if (n == 0) return false;
    // Control characters would break the record line.
    if (c < 0x20 || c == 0x7F) return false;
    std::string one = ToStored(cut.substr(i, n));
    // A character counts only if it becomes one byte that converts back to the same UTF-8. On
    // false, `stored` may hold a partial prefix, which SaveDayStatus does not write.
    if (one.size() != 1 || FromStored(one) != cut.substr(i, n)) return false;
    stored += one;
    i += n;
  }
  return true;
}

EditResult SaveDayStatus(EditContext& ctx, const DayStatus& status) {
  EditResult result;
  Session& s = ctx.session;
  // An unopened status, or a day outside the model, returns an Unchanged result with no message.
  if (!status.opened || status.day < 1 || status.day > kMaxDays) return result;
  if (!MayUpdate(s)) {
    Silent(result, kViewOnlyReason);
    return result;
  }
  std::string stored;
  if (!RemarkToStored(status.remark, stored)) {
    Tell(ctx, result, kRemarkCharacterMessage);
    return result;
  }
  std::string fixed = CheckFixedStandard(status.fixedStandard).substr(0, 7);
  int code = status.statusCode >= 0 && status.statusCode <= 12 ? status.statusCode : 0;

  TMonthRec& m = s.month;
  // The record of the day that was loaded; when the month shown has changed
  // since, its remembered position belongs to another day.
  int32_t position = m.dayDate.at(status.day) == status.date ? m.statusPosition.at(status.day) : -1;
  // The model is patched only for the same date; the reload below refreshes the view from the file
  // either way.
  if (m.dayDate.at(status.day) == status.date) {
    m.remark.at(status.day) = stored;
    m.options.at(status.day) = status.options;
    m.fixedStandard.at(status.day) = fixed;
    m.typeOverride.at(status.day) = code;
  }
  WriterTarget target = TargetOf(s);
  Record(ctx, result,
         Guarded([&] { return WriteDayStatus(target, status.date, stored, status.options, code, fixed, position); }));
  // The reload runs after the write whatever its outcome, and it does not keep the corrections.
  editing::Reload(ctx, result, {});
  return result;
}

EditResult SilentSaveDayStatus(EditContext& ctx, std::string_view date, std::string_view remark, uint8_t options) {
  int day = 0;
  // The first day whose date matches is taken. No match leaves 0, which LoadDayStatus refuses, so
  // an empty result comes back.
  for (int d = 1; d <= kMaxDays; ++d)
    if (ctx.session.month.dayDate.at(d) == date) {
      day = d;
      break;
    }
  DayStatus status = LoadDayStatus(ctx.session, date, day);
  if (!status.opened) return EditResult{};
  status.remark = std::string(remark);
  status.options = options;
  return SaveDayStatus(ctx, status);
}

}  // namespace dz
