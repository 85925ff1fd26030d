/*
 * Connects the report screen's widgets to the editing core. Event filters on the grid, its
 * viewport, the screen and the correction fields turn keys, clicks, hints and focus changes into
 * edit calls. Each writing edit goes through RunEdit, which stops the auto-refresh timer around
 * it. The core reloads the month through the Reload callback handed to EditContext, which shows
 * the month again and restores the grid position saved before the edit. state_ carries the last
 * key and whether the grid must be repainted from the view; the screen's monthShown signal clears
 * that flag after every fill.
 */
#include "report/ui/month_editing.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolTip>

#include "editing/absence_reports.h"
#include "editing/cell_edit.h"
#include "editing/corrections.h"
#include "editing/day_status.h"
#include "report/ui/month_painter.h"
#include "report/ui/month_window.h"
#include "widgets/slot_guard.h"

namespace dz {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The characters a key leaves as the last key (Ctrl+C, Ctrl+X, Ctrl+V, Enter).
constexpr int kCopyKey = 3, kCutKey = 24, kPasteKey = 22, kEnterKey = 13;

}  // namespace

MonthEditing::MonthEditing(Session& session, Tform_browse_specific_worker& screen)
    : QObject(&screen),
      session_(session),
      screen_(screen),
      dialogs_(session.settings, [&screen] { return screen.ScreenClass(); }) {
  setObjectName("MonthEditing");
  // The core reaches the screen only through this context. Its reload callback runs Reload, so
  // every write ends with the month shown again and the saved cursor restored.
  context_.reset(new EditContext{session_, dialogs_, screen_.View(), [this](const ShowOptions& o) { Reload(o); }});

  FormStatus = new TFormStatus(&screen_);
  // Qt::Tool makes the remark editor a small window of its own that stays above the report screen.
  FormStatus->setWindowFlags(FormStatus->windowFlags() | Qt::Tool);
  FormStatus->save = [this](const DayStatus& status) { SaveDayStatus(status); };

  AdvPopupMenu1 = new QMenu(&screen_);
  AdvPopupMenu1->setObjectName("AdvPopupMenu1");
  mnuMoveCellEntryExit = AdvPopupMenu1->addAction(QString());
  mnuMoveCellEntryExit->setObjectName("mnuMoveCellEntryExit");
  connect(mnuMoveCellEntryExit, &QAction::triggered, this, Guarded([this] { SwapCurrentCell(); }));

  QTableWidget* grid = screen_.sg_file_list;
  // Keys and focus arrive at the grid itself, but mouse presses, double-clicks and hints arrive at
  // its viewport, so both are filtered. The screen is filtered so it gets F3 and F6 when the grid
  // does not have them.
  grid->installEventFilter(this);
  grid->viewport()->installEventFilter(this);
  screen_.installEventFilter(this);
  for (QLineEdit* field : screen_.correctionFields) field->installEventFilter(this);
  connect(screen_.btnChooseReport, &QPushButton::clicked, this, Guarded([this] {
            // The report goes into a time cell's day: nothing from the first two columns.
            if (screen_.CurrentGridColumn() >= 2) InsertReport();
          }));
  // Every fill of the grid from the month leaves nothing to recompute.
  connect(&screen_, &Tform_browse_specific_worker::monthShown, this, [this] {
    state_.gridDirty = false;
    // A worker who may only view his month cannot type into the corrections.
    for (QLineEdit* field : screen_.correctionFields) field->setReadOnly(ViewOnly());
  });
}

MonthEditing::~MonthEditing() = default;

bool MonthEditing::ViewOnly() const { return !MayUpdate(session_); }

GridCursor MonthEditing::Cursor() const {
  const int top = screen_.sg_file_list->rowAt(0);
  // rowAt(0) is the table row at the top edge. It is -1 when the table has no rows, and then the
  // top is taken as grid row 1.
  return GridCursor{screen_.CurrentGridRow(), screen_.CurrentGridColumn(), top >= 0 ? GridRowOfTableRow(top) : 1};
}

void MonthEditing::RunEdit(const std::function<void()>& edit) {
  // The timer stays stopped for the whole edit, so an automatic refresh cannot reload the month
  // while the edit is under way.
  screen_.AutoRefreshTimer->stop();
  RunGuarded(edit);
  screen_.RearmAutoRefresh();
}

