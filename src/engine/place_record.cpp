#include "engine/place_record.h"

#include <chrono>
#include <stdexcept>

#include "store/time_rules.h"

namespace dz {

namespace {

// "dd/mm/yy" -> calendar day; false when the text is not a date.
bool ToSysDays(std::string_view date, std::chrono::sys_days& out) {
  int days = 0;
  if (!DayNumberOf(date, days)) return false;
  out = std::chrono::sys_days{std::chrono::days{days}};
  return true;
}

int TimeMinutes(std::string_view time) { return HourOfText(time) * 60 + MinuteOfText(time); }

// The byte field of a punch comes from a wider value in the record; a value
// that does not fit stops the placing of the record.
uint8_t CheckedByte(unsigned value) {
  if (value > 255) throw std::range_error("byte field of a punch above 255");
  return uint8_t(value);
}

// The entry time after the agreement's rules, and whether it belongs to the
// evening before.
bool EntryBelongsToDayBefore(const TTransRec& rec, const PlaceContext& ctx) {
  if (!ctx.agreement) return false;
  // Only an entry in the hour after midnight can be moved back (24:00 is
  // taken as 23:59): any other needs no look at the rules.
  const std::string_view time = rec.Time;
  if (time == "24:00" || HourOfText(time) != 0) return false;
  return AdjustEntryTime(*ctx.agreement, time, WeekdayOf(rec.Date), true).prevDay;
}

void MarkVoid(TMonthRec& m, int d, const TTransRec& rec) {
  uint8_t& mark = m.dMark.at(d);
  if (rec.IsVoidReport) mark = uint8_t(mark | 0x01);
  else mark = uint8_t(mark & ~0x01);
}

// Fills a slot (or a carry entry) with the punch of `rec`.
void FillSlot(TPunchSlot& slot, const TTransRec& rec, uint8_t byte24) {
  slot.kind = rec.Kind;
  slot.date = rec.Date;
  slot.time = rec.Time;
  slot.manual = rec.Manual ? 1 : 0;
  slot.sourceFlags = rec.Flags13;
  slot.frameFlags = 0;
  slot.values = {};
  slot.value10 = rec.Value10;
  slot.value24 = byte24;
  slot.clock = rec.ZazavNo;
  slot.night = 0;
  slot.position = rec.Position;
  slot.digit = rec.Slot;
  slot.prevDay = rec.PrevDay ? 1 : 0;
}

int FirstEmpty(const Tsug_yom& day, std::initializer_list<int> slots) {
  for (int s : slots)
    if (day.hatamot.at(s).IsEmpty()) return s;
  return 0;
}

void PlaceFix(TMonthRec& m, const TTransRec& rec, const PlaceContext& ctx) {
  if (rec.FixMonth != MonthYearOf(ctx.periodStart).month) return;
  // All five values are read before any is stored: a bad text leaves the
  // model as it was.
  int v100 = StrictHex4(rec.Fix100), v125 = StrictHex4(rec.Fix125), v150 = StrictHex4(rec.Fix150);
  int v200 = StrictHex4(rec.Fix200), deficit = StrictHex4(rec.FixDeficit);
  m.fixEnabled = rec.FixEnabled != '0';
  m.fix100 = v100, m.fix125 = v125, m.fix150 = v150, m.fix200 = v200, m.fixDeficit = deficit;
  m.fixPosition = rec.Position;
}

void PlaceProject(TMonthRec& m, int d, const TTransRec& rec) {
  TDayProject& p = m.project.at(d);
  p.position = rec.Position;
  p.date = rec.Date.substr(0, 10);
  auto high = [](const std::string& v) { return uint16_t(HexTextToInt(v.substr(0, 2))); };
  auto low = [](const std::string& v) { return uint8_t(HexDigitValue(v.size() > 2 ? v.substr(2, 1) : std::string())); };
  p.value4 = high(rec.PValues[3]);
  p.byte4 = low(rec.PValues[3]);
  p.value5 = high(rec.PValues[4]);
  p.byte5 = low(rec.PValues[4]);
  for (int i = 0; i < 3; ++i) {
    int64_t minutes = HexTextToInt(rec.PValues[i]);
    if (minutes < 0 || minutes > 255 * 60 + 59) minutes = 0;
    p.times.at(i) = PackedTime{uint8_t(minutes / 60), uint8_t(minutes % 60)};
  }
}

void PlaceStatus(TMonthRec& m, int d, const TTransRec& rec) {
  m.days.at(d).hatamot.at(1).clock = "01";
  m.statusPosition.at(d) = rec.Position;
  m.remark.at(d) = rec.StatusText.substr(0, 12);
  m.options.at(d) = rec.StatusFlags;
  m.typeOverride.at(d) = rec.StatusCode;
  m.fixedStandard.at(d) = rec.StatusTime.substr(0, 7);
}

// The 'G' record adds data to the punch placed just before it.
void PlaceExtra(TMonthRec& m, const TTransRec& rec, PlaceContext& ctx, PlacePass pass) {
  if (pass != PlacePass::SettingsRecords && ctx.lastDay > 0 && ctx.lastSlot > 0) {
    TPunchSlot& slot = m.days.at(ctx.lastDay).hatamot.at(ctx.lastSlot);
    bool typedHere = slot.manual != 0 && (slot.sourceFlags & 0x40) == 0;
    if (!typedHere && slot.date == rec.Date && slot.time == rec.Time) {
      // The decoded record carries no values of its own for a 'G' record;
      // the slot keeps the values it has.
    }
  }
  ctx.lastDay = ctx.lastSlot = 0;
}

}  // namespace

int StrictHex4(std::string_view text) {
  if (text.size() != 4) throw std::range_error("correction text is not four hexadecimal digits");
  int value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else throw std::range_error("correction text is not four hexadecimal digits");
    value = value * 16 + digit;
  }
  return value;
}

