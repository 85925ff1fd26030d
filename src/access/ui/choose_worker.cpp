/*
 * The worker chooser dialog: a two-column grid of sort code and name built from FillChooserList, a
 * search bar that moves the current row and can mark matching cells, and choose and exit buttons.
 * FillList runs before each showing and replaces list_, which SelectedRow, the row colours and the
 * choice check all read. The current row is kept selected so the button, double-click and Enter
 * act on the same row. Every key press and mouse move in the window or a child calls restartIdle,
 * and focus or activation of the grid calls SelectHebrewKeyboard.
 */
#include "access/ui/choose_worker.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "store/bytes.h"
#include "widgets/accessible.h"
#include "widgets/modal_hooks.h"
#include "widgets/qt_colour.h"
#include "widgets/slot_guard.h"

namespace dz {

namespace {

constexpr int kSortCodeWidth = 78;
constexpr int kNameWidth = 187;
// Colours the search marks may take; the one furthest from every row colour
// of the list is used, so a mark never passes for a group colour.
const QColor kMarkCandidates[] = {QColor(255, 255, 0), QColor(0, 255, 255), QColor(255, 128, 0),
                                  QColor(0, 255, 0),   QColor(255, 0, 255), QColor(128, 128, 255)};

// Squared RGB distance, used only for comparison; its largest value is 3 × 255² = 195075.
int ColourDistance(const QColor& a, const QColor& b) {
  const int r = a.red() - b.red(), g = a.green() - b.green(), bl = a.blue() - b.blue();
  return r * r + g * g + bl * bl;
}

bool IsLargeScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  QSize s = screen->size();
  // Both sides must reach the threshold: 1280 × 800 does not count as large.
  return s.width() >= 1280 && s.height() >= 960;
}

// A font size of the settings, kept within 8..32 (the kept value replaces
// the one in memory).
int ClampedFontSize(Settings& settings, Settings::FontField field) {
  // A stored size of 6 becomes 8 and is written back, so later reads see 8.
  int size = std::clamp(int(settings.FontSize(field)), 8, 32);
  settings.SetFontSize(field, size);
  return size;
}

}  // namespace

Tform_choose_worker::Tform_choose_worker(Session& session, Dialogs& dialogs, Platform& platform, QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs), platform_(platform) {
  setObjectName("form_choose_worker");
  setWindowTitle("בחירת עובד");
  setLayoutDirection(Qt::RightToLeft);
  // The list may be enlarged and maximised; the grid follows the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);
  largeScreen_ = IsLargeScreen();
  // On a large screen each column gains 3 pixels, the grid's minimum width 6 and its minimum
  // height 98.
  int widen = largeScreen_ ? 3 : 0;

  auto* layout = new QVBoxLayout(this);
  sg_workers_params = new QTableWidget(0, 2, this);
  sg_workers_params->setObjectName("sg_workers_params");
  sg_workers_params->setHorizontalHeaderLabels({"קוד מיון", "שם עובד"});
  sg_workers_params->setColumnWidth(0, kSortCodeWidth + widen);
  sg_workers_params->setColumnWidth(1, kNameWidth + widen);
  sg_workers_params->horizontalHeader()->setStretchLastSection(true);
  sg_workers_params->verticalHeader()->hide();
  sg_workers_params->setSelectionBehavior(QAbstractItemView::SelectRows);
  sg_workers_params->setSelectionMode(QAbstractItemView::SingleSelection);
  sg_workers_params->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sg_workers_params->setTabKeyNavigation(false);
  sg_workers_params->setMouseTracking(true);
  sg_workers_params->viewport()->setMouseTracking(true);
  sg_workers_params->setMinimumSize(kSortCodeWidth + kNameWidth + 24 + 2 * widen, 300 + (largeScreen_ ? 98 : 0));
  layout->addWidget(sg_workers_params, 1);

  // The search bar under the grid.
  auto* search = new QHBoxLayout;
  edSearch = new QLineEdit(this);
  edSearch->setObjectName("edSearch");
  edSearch->setClearButtonEnabled(true);
  btnSearchForward = new QPushButton("קדימה", this);
  btnSearchForward->setObjectName("btnSearchForward");
  btnSearchForward->setToolTip("חיפוש עובד הבא");
  btnSearchBackward = new QPushButton("אחורה", this);
  btnSearchBackward->setObjectName("btnSearchBackward");
  btnSearchBackward->setToolTip("חיפוש עובד קודם");
  cbSearchMark = new QCheckBox("סימון תוצאות", this);
  cbSearchMark->setObjectName("cbSearchMark");
  search->addWidget(edSearch, 1);
  search->addWidget(btnSearchForward);
  search->addWidget(btnSearchBackward);
  search->addWidget(cbSearchMark);
  layout->addLayout(search);

  auto* buttons = new QHBoxLayout;
  btn_selected = new QPushButton("&בחר", this);
  btn_selected->setObjectName("btn_selected");
  btnExit1 = new QPushButton("&צא", this);
  btnExit1->setObjectName("btnExit1");
  // With auto-default off, a button that takes focus does not become the dialog's default button.
  for (auto* b : {btn_selected, btnExit1, btnSearchForward, btnSearchBackward}) b->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(btn_selected);
  buttons->addSpacing(20);
  buttons->addWidget(btnExit1);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  btn_selected->setToolTip("בחירת העובד המסומן ברשימה");
  btnExit1->setToolTip("סגירת הרשימה ללא בחירה");
  sg_workers_params->setAccessibleName("רשימת עובדים");
  edSearch->setAccessibleName("חיפוש עובד");
  NameControls(*this);

  setMouseTracking(true);
  if (largeScreen_) resize(sizeHint() + QSize(30, 88));

  // Double-click runs the same checks as the choose button; only Enter skips them.
  connect(btn_selected, &QPushButton::clicked, this, Guarded([this] { btn_selectedClick(); }));
  connect(btnExit1, &QPushButton::clicked, this, &Tform_choose_worker::btnExit1Click);
  connect(sg_workers_params, &QTableWidget::cellDoubleClicked, this, Guarded([this] { btn_selectedClick(); }));
  // Typing searches forward from the current row inclusive, so a row that still matches stays
  // current, then the marks are redone.
  connect(edSearch, &QLineEdit::textChanged, this, [this] {
    Search(+1, true);
    MarkResults();
  });
  connect(btnSearchForward, &QPushButton::clicked, this, [this] { Search(+1, false); });
  connect(btnSearchBackward, &QPushButton::clicked, this, [this] { Search(-1, false); });
  connect(cbSearchMark, &QCheckBox::toggled, this, [this] { MarkResults(); });
  // The current row is the selected row, whatever keys or clicks did (a
  // control-click would otherwise leave the current row unselected).
  connect(sg_workers_params->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndex current = sg_workers_params->currentIndex();
    // The reselection is queued so it runs after the selection change that emptied the selection
    // has finished; the test is repeated because a later event may already have restored a
    // selection.
    if (current.isValid() && !sg_workers_params->selectionModel()->hasSelection())
      QMetaObject::invokeMethod(this, [this] {
        const QModelIndex now = sg_workers_params->currentIndex();
        if (now.isValid() && !sg_workers_params->selectionModel()->hasSelection())
          sg_workers_params->selectionModel()->select(now, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
      }, Qt::QueuedConnection);
  });
  // Runs after every child exists; widgets created later are not filtered.
  WatchChildren();
}

