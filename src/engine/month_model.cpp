#include "engine/month_model.h"

namespace dz {

// Field by field, keeping the texts' storage (a load clears thousands of
// slots); the same as assigning TPunchSlot{}.
void ResetSlot(TPunchSlot& slot) {
  slot.kind = 'N';
  slot.date.clear();
  slot.time.clear();
  slot.position = -1;
  slot.manual = 0;
  slot.sourceFlags = 0;
  slot.frameFlags = 0;
  slot.clock.clear();
  slot.night = 0;
  slot.digit = '0';
  slot.prevDay = 0;
  slot.value10 = 0;
  slot.value24 = 0;
  slot.values = {};
}

// Every day the model can hold is cleared, not only the 32 a period can
// reach, so nothing of an earlier, longer load can survive beyond the period.
void ResetDays(TMonthRec& m) {
  for (int d = 1; d <= kMaxDays; ++d)
    for (int s = 1; s <= kSlots; ++s) ResetSlot(m.days.at(d).hatamot.at(s));
}

void ResetDayTables(TMonthRec& m) {
  for (int d = 1; d <= kMaxDays; ++d) {
    m.statusPosition.at(d) = -1;
    m.remark.at(d).clear();
    m.options.at(d) = 0;
    m.dMark.at(d) = 0;
    m.fixedStandard.at(d).clear();
    m.typeOverride.at(d) = 0;
    m.project.at(d) = TDayProject{};
  }
}

void ResetCorrections(TMonthRec& m) {
  m.fixEnabled = false;
  m.fix100 = m.fix125 = m.fix150 = m.fix200 = m.fixDeficit = 0;
  m.monthlyRemark.clear();
  m.summary.bonus = 0;
  ResetCorrectionPositions(m);
}

void ResetCorrectionPositions(TMonthRec& m) {
  m.fixPosition = -1;
  m.rPosition = -1;
  m.mPosition = -1;
}

// An empty carry entry: nothing in it, but marked as a night punch so that
// whatever later fills it is recognised as carried.
void ResetCarry(TMonthRec& m) {
  for (int d = 1; d <= kMaxDays; ++d)
    for (int j = 1; j <= 3; ++j) {
      TPunchSlot& c = m.carry.at(d).at(j);
      ResetSlot(c);
      c.clock = "01";
      c.night = 1;
    }
}

void BuildPeriodDates(TMonthRec& m, std::string_view start, std::string_view end) {
  for (int i = 8; i <= 46; ++i) m.acc.at(i) = -1;
  for (int d = 1; d <= kMaxDays; ++d) m.dayDate.at(d).clear();
  std::string date = IsValidDate(start) ? std::string(start) : std::string("01/01/11");
  std::string last = IsValidDate(end) ? std::string(end) : std::string("01/01/11");
  for (int d = 1; d <= kMaxDays && CompareDates(date, last) <= 0; ++d) {
    m.dayDate.at(d) = date;
    // A plain "dd/mm/yy" before its month's last day: the next day is the
    // day digits one up, as AddDays gives it.
    bool plain = false;
    DateOrderKey(date, plain);
    if (plain && date[2] == '/' && date[5] == '/') {
      const int dd = (date[0] - '0') * 10 + (date[1] - '0');
      const int mm = (date[3] - '0') * 10 + (date[4] - '0');
      const int yy = (date[6] - '0') * 10 + (date[7] - '0');
      if (mm >= 1 && mm <= 12 && dd >= 1 && dd < DaysInMonth(mm, yy)) {
        date[0] = char('0' + (dd + 1) / 10);
        date[1] = char('0' + (dd + 1) % 10);
        continue;
      }
    }
    date = AddDays(date, 1);
    if (date.empty()) break;
  }
}

void BackupSlots(TMonthRec& m) {
  for (int d = 1; d <= 32; ++d)
    for (int s = 1; s <= kSlots; ++s) m.slotBackup.at(d).at(s) = m.days.at(d).hatamot.at(s);
}

void RestoreSlots(TMonthRec& m) {
  for (int d = 1; d <= 32; ++d)
    for (int s = 1; s <= kSlots; ++s) m.days.at(d).hatamot.at(s) = m.slotBackup.at(d).at(s);
}

}  // namespace dz