void MonthEditing::Reload(const ShowOptions& options) {
  screen_.ShowWorkerMonth(options);
  RestorePosition();
}

void MonthEditing::RestorePosition() {
  QTableWidget* grid = screen_.sg_file_list;
  const auto& pos = screen_.SavedGridPosition();
  const int rows = grid->rowCount();
  // Nothing moves when the table is empty, when the saved row is row 0, or when the saved row lies
  // past the rows now shown.
  if (rows == 0 || pos.row < 1 || TableRowOfGridRow(pos.row) >= rows) return;
  // An invalid saved column falls back to column 2, the first time column.
  const int column = pos.col >= 0 && pos.col < grid->columnCount() ? pos.col : 2;
  const int top = std::clamp(TableRowOfGridRow(pos.top), 0, rows - 1);
  // Scrolling first puts the saved top row at the top. Setting the current cell afterwards then
  // scrolls only if the cursor row is out of view.
  grid->scrollTo(grid->model()->index(top, column), QAbstractItemView::PositionAtTop);
  grid->setCurrentCell(TableRowOfGridRow(pos.row), column);
}

void MonthEditing::ShowCellText(const EditResult& result, const GridCursor& at) {
  // Only results that set a text are written, straight into the item, without repainting the whole
  // grid.
  if (!result.cellTextSet || at.row < 1) return;
  if (QTableWidgetItem* item = screen_.sg_file_list->item(TableRowOfGridRow(at.row), at.column))
    item->setText(Q(result.cellText));
}

void MonthEditing::RefillIfDirty() {
  // This is skipped while the view is busy. gridDirty then stays set, so the next press or focus
  // loss tries again.
  if (!state_.gridDirty || screen_.ViewBusy()) return;
  QTableWidget* grid = screen_.sg_file_list;
  const int row = grid->currentRow(), column = grid->currentColumn();
  // Repainting can move the current cell and the scroll position, so both are read first and put
  // back. The row check covers a table that now has fewer rows.
  const int scroll = grid->verticalScrollBar()->value();
  PaintReportGrid(*grid, screen_.View().grid);
  if (row >= 0 && row < grid->rowCount()) grid->setCurrentCell(row, column);
  grid->verticalScrollBar()->setValue(scroll);
  state_.gridDirty = false;
}

// ---- the edits ----

void MonthEditing::DeleteKey() {
  RunEdit([this] {
    // The position is saved before the core runs, because its reload restores to it. The
    // RestorePosition afterwards also covers an edit that ends without a reload.
    screen_.SaveGridPosition();
    const GridCursor at = Cursor();
    EditResult r = DeleteTimeInCell(*context_, state_, at);
    ShowCellText(r, at);
    RestorePosition();
  });
}

void MonthEditing::CopyOrCut(bool cut) {
  RunGuarded([&] { CopyCell(*context_, state_, Cursor(), cut); });
}

void MonthEditing::Paste() {
  RunEdit([this] {
    const GridCursor at = Cursor();
    EditResult r = PasteCell(*context_, state_, at);
    ShowCellText(r, at);
  });
}

void MonthEditing::InsertReport() {
  RunEdit([this] {
    screen_.SaveGridPosition();
    GridCursor cursor = Cursor();
    ChooseAndInsertReport(*context_, state_, cursor);
    // The grid goes back to the cell the insertion started from.
    RestorePosition();
  });
}

void MonthEditing::OpenRemarkEditor() {
  const GridCursor at = Cursor();
  DayStatus status;
  // The core tells the worker when the cell was not updated here.
  OpenDayStatus(*context_, at, status);
  // When the core refuses the cell, status stays unopened and the editor is not shown.
  if (!status.opened) return;
  const ReportGrid& grid = screen_.View().grid;
  if (!FormStatus->Prepare(status, DescribeCell(session_, grid, status, at.row, at.column))) return;
  FormStatus->ShowProjectHours(session_.settings.ProjectsInUse());
  screen_.SaveGridPosition();
  // at.row - at.top is the cursor's line among the visible rows; the editor is placed by it.
  FormStatus->Place(screen_.frameGeometry(), at.row - at.top);
  FormStatus->show();
  FormStatus->raise();
  FormStatus->activateWindow();
  // The focus goes into the remark field: entering it trims the remark.
  FormStatus->EditStatus->setFocus();
  FormStatus->EditStatusEnter();
}

