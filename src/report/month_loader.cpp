#include "report/month_loader.h"

#include <cstdio>
#include <stdexcept>

#include "engine/place_record.h"
#include "report/month_view.h"
#include "report/period.h"

namespace dz {

namespace {

constexpr int kPumpEvery = 50;

bool IsReportEntry(const TPunchSlot& slot) { return slot.kind == 'B' && slot.IsReport(); }

// The exit slot a carried punch takes on `day`: the one after the last exit;
// with no exit, the exit of the first pair that does not hold an absence
// report. 0 when that is past the third pair.
int CarryTargetSlot(const Tsug_yom& day) {
  int lastExit = 0;
  for (int k = 2; k <= kSlots; k += 2)
    if (day.hatamot.at(k).kind == 'E') lastExit = k;
  int target = 2;
  if (lastExit > 0) {
    target = lastExit + 2;
  } else if (IsReportEntry(day.hatamot.at(1))) {
    target = IsReportEntry(day.hatamot.at(3)) ? 6 : 4;
  }
  return target <= 6 ? target : 0;
}

void MoveCarried(TMonthRec& m, int day, const TPunchSlot& carried) {
  Tsug_yom& target = m.days.at(day);
  int slot = CarryTargetSlot(target);
  if (slot > 0) target.hatamot.at(slot) = carried;
}

bool HasEntryBefore(const Tsug_yom& day, const TPunchSlot& punch) {
  for (int k : {1, 3, 5}) {
    const TPunchSlot& s = day.hatamot.at(k);
    if (s.kind == 'B' && s.time < punch.time) return true;
  }
  return false;
}

}  // namespace

MonthLoadResult LoadWorkerMonth(Session& s, std::string_view start, std::string_view loadEnd) {
  MonthLoadResult result;
  TMonthRec& m = s.month;
  ResetDays(m);
  const int worker = s.CurrentWorker;
  if (worker < 1 || worker > kMaxWorkers) return result;

  FileAccess& fs = s.Files();
  TTransRec decoded;
  s.index.IndexNewRecords(s.settings, start, loadEnd, fs, decoded, s.pump, &s.ExitRequested);

  DecodeContext dctx;
  dctx.settings = &s.settings;
  dctx.currentWorker = worker;
  dctx.periodStart = std::string(start);
  dctx.periodEnd = std::string(loadEnd);
  PlaceContext pctx = MakePlaceContext(s.settings, worker, start, loadEnd);

  // The same months the index scan visits.
  const std::vector<MonthYear> months = MonthsOfPeriod(start, loadEnd);
  // Passes 2 and 3 take the same punch records: each record is read from
  // the file once per load and kept here for the next pass.
  struct ReadLine {
    bool read = false;
    bool ok = false;
    int32_t position = 0;
    std::string text;
  };
  std::vector<std::vector<ReadLine>> lines(months.size());
  for (PlacePass pass : kPlacePasses) {
    const bool wantSpecial = pass == PlacePass::SettingsRecords;
    for (size_t k = 0; k < months.size(); ++k) {
      std::filesystem::path path = s.index.SelectMonthFile(s.settings, MonthFileDate(start, months[k]), fs);
      if (!fs.Exists(path)) continue;
      std::unique_ptr<ReadableFile> file;
      const WorkerList& list = s.index.WorkerItems(worker);
      int count = list.Count < 0 ? 0 : (list.Count > kMaxItems ? kMaxItems : list.Count);
      lines[k].resize(size_t(count));
      for (int i = 0; i < count; ++i) {
        const IndexItem item = list.Items.at(size_t(i));
        if (item.ItemSpecial != wantSpecial || item.ItemPos == -1) continue;
        ReadLine& cached = lines[k][size_t(i)];
        if (!cached.read || cached.position != item.ItemPos) {
          if (!file && !(file = fs.OpenRead(path))) break;  // a file that cannot be opened is skipped
          cached.read = true;
          cached.position = item.ItemPos;
          cached.ok = file->Seek(item.ItemPos) && ReadRecordLine(*file, cached.text, cached.position);
          if (cached.ok) {
            ++result.recordsRead;
            if (result.recordsRead % kPumpEvery == 0 && s.pump) s.pump();
          }
          cached.position = item.ItemPos;
        }
        if (!cached.ok) continue;
        const int32_t position = item.ItemPos;
        const std::string& line = cached.text;
        if (!DecodeRecord(line, decoded, dctx, kDecodeForMonthLoad)) continue;
        decoded.Position = position;
        ++result.recordsPlaced;
        try {
          PlaceRecord(m, decoded, pctx, pass);
        } catch (const std::range_error& e) {
          result.errors.push_back(LocalPathText(path.filename()) + " @" + std::to_string(position) + ": " + e.what());
        } catch (const std::out_of_range& e) {
          result.errors.push_back(LocalPathText(path.filename()) + " @" + std::to_string(position) + ": " + e.what());
        }
      }
    }
  }
  return result;
}

void CarryAfterMidnight(TMonthRec& m) {
  for (int i = 1; i <= 31; ++i) {
    for (int j = 1; j <= 3; ++j) {
      if (i == 1) {
        // Exits of the early hours of the first day belong to a night
        // before the period, unless the first day has an earlier entry.
        TPunchSlot& own = m.carry.at(1).at(j);
        if (!own.IsEmpty() && HasEntryBefore(m.days.at(1), own)) {
          own.night = 0;
          MoveCarried(m, 1, own);
        }
      }
      TPunchSlot& candidate = m.carry.at(i + 1).at(j);
      if (candidate.IsEmpty()) continue;
      // The exit closes the night shift of day i, unless day i+1 has an
      // entry before it: then it is that entry's exit.
      int target = i;
      for (int k : {1, 3, 5}) {
        if (target != i) break;
        const TPunchSlot& entry = m.days.at(i + 1).hatamot.at(k);
        if (entry.kind == 'B' && entry.time < candidate.time) {
          candidate.night = 0;
          if ((m.options.at(i + 1) & dayopt::kNoAfterMidnight) == 0) target = i + 1;
        }
      }
      MoveCarried(m, target, candidate);
    }
  }
}

PreparedMonth PrepareWorkerMonth(Session& s, const ShowOptions& options) {
  PreparedMonth out;
  const int worker = s.CurrentWorker;
  if (worker < 1 || worker > kMaxWorkers) return out;
  TMonthRec& m = s.month;
  const std::string start = s.period.start;
  m.periodStart = start;
  m.periodEnd = s.period.end;

  ResetDays(m);
  ResetDayTables(m);
  ResetCarry(m);
  m.wage = TWageResult{};
  m.recordsBeyondPeriod = false;
  if (!options.keepCorrections) ResetCorrections(m);
  if (options.firstOpen) ResetCorrectionPositions(m);

  const std::string displayEnd = NormalizePeriodEnd(s.period.end);
  s.period.end = displayEnd;
  m.periodEnd = displayEnd;

  const Agreement& agreement = s.settings.WorkerAgreement(worker);
  const bool afterMidnight = agreement.AfterMidnight();
  std::string loadEnd = displayEnd;
  if (afterMidnight) {
    std::string next = AddDays(displayEnd, 1);
    if (!next.empty()) loadEnd = next;
  }
  BuildPeriodDates(m, start, loadEnd);
  out.load = LoadWorkerMonth(s, start, loadEnd);
  if (afterMidnight) CarryAfterMidnight(m);

  out.done = true;
  out.periodStart = start;
  out.displayEnd = displayEnd;
  out.loadEnd = loadEnd;
  out.afterMidnight = afterMidnight;
  for (int d = 1; d <= kMaxDays; ++d) {
    const std::string& date = m.dayDate.at(d);
    if (date.empty() || CompareDates(date, displayEnd) > 0) break;
    out.days = d;
  }
  return out;
}

}  // namespace dz