int DayIndexOf(std::string_view periodStart, std::string_view date) {
  std::chrono::sys_days a, b;
  if (!ToSysDays(periodStart, a) || !ToSysDays(date, b)) return 0;
  return int((b - a).count()) + 1;
}

PlaceContext MakePlaceContext(const Settings& settings, int worker, std::string_view periodStart,
                              std::string_view periodEnd) {
  PlaceContext ctx;
  ctx.settings = &settings;
  ctx.currentWorker = worker;
  ctx.periodStart = std::string(periodStart);
  ctx.periodEnd = std::string(periodEnd);
  ctx.dayAfterEnd = AddDays(periodEnd, 1);
  bool startOk = false, endOk = false;
  ctx.startKey = DateOrderKey(ctx.periodStart, startOk);
  ctx.dayAfterEndKey = DateOrderKey(ctx.dayAfterEnd, endOk);
  ctx.keys = startOk && (endOk || ctx.dayAfterEnd.empty());
  std::chrono::sys_days start;
  ctx.startValid = ToSysDays(ctx.periodStart, start);
  if (ctx.startValid) {
    ctx.startDay = int32_t(start.time_since_epoch().count());
    const std::string_view p = ctx.periodStart;  // a calendar date "dd/mm/yy"
    auto two = [&](size_t i) { return (p[i] - '0') * 10 + (p[i + 1] - '0'); };
    ctx.startDate = two(0);
    ctx.startMonth = two(3);
    ctx.startYear = two(6);
    ctx.startMonthDays = DaysInMonth(ctx.startMonth, ctx.startYear);
    ctx.nextMonth = ctx.startMonth == 12 ? 1 : ctx.startMonth + 1;
    ctx.nextYear = ctx.startMonth == 12 ? (ctx.startYear + 1) % 100 : ctx.startYear;
    ctx.nextMonthDays = DaysInMonth(ctx.nextMonth, ctx.nextYear);
  }
  const Agreement& a = settings.WorkerAgreement(worker);
  ctx.agreement = &a;
  ctx.afterMidnight = a.AfterMidnight();
  ctx.afterMidnightLimit = a.AfterMidnightLimitMinutes();
  return ctx;
}

void TakeEmploymentBounds(PlaceContext& ctx) {
  ctx.boundsTaken = false;
  if (!ctx.settings || ctx.currentWorker < 1 || ctx.currentWorker > kMaxWorkers) return;
  const Settings::EmploymentBounds b = ctx.settings->BoundsOf(ctx.currentWorker);
  ctx.hasEmploymentStart = b.hasStart;
  ctx.hasEmploymentEnd = b.hasEnd;
  ctx.employmentStartKey = b.startKey;
  ctx.employmentEndKey = b.endKey;
  ctx.boundsTaken = true;
}