void MonthEditing::SaveDayStatus(const DayStatus& status) {
  RunEdit([this, status] {
    screen_.SaveGridPosition();
    // dz:: picks the core's function, not this member of the same name.
    dz::SaveDayStatus(*context_, status);
  });
  // The editor hides after the save: the report screen takes the keys again.
  screen_.activateWindow();
  screen_.sg_file_list->setFocus();
}

void MonthEditing::SwapCurrentCell() {
  const GridCursor at = Cursor();
  if (!IsTimeColumn(at.column)) return;
  // Entry columns pass 'E' to the core and the other time columns pass 'B'.
  const char kind = IsEntryColumn(at.column) ? 'E' : 'B';
  RunEdit([this, at, kind] { SwapPunchKind(*context_, at, kind); });
}

void MonthEditing::SaveCorrections() {
  // The flag keeps one save from starting inside another, for example through a focus loss raised
  // while a save runs.
  if (savingCorrections_ || screen_.ViewBusy()) return;
  savingCorrections_ = true;
  std::array<std::string, 5> texts;
  // The texts and the check box are read before the edit starts.
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = screen_.correctionFields[i]->text().toStdString();
  const bool enabled = screen_.cbFixHoursEnabled->isChecked();
  RunEdit([this, &texts, enabled] {
    screen_.SaveGridPosition();
    dz::SaveCorrections(*context_, enabled, texts);
  });
  savingCorrections_ = false;
}

// ---- events ----

bool MonthEditing::GridKey(QKeyEvent* key) {
  QTableWidget* grid = screen_.sg_file_list;
  // With no current row, the key goes to the grid untouched.
  if (grid->currentRow() < 0) return false;
  const bool control = key->modifiers() & Qt::ControlModifier;
  if (screen_.restartIdle) screen_.restartIdle();
  switch (key->key()) {
    case Qt::Key_Delete: DeleteKey(); return true;
    case Qt::Key_F3:
      if (!ViewOnly()) InsertReport();
      return true;
    case Qt::Key_F6:
      if (!ViewOnly()) OpenRemarkEditor();
      return true;
    default: break;
  }
  int typed = 0;
  // Ctrl+C, Ctrl+X and Ctrl+V map to the control codes 3, 24 and 22. Any printable key maps to its
  // own code, so typing "5" stores 53 as the last key.
  if (control && key->key() == Qt::Key_C) typed = kCopyKey;
  else if (control && key->key() == Qt::Key_X) typed = kCutKey;
  else if (control && key->key() == Qt::Key_V) typed = kPasteKey;
  else if (!key->text().isEmpty() && key->text().at(0).isPrint()) typed = key->text().at(0).unicode();
  if (typed == 0) return false;  // moving keys go to the grid

  // A character typed into the grid: there is no editor, so it changes
  // nothing by itself; the three control keys copy, cut and paste.
  screen_.SaveGridPosition();
  // The last key and the dirty flag are recorded even for a key the core then drops. The grid is
  // repainted on the next press or focus loss.
  state_.lastKey = typed;
  state_.gridDirty = true;
  // KeyDropped decides from state_ alone. A dropped key is still consumed, so the grid does not
  // act on it.
  if (KeyDropped(state_)) return true;
  if (typed == kCopyKey) CopyOrCut(false);
  else if (typed == kCutKey) CopyOrCut(true);
  else if (typed == kPasteKey) Paste();
  return true;
}

// Keys the screen sees when the grid does not have them.
bool MonthEditing::ScreenKey(QKeyEvent* key) {
  if (screen_.sg_file_list->currentRow() < 0) return false;
  if (key->key() == Qt::Key_F3) {
    if (!ViewOnly()) InsertReport();
    return true;
  }
  if (key->key() == Qt::Key_F6) {
    if (!ViewOnly()) OpenRemarkEditor();
    return true;
  }
  return false;
}

