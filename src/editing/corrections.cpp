/*
 * Turns the five correction field texts into minutes and back, and saves them. SaveCorrections
 * checks the update permission, then day errors, then field visibility, in that order. It converts
 * every field with CorrectionFieldMinutes before touching the model, then stores the values in the
 * session's month, writes the F record and, when enabled, reloads. The record's file position
 * lives in the month model (fixPosition) and moves only after a write that reached the file, so
 * the next save passes the position just written.
 */
#include "editing/corrections.h"

#include "editing/edit_writes.h"
#include "report/totals_panel.h"
#include "store/values.h"

namespace dz {

using editing::Guarded;
using editing::Record;
using editing::Silent;
using editing::TargetOf;
using editing::Tell;

bool CorrectionFieldMinutes(std::string_view text, bool deficit, int& minutes) {
  std::string_view t = text;
  // Only the deficit field may carry a leading minus, so "-012:30" reads as "012:30".
  if (deficit && !t.empty() && t[0] == '-') t.remove_prefix(1);
  int64_t hours = 0, mins = 0;
  // With a colon the parts on either side are read: "012:30" gives 12 and 30, so minutes is 750.
  // Without a colon, characters 0-2 are the hours and 4-5 the minutes.
  size_t colon = t.find(':');
  if (colon != std::string_view::npos) {
    hours = TextToInt(t.substr(0, colon));
    mins = TextToInt(t.substr(colon + 1));
  } else {
    hours = TextToInt(t.substr(0, 3));
    mins = t.size() > 4 ? TextToInt(t.substr(4, 2)) : 0;
  }
  // Negative parts are refused too; both parts stay below 256, so the result is at most 255*60+255
  // = 15555.
  if (hours < 0 || hours >= 256 || mins < 0 || mins >= 256) return false;
  minutes = int(hours * 60 + mins) & 0xFFFF;
  return true;
}

std::array<std::string, 5> CorrectionFieldTexts(const TMonthRec& month) {
  return {CorrectionText(month.fix100), CorrectionText(month.fix125), CorrectionText(month.fix150),
          CorrectionText(month.fix200), "-" + CorrectionText(month.fixDeficit)};
}

EditResult SaveCorrections(EditContext& ctx, bool enabled, const std::array<std::string, 5>& fields) {
  EditResult result;
  Session& s = ctx.session;
  if (!MayUpdate(s)) {
    Silent(result, kViewOnlyReason);
    return result;
  }
  if (ctx.view.hasDayErrors) {
    Silent(result, kDayHasErrorsReason);
    return result;
  }
  if (!ctx.view.totals.corrections.visible) {
    Silent(result, "no correction is in force for the month: the correction fields are hidden");
    return result;
  }
  // All five fields are checked before the model changes, so one bad field leaves the month
  // untouched.
  std::array<int, 5> values{};
  for (size_t i = 0; i < fields.size(); ++i)
    if (!CorrectionFieldMinutes(fields[i], i == 4, values[i])) {
      Tell(ctx, result, kCorrectionRangeMessage);
      return result;
    }

  TMonthRec& m = s.month;
  m.fixEnabled = enabled;
  m.fix100 = values[0], m.fix125 = values[1], m.fix150 = values[2], m.fix200 = values[3];
  m.fixDeficit = values[4];
  WriterTarget target = TargetOf(s);
  const std::string start = s.period.start;
  const int32_t position = m.fixPosition;
  WriteOutcome outcome = Guarded([&] { return WriteCorrections(target, start, enabled, values, position); });
  // fixPosition moves only when Record reports the record as written.
  if (Record(ctx, result, outcome)) m.fixPosition = int32_t(outcome.position);
  if (enabled) editing::Reload(ctx, result, {.keepCorrections = true});
  return result;
}

}  // namespace dz