void PlaceRecord(TMonthRec& m, const TTransRec& rec, PlaceContext& ctx, PlacePass pass) {
  const bool settingsPass = pass == PlacePass::SettingsRecords;
  const bool pinnedPass = pass == PlacePass::PinnedPunches;
  const bool automaticPass = pass == PlacePass::AutomaticPunches;
  if (pinnedPass && rec.Slot == '0') return;
  if (automaticPass && rec.Slot != '0') return;
  const char kind = rec.Kind;
  if (kind != 'G') ctx.lastDay = ctx.lastSlot = 0;
  if (rec.Worker != ctx.currentWorker) return;

  const bool monthly = kind == 'F' || kind == 'M' || kind == 'R';
  int d = 1;
  if (!monthly) {
    // The record's date as a key once, when it and the bounds are plain dates.
    bool plain = false;
    const int32_t key = ctx.keys ? DateOrderKey(rec.Date, plain) : 0;
    if (plain) {
      if (key < ctx.startKey) return;
      if (!ctx.dayAfterEnd.empty() && key > ctx.dayAfterEndKey) {
        m.recordsBeyondPeriod = true;
        return;
      }
      if (ctx.boundsTaken) {
        if (ctx.hasEmploymentStart && key < ctx.employmentStartKey) return;
        if (ctx.hasEmploymentEnd && key > ctx.employmentEndKey) return;
      } else if (ctx.settings && !ctx.settings->WithinEmploymentKey(key, ctx.currentWorker, false)) {
        return;
      }
    } else {
      if (CompareDates(rec.Date, ctx.periodStart) < 0) return;
      if (!ctx.dayAfterEnd.empty() && CompareDates(rec.Date, ctx.dayAfterEnd) > 0) {
        m.recordsBeyondPeriod = true;
        return;
      }
      if (ctx.settings && !ctx.settings->WithinEmployment(rec.Date, ctx.currentWorker, false)) return;
    }
    const std::string_view date = rec.Date;
    if (plain && ctx.startValid && date[2] == '/' && date[5] == '/') {
      // A date of the start's month or the next one: counted from the
      // start without the calendar (a day that month does not have is no day).
      const int dd = (date[0] - '0') * 10 + (date[1] - '0');
      const int mm = (date[3] - '0') * 10 + (date[4] - '0');
      const int yy = (date[6] - '0') * 10 + (date[7] - '0');
      if (mm == ctx.startMonth && yy == ctx.startYear) {
        d = dd >= 1 && dd <= ctx.startMonthDays ? dd - ctx.startDate + 1 : 0;
      } else if (mm == ctx.nextMonth && yy == ctx.nextYear) {
        d = dd >= 1 && dd <= ctx.nextMonthDays ? ctx.startMonthDays - ctx.startDate + 1 + dd : 0;
      } else {
        std::chrono::sys_days day;
        d = ToSysDays(date, day) ? int(day.time_since_epoch().count() - ctx.startDay) + 1 : 0;
      }
    } else if (ctx.startValid) {
      std::chrono::sys_days day;
      d = ToSysDays(rec.Date, day) ? int(day.time_since_epoch().count() - ctx.startDay) + 1 : 0;
    } else {
      d = DayIndexOf(ctx.periodStart, rec.Date);
    }
    if (d < 1 || d > kMaxDays) return;
  }

  int e = 1;
  if (pinnedPass) {
    // Punches pinned to a pair by their record.
    if (kind == 'B') e = 2 * (rec.Slot - '0') - 1;
    else if (kind == 'E') e = 2 * (rec.Slot - '0');
    else if (kind == 'D') return MarkVoid(m, d, rec);
    else if (kind == 'N') return;
  } else if (automaticPass) {
    if (kind == 'B') {
      uint8_t byte24 = CheckedByte(rec.Value24);
      auto place = [&](const TTransRec& src, int day) {
        Tsug_yom& target = m.days.at(day);
        int s = FirstEmpty(target, {1, 3, 5});
        if (s == 0) return;
        FillSlot(target.hatamot.at(s), src, byte24);
        ctx.lastDay = day, ctx.lastSlot = s;
      };
      if (EntryBelongsToDayBefore(rec, ctx)) {
        // The entry counts from midnight at the end of the day before.
        if (d == 1) return;
        TTransRec moved = rec;
        moved.Time = "24:00";
        moved.Date = AddDays(rec.Date, -1);
        return place(moved, d - 1);
      }
      return place(rec, d);
    }
    if (kind == 'D') return MarkVoid(m, d, rec);
    if (kind == 'N') return;
    if (kind == 'E') {
      uint8_t byte24 = CheckedByte(rec.Value24);
      if (ctx.afterMidnight && TimeMinutes(rec.Time) <= ctx.afterMidnightLimit &&
          (m.options.at(d) & dayopt::kNoAfterMidnight) == 0) {
        // An early-hours exit may close the night shift of the day before;
        // the carry-over decides once all punches are in.
        for (int j = 1; j <= 3; ++j) {
          TPunchSlot& c = m.carry.at(d).at(j);
          if (!c.IsEmpty()) continue;
          FillSlot(c, rec, byte24);
          c.night = 1;
          return;
        }
      }
      e = FirstEmpty(m.days.at(d), {2, 4, 6});
      if (e == 0) return;
    }
  }

  switch (kind) {
    case 'B':
    case 'E': {
      if (!settingsPass && (e < 1 || e > 6)) return;
      uint8_t byte24 = CheckedByte(rec.Value24);
      int day = d;
      if (pinnedPass && rec.PrevDay) {
        if (d == 1) return;
        day = d - 1;
      }
      FillSlot(m.days.at(day).hatamot.at(e), rec, byte24);
      ctx.lastDay = day, ctx.lastSlot = e;
      return;
    }
    case 'F':
      return PlaceFix(m, rec, ctx);
    case 'G':
      return PlaceExtra(m, rec, ctx, pass);
    case 'M':
      if (rec.MonthLetter == MonthYearOf(ctx.periodStart).month) {
        m.summary.bonus = rec.Amount;
        m.mPosition = rec.Position;
      }
      return;
    case 'P':
      return PlaceProject(m, d, rec);
    case 'R':
      if (rec.MonthLetter == MonthYearOf(ctx.periodStart).month) {
        m.monthlyRemark = rec.RemarkText;
        m.rPosition = rec.Position;
      }
      return;
    case 'S':
      return PlaceStatus(m, d, rec);
    default:
      return;
  }
}

}  // namespace dz