bool MonthEditing::GridMousePress(QMouseEvent* mouse) {
  QTableWidget* grid = screen_.sg_file_list;
  screen_.SaveGridPosition();
  // A press records Enter as the last key and repaints a dirty grid before the grid handles the
  // press.
  state_.lastKey = kEnterKey;
  RefillIfDirty();
  // Left and middle presses return false, so the grid moves its cursor as usual. Right presses are
  // consumed, even off a cell or off a time column.
  if (mouse->button() != Qt::RightButton) return false;
  const QModelIndex index = grid->indexAt(mouse->position().toPoint());
  if (!index.isValid()) return true;
  const int row = GridRowOfTableRow(index.row()), column = index.column();
  if (!IsTimeColumn(column)) return true;
  grid->setCurrentCell(index.row(), column);
  screen_.SaveGridPosition();
  // The cell is selected either way; the menu appears only where the core offers a swap.
  if (SwapOffered(screen_.View().grid, row, column)) {
    mnuMoveCellEntryExit->setText(Q(SwapMenuText(column)));
    AdvPopupMenu1->popup(mouse->globalPosition().toPoint());
  }
  return true;
}

bool MonthEditing::GridDoubleClick(QMouseEvent* mouse) {
  QTableWidget* grid = screen_.sg_file_list;
  const QModelIndex index = grid->indexAt(mouse->position().toPoint());
  if (!index.isValid() || mouse->button() != Qt::LeftButton) return false;
  const int row = GridRowOfTableRow(index.row()), column = index.column();
  const ReportGrid& view = screen_.View().grid;
  // Row 0 and rows past the view's grid do nothing but still consume the double-click.
  if (row < 1 || row >= view.RowCount()) return true;
  grid->setCurrentCell(index.row(), column);
  // A time cell showing "-" opens the report chooser. A double-click on column 8 sends the cursor
  // to column 2.
  if (IsTimeColumn(column) && view.Text(row, column) == "-") {
    InsertReport();
  } else if (column == 8) {
    grid->setCurrentCell(index.row(), 2);
  }
  return true;
}

bool MonthEditing::GridHint(QHelpEvent* help) {
  QTableWidget* grid = screen_.sg_file_list;
  const QModelIndex index = grid->indexAt(help->pos());
  const QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
  // A cell with no hint hides any tooltip already shown instead of leaving the previous one up.
  if (text.isEmpty()) {
    QToolTip::hideText();
    return true;
  }
  // The tooltip stays while the mouse is inside the cell's rect and hides after hintHidePause_
  // milliseconds.
  QToolTip::showText(help->globalPos(), text, grid->viewport(), grid->visualRect(index), hintHidePause_);
  return true;
}

bool MonthEditing::eventFilter(QObject* watched, QEvent* event) {
  QTableWidget* grid = screen_.sg_file_list;
  const QEvent::Type type = event->type();
  bool handled = false;
  // The whole dispatch runs guarded. handled is true only when a handler consumed the event;
  // otherwise the base class decides.
  RunGuarded([&] {
    if (watched == grid) {
      if (type == QEvent::KeyPress) handled = GridKey(static_cast<QKeyEvent*>(event));
      else if (type == QEvent::FocusIn) hintHidePause_ = 3 * kHintHidePause;
      else if (type == QEvent::FocusOut) {
        // Losing the focus restores the normal hint pause and repaints a grid left dirty by typed
        // keys.
        hintHidePause_ = kHintHidePause;
        RefillIfDirty();
      }
    } else if (watched == grid->viewport()) {
      if (type == QEvent::MouseButtonPress) handled = GridMousePress(static_cast<QMouseEvent*>(event));
      else if (type == QEvent::MouseButtonDblClick) handled = GridDoubleClick(static_cast<QMouseEvent*>(event));
      else if (type == QEvent::ToolTip) handled = GridHint(static_cast<QHelpEvent*>(event));
    } else if (watched == &screen_) {
      if (type == QEvent::KeyPress) handled = ScreenKey(static_cast<QKeyEvent*>(event));
      // Leaving the report screen closes the remark editor without saving.
      else if (type == QEvent::Hide && FormStatus->isVisible()) FormStatus->hide();
    } else if (type == QEvent::FocusOut) {
      // Leaving a correction field saves the corrections; the screen being
      // disabled for a reload, another window taking the focus or a menu
      // opening is not leaving it.
      auto* field = qobject_cast<QLineEdit*>(watched);
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (field && field->isEnabled() && field->isVisible() && screen_.isEnabled() &&
          reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        SaveCorrections();
    }
  });
  return handled || QObject::eventFilter(watched, event);
}

}  // namespace dz
