#include "report/month_loader.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/place_record.h"
#include "report/month_view.h"
#include "report/period.h"
#include "store/settings.h"
#include "store/tx_index.h"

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

namespace {

// One record read at an indexed position: read once per load, kept for the
// pass that takes it. Its 30 characters are in the load's own copy (of
// the index's kept records or of what was read from the file), or, when
// nothing can touch the index before the passes, where the index keeps them.
struct ReadLine {
  bool ok = false;
  bool special = false;
  int32_t position = 0;
  const char* text = nullptr;
};

std::string FileName(const std::filesystem::path& path) { return LocalPathText(path.filename()); }

// The pass of the loader that places a record not kept for the settings
// pass: punches pinned to a pair by their slot digit, the others in the
// automatic pass (as the decoded record's slot would tell).
PlacePass PunchPassOf(const char* p) {
  const char kind = p[29];
  if (kind != 'B' && kind != 'E') return PlacePass::AutomaticPunches;
  const int v = int(static_cast<unsigned char>(p[22])) - '0';
  return (v & 3) != 0 ? PlacePass::PinnedPunches : PlacePass::AutomaticPunches;
}

}  // namespace

MonthLoadResult LoadWorkerMonth(Session& s, std::string_view start, std::string_view loadEnd) {
  MonthLoadResult result;
  TMonthRec& m = s.month;
  ResetDays(m);
  const int worker = s.CurrentWorker;
  if (worker < 1 || worker > kMaxWorkers) return result;

  // A data directory that is not there is not a month without records.
  // One look at it also tells whether the names listed in it still hold.
  FileAccess& fs = s.Files();
  const std::filesystem::path dir = s.settings.MonthDir();
  const DirectoryLook dirLook = fs.LookDirectory(dir);
  if (!dirLook.isDirectory) {
    result.dataError = "the data directory " + dir.string() + " does not exist or cannot be reached";
    return result;
  }

  // The same months the index scan visits, each month file looked at once
  // (its name, what lies there, its size and stamp) for the scan and the
  // reads alike.
  const std::vector<MonthYear> months = MonthsOfPeriod(start, loadEnd);
  std::vector<MonthFileLook> looks(months.size());
  auto lookAtFiles = [&]() {
    for (size_t k = 0; k < months.size(); ++k)
      looks[k] = s.index.LookMonthFile(s.settings, MonthFileDate(start, months[k]), fs, dirLook);
  };
  lookAtFiles();
  TTransRec decoded;
  s.index.IndexNewRecords(s.settings, looks, fs, decoded, s.pump, &s.ExitRequested);

  DecodeContext dctx;
  dctx.settings = &s.settings;
  dctx.currentWorker = worker;
  dctx.SetPeriod(start, loadEnd);
  PlaceContext pctx = MakePlaceContext(s.settings, worker, start, loadEnd);
  // The index's own reading of a record: the check that a remembered
  // position still holds a record the index gave this worker.
  DecodeContext scanCtx;
  scanCtx.settings = &s.settings;
  scanCtx.cache = s.index.CacheFor(s.settings);
  dctx.cache = scanCtx.cache;
  // A change marker of the worker announces new records from another
  // program: what is kept in memory of him is then read again from the file.
  const bool markerPending = s.index.MarkerPending(s.settings, worker, fs, dirLook);

  std::vector<std::vector<ReadLine>> lines(months.size());
  std::vector<std::vector<char>> readTexts(months.size());  // the records of `lines`, 30 characters each
  std::vector<std::filesystem::path> paths(months.size());
  std::vector<std::string> notes;  // the last attempt's warnings
  std::string text;
  for (int attempt = 0; attempt < 2; ++attempt) {
    notes.clear();
    std::vector<std::filesystem::path> changed;
    for (size_t k = 0; k < months.size(); ++k) {
      const std::filesystem::path& path = looks[k].path;
      s.index.SelectLooked(looks[k], /*afterScan=*/true);
      paths[k] = path;
      lines[k].clear();
      const FileState state = looks[k].look.status.state;
      if (state == FileState::Missing) continue;  // a month without records
      if (state != FileState::Regular) {
        result.dataError = path.string() + ": " + FileStateText(state);
        return result;
      }
      const WorkerList& list = s.index.WorkerItems(worker);
      const int count = list.Count < 0 ? 0 : (list.Count > kMaxItems ? kMaxItems : list.Count);
      lines[k].resize(size_t(count));
      // The records kept in memory when the file is as it was when they
      // were read (as the look saw it, or as it is once opened); otherwise
      // each is read from the file and checked.
      const char* kept = markerPending ? nullptr : s.index.KeptRecords(worker, looks[k].look.stamp);
      std::unique_ptr<ReadableFile> file;
      FileStamp now;
      if (!kept) {
        file = fs.OpenRead(path);
        if (!file) {
          result.dataError = path.string() + ": " + FileStateText(FileState::Unreadable);
          return result;
        }
        now = file->Stamp();
        kept = markerPending ? nullptr : s.index.KeptRecords(worker, now);
      }
      int unreadable = 0, foreign = 0;
      // The kept records are copied at once (one block): the window's turns
      // below may run code that scans the index again. Without turns and
      // with a single month file nothing touches the index before the
      // records are placed, and they are read where they are kept.
      std::vector<char>& texts = readTexts[k];
      const char* keptTexts = kept;
      if (kept && (s.pump || months.size() != 1)) {
        texts.assign(kept, kept + size_t(count) * kRecordChars);
        keptTexts = texts.data();
      } else if (!kept) {
        texts.assign(size_t(count) * kRecordChars, '\0');
      }
      for (int i = 0; i < count; ++i) {
        const IndexItem item = list.Items.at(size_t(i));
        ReadLine& line = lines[k][size_t(i)];
        line.special = item.ItemSpecial;
        line.position = item.ItemPos;
        if (item.ItemPos < 0) continue;
        if (kept) {
          line.text = keptTexts + size_t(i) * kRecordChars;
          line.ok = true;
          ++result.recordsRead;
          if (result.recordsRead % kPumpEvery == 0 && s.pump) s.pump();
          continue;
        }
        int32_t at = 0;
        line.ok = file->Seek(item.ItemPos) && ReadRecordLine(*file, text, at);
        if (!line.ok) {
          ++unreadable;
          continue;
        }
        ++result.recordsRead;
        if (result.recordsRead % kPumpEvery == 0 && s.pump) s.pump();
        // Another program may have rewritten the file (even at the same
        // size): a record that the index would not give this worker is not
        // his, whatever its position.
        if (!DecodeForIndex(text, decoded, scanCtx) || decoded.Worker != worker) {
          line.ok = false;
          ++foreign;
          continue;
        }
        char* copy = texts.data() + size_t(i) * kRecordChars;
        std::memcpy(copy, text.data(), kRecordChars);  // a record that decodes has 30 characters
        line.text = copy;
        s.index.KeepRecord(worker, i, text);
      }
      if (!kept && unreadable == 0 && foreign == 0) s.index.MarkRead(worker, now);
      if (foreign > 0) {
        changed.push_back(path);
        notes.push_back(FileName(path) + ": " + std::to_string(foreign) +
                        " records at indexed positions are no longer this worker's and were skipped");
      }
      if (unreadable > 0)
        notes.push_back(FileName(path) + ": " + std::to_string(unreadable) +
                        " records of this worker could not be read");
      if (list.Dropped > 0)
        notes.push_back("more than 300 records in " + FileName(path) + ": the later ones are not shown");
    }
    if (changed.empty() || attempt == 1) break;
    // The file changed under the index: index it again from the start and
    // read once more.
    for (const std::filesystem::path& path : changed) {
      result.warnings.push_back(FileName(path) + " changed since it was indexed: indexed again");
      s.index.Forget(path);
    }
    lookAtFiles();
    s.index.IndexNewRecords(s.settings, looks, fs, decoded, s.pump, &s.ExitRequested);
    scanCtx.cache = s.index.CacheFor(s.settings);
    dctx.cache = scanCtx.cache;
  }
  result.warnings.insert(result.warnings.end(), notes.begin(), notes.end());

  // Each record is decoded once, in the pass that places it: the settings
  // records in the first, punches by their slot digit in the other two.
  // Nothing else runs during the passes, so the settings stay as they are.
  TakeEmploymentBounds(pctx);
  for (PlacePass pass : kPlacePasses) {
    const bool wantSpecial = pass == PlacePass::SettingsRecords;
    for (size_t k = 0; k < months.size(); ++k) {
      for (const ReadLine& line : lines[k]) {
        if (!line.ok || line.special != wantSpecial) continue;
        if (!wantSpecial && PunchPassOf(line.text) != pass) continue;
        if (!DecodeRecord(std::string_view(line.text, kRecordChars), decoded, dctx, kDecodeForMonthLoad)) continue;
        decoded.Position = line.position;
        ++result.recordsPlaced;
        try {
          PlaceRecord(m, decoded, pctx, pass);
        } catch (const std::range_error& e) {
          result.errors.push_back(FileName(paths[k]) + " @" + std::to_string(line.position) + ": " + e.what());
        } catch (const std::out_of_range& e) {
          result.errors.push_back(FileName(paths[k]) + " @" + std::to_string(line.position) + ": " + e.what());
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

  // The punches are cleared by the load itself.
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
