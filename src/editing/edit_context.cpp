/*
 * Holds the pieces every edit shares: merging the results of an edit's steps, a month view without
 * a window, the update permission, the mapping between grid rows and model days, and the helpers
 * that turn a writer's outcome into an EditResult. Edits run a Guarded writer, pass its outcome to
 * Record, and report refusals through Tell (shown) or Silent (not shown). They end with Reload,
 * which runs the context's reload callback and marks the result as reloaded.
 */
#include "editing/edit_context.h"

#include <stdexcept>

#include "editing/edit_writes.h"
#include "store/cp1255.h"
#include "store/month_file.h"

namespace dz {

void EditResult::Merge(const EditResult& later) {
  // Written is never overridden, Refused replaces Unchanged or Refused, and a later Unchanged
  // changes nothing. A Written first step followed by a Refused one stays Written.
  if (later.outcome == EditOutcome::Written || (later.outcome == EditOutcome::Refused && !Written()))
    outcome = later.outcome;
  // A later message that was shown replaces an earlier one; one that was not shown only fills an
  // empty message.
  if (!later.message.empty() && (message.empty() || later.messageShown)) {
    message = later.message;
    messageShown = messageShown || later.messageShown;
  }
  beeped = beeped || later.beeped;
  if (later.damagedPosition >= 0) damagedPosition = later.damagedPosition;
  writes.insert(writes.end(), later.writes.begin(), later.writes.end());
  reloaded = reloaded || later.reloaded;
  if (later.cellTextSet) {
    cellText = later.cellText;
    cellTextSet = true;
  }
}

HeadlessMonth::HeadlessMonth(Session& session, Dialogs& dialogs)
    : session_(session), context_{session, dialogs, view_, [this](const ShowOptions& o) {
                                    view_ = ShowWorkerMonth(session_, o);
                                  }} {}

const MonthView& HeadlessMonth::Open() {
  view_ = ShowWorkerMonth(session_, {.firstOpen = true});
  return view_;
}

bool MayUpdate(const Session& s) {
  // Numbers outside 1..kMaxWorkers consult no worker settings and allow updates.
  if (s.CurrentWorker < 1 || s.CurrentWorker > kMaxWorkers) return true;
  return s.settings.Worker(s.CurrentWorker).UpdateRights() != 0;
}

bool IsEmptyCellText(std::string_view text) { return text.empty() || text[0] == '-' || text[0] == ':'; }

int DayOfGridRow(const Session& s, const ReportGrid& grid, int row) {
  if (row <= 0 || row >= grid.RowCount() || grid.IsSeparatorRow(row)) return 0;
  int day = grid.map.DayOfRow(row);
  if (day < 1 || day > kMaxDays) return 0;
  std::string date = grid.map.DateOfRow(row);
  // Both the row's day and its date must agree with the model, so a row whose date no longer
  // matches the model's day maps to 0.
  if (date.size() != 8 || s.month.dayDate.at(day) != date) return 0;
  return day;
}

int GridRowOfDate(const ReportGrid& grid, std::string_view date) {
  // Rows with no day (rowDay 0) are skipped, and the first matching row wins.
  for (int row = 1; row < kDayRowMapSize && row < grid.RowCount(); ++row)
    if (grid.map.rowDay[row] > 0 && grid.map.rowDate[row] == date) return row;
  return 0;
}

namespace editing {

WriterTarget TargetOf(Session& s) { return WriterTarget{s.settings, s.index, s.Files(), s.CurrentWorker}; }

namespace {

// The 30 characters at `position` of the file the index selected last.
EditWrite ReadBack(Session& s, int64_t position) {
  EditWrite w;
  w.position = position;
  int slot = s.index.CurrentSlot();
  // Without a selected slot, only the position is filled.
  if (slot < 1) return w;
  const std::filesystem::path& path = s.index.Slot(slot).SlotFile;
  w.file = path.filename().string();
  std::unique_ptr<ReadableFile> file = s.Files().OpenRead(path);
  if (!file || !file->Seek(position)) return w;
  std::string bytes(size_t(kRecordChars), '\0');
  int64_t got = file->Read(bytes.data(), kRecordChars);
  // A short read keeps what was read; a negative count leaves the record empty.
  bytes.resize(size_t(got < 0 ? 0 : got));
  w.record = FromStored(bytes);
  return w;
}

}  // namespace

bool Record(EditContext& ctx, EditResult& result, const WriteOutcome& outcome) {
  switch (outcome.status) {
    case WriteStatus::Written:
    // An append made in place of an overwrite counts as written too.
    case WriteStatus::AppendedInstead:
      result.outcome = EditOutcome::Written;
      result.writes.push_back(ReadBack(ctx.session, outcome.position));
      return true;
    case WriteStatus::Refused:
      ctx.dialogs.Beep();
      result.beeped = true;
      Silent(result, kNotWrittenHereReason);
      return false;
    case WriteStatus::NothingToWrite: Silent(result, kNoCardReason); return false;
    // Damaged notes the position, then reaches the not-saved message like Stale and Failed.
    case WriteStatus::Damaged: result.damagedPosition = outcome.position; break;
    case WriteStatus::Stale:
    case WriteStatus::Failed: break;
  }
  std::string text(kNotSavedMessage);
  // The writer's error text follows on its own line after a CRLF.
  if (!outcome.error.empty()) text += "\r\n" + outcome.error;
  Tell(ctx, result, text);
  return false;
}

void Tell(EditContext& ctx, EditResult& result, std::string_view message) {
  result.outcome = EditOutcome::Refused;
  result.message = std::string(message);
  result.messageShown = true;
  ctx.dialogs.ShowOk(result.message);
}

void Silent(EditResult& result, std::string_view reason, EditOutcome outcome) {
  result.outcome = outcome;
  result.message = std::string(reason);
  result.messageShown = false;
}

void Reload(EditContext& ctx, EditResult& result, const ShowOptions& options) {
  if (ctx.reload) ctx.reload(options);
  // The result is marked reloaded even when no callback is set.
  result.reloaded = true;
}

}  // namespace editing
}  // namespace dz