void Tform_choose_worker::WatchChildren() {
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void Tform_choose_worker::RestartIdle() {
  if (restartIdle) restartIdle();
}

void Tform_choose_worker::ApplyFonts() {
  Settings& settings = session_.settings;
  int size = ClampedFontSize(settings, Settings::FontField::List);
  // On a large screen the Large size is used, though the List size is still clamped and written
  // back.
  if (largeScreen_) size = ClampedFontSize(settings, Settings::FontField::Large);
  QFont font = sg_workers_params->font();
  font.setPointSize(size);
  sg_workers_params->setFont(font);
  // Row height follows the font: its height plus 6, and 4 more on a large screen.
  sg_workers_params->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6 + (largeScreen_ ? 4 : 0));
}

bool Tform_choose_worker::FillList(int preselect) {
  const Settings& settings = session_.settings;
  list_ = FillChooserList(settings, preselect);
  ApplyFonts();
  // Old items go before the new row count is set, so no cell keeps a previous worker.
  sg_workers_params->clearContents();
  sg_workers_params->setRowCount(list_.RowCount());
  for (int r = 1; r <= list_.RowCount(); ++r) {
    const ChooserRow& row = list_.rows[size_t(r - 1)];
    QColor background = ToQColor(RowColour(settings, list_, r));
    QColor text = ToQColor(RowTextColour(settings, list_, r));
    int col = 0;
    // Both cells of a row share one background and text colour; the flags leave out editing.
    for (const std::string& cell : {row.sortCode, row.name}) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cell));
      item->setBackground(background);
      item->setForeground(text);
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      sg_workers_params->setItem(r - 1, col++, item);
    }
  }
  // Nothing preselected: the first row is current, and so selected and shown
  // as selected; the button and Enter both act on it.
  if (list_.RowCount() > 0) {
    // A selectedRow of 0 (nothing preselected) means row 1.
    const int row = list_.selectedRow > 0 ? list_.selectedRow : 1;
    sg_workers_params->setCurrentCell(row - 1, 1);
    // (selectRow would ask the header for a column at the viewport's edge,
    // which a window not yet shown does not have.)
  }
  MarkResults();
  // The list's message is set only with companies in use, so an empty list can return false
  // without a message here.
  if (!list_.Filled() && !list_.message.empty()) dialogs_.ShowOk(list_.message);
  return list_.Filled();
}

bool Tform_choose_worker::ShowChooser(int preselect) {
  if (!FillList(preselect)) {
    dialogs_.Beep();
    dialogs_.ShowOk(kNoRemoteWorkersText);
    return false;
  }
  // chosen_ is reset before each showing and only TakeSelectedRow sets it; clearing the search
  // text also clears the marks through textChanged.
  chosen_ = false;
  edSearch->clear();
  ModalHooks::Exec(*this);
  return chosen_;
}

int Tform_choose_worker::SelectedRow() const {
  // The current row is kept selected, so both name the same row.
  QModelIndex current = sg_workers_params->currentIndex();
  // The first selected row is used only when there is no current index.
  if (current.isValid()) return current.row() + 1;
  auto selected = sg_workers_params->selectionModel()->selectedRows();
  return selected.isEmpty() ? 0 : selected.first().row() + 1;
}

QColor Tform_choose_worker::MarkColour() const {
  QColor best = kMarkCandidates[0];
  int bestDistance = -1;
  // Each candidate scores its distance to the nearest row colour, white included; the highest
  // score wins and ties keep the earlier candidate.
  for (const QColor& candidate : kMarkCandidates) {
    int nearest = ColourDistance(candidate, Qt::white);
    for (int r = 1; r <= list_.RowCount(); ++r)
      nearest = std::min(nearest, ColourDistance(candidate, ToQColor(RowColour(session_.settings, list_, r))));
    if (nearest > bestDistance) {
      bestDistance = nearest;
      best = candidate;
    }
  }
  return best;
}

void Tform_choose_worker::btn_selectedClick() {
  int row = SelectedRow();
  ChoiceCheck check = CheckChoice(session_.settings, list_, row);
  // Refusals leave the window open; of these only NoRow beeps.
  if (check.outcome != ChoiceOutcome::Accepted) {
    if (check.beep) dialogs_.Beep();
    dialogs_.ShowOk(check.message);
    return;
  }
  TakeSelectedRow();
}

void Tform_choose_worker::btnExit1Click() { reject(); }

void Tform_choose_worker::TakeSelectedRow() {
  // TakeRow turns a row without a worker into worker 1.
  session_.CurrentWorker = TakeRow(list_, SelectedRow());
  chosen_ = true;
  accept();
}

void Tform_choose_worker::Search(int direction, bool includeCurrent) {
  QString text = edSearch->text().trimmed();
  int rows = sg_workers_params->rowCount();
  if (text.isEmpty() || rows == 0) return;
  // With no current row (-1) the search counts from row 0.
  int start = std::max(0, sg_workers_params->currentRow());
  // Steps run up to rows inclusive, so the search wraps round and reaches the start row last; e.g.
  // 5 rows, start 3, backwards, step 4 gives ((3 − 4) % 5 + 5) % 5 = 4.
  for (int step = includeCurrent ? 0 : 1; step <= rows; ++step) {
    int r = ((start + direction * step) % rows + rows) % rows;
    for (int c = 0; c < 2; ++c) {
      QTableWidgetItem* item = sg_workers_params->item(r, c);
      if (item && item->text().contains(text, Qt::CaseInsensitive)) {
        sg_workers_params->selectRow(r);
        sg_workers_params->setCurrentCell(r, 1);
        sg_workers_params->scrollToItem(item);
        return;
      }
    }
  }
}

void Tform_choose_worker::MarkResults() {
  QString text = edSearch->text().trimmed();
  bool mark = cbSearchMark->isChecked() && !text.isEmpty();
  // Chosen once per pass from all row colours.
  const QColor markColour = MarkColour();
  for (int r = 0; r < sg_workers_params->rowCount(); ++r) {
    QColor background = ToQColor(RowColour(session_.settings, list_, r + 1));
    for (int c = 0; c < 2; ++c) {
      QTableWidgetItem* item = sg_workers_params->item(r, c);
      if (!item) continue;
      bool hit = mark && item->text().contains(text, Qt::CaseInsensitive);
      // Unmarked cells go back to their row colours, so unticking the box or clearing the text
      // removes earlier marks.
      item->setBackground(hit ? markColour : background);
      item->setForeground(hit ? QColor(Qt::black) : ToQColor(RowTextColour(session_.settings, list_, r + 1)));
      // Bold as well as coloured: a mark never depends on the colour alone.
      QFont bold = sg_workers_params->font();
      bold.setBold(true);
      // An empty value drops the bold, and the cell takes the grid's font again.
      item->setData(Qt::FontRole, hit ? QVariant(bold) : QVariant());
    }
  }
}

bool Tform_choose_worker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Every key press reaches the window first.
      auto* key = static_cast<QKeyEvent*>(event);
      RestartIdle();
      // The filter sees presses in every child, so Enter in the search box also takes the current
      // row.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter takes the highlighted row at once, without the button's checks.
        TakeSelectedRow();
        // Returning true consumes the key, so no button or widget gets it.
        return true;
      }
      break;
    }
    case QEvent::MouseMove:
      RestartIdle();
      break;
    case QEvent::FocusIn:
    case QEvent::Enter:
      // Only the grid or its viewport, not the search box or buttons.
      if (watched == sg_workers_params || watched == sg_workers_params->viewport()) SelectHebrewKeyboard(platform_);
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

bool Tform_choose_worker::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) SelectHebrewKeyboard(platform_);
  return QDialog::event(event);
}

void Tform_choose_worker::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The grid takes focus on each showing, so arrow keys and Enter act on the list at once.
  sg_workers_params->setFocus();
}

}  // namespace dz
