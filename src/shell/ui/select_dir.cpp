/*
 * Builds the data-directory chooser: a drive box and a directory tree over a QFileSystemModel, a
 * path label above them and a red line naming missing settings files. Each change of selection
 * runs CheckSelectedDir. It enables the button and records choice_ only for a directory that lacks
 * no settings file. RunDirChooser prepares the dialog, runs it modally and returns that recorded
 * choice. Closing the window without ever selecting a valid directory therefore yields an empty
 * text.
 */
#include "shell/ui/select_dir.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "shell/remote_ini.h"
#include "widgets/accessible.h"
#include "widgets/bidi_text.h"
#include "widgets/modal_hooks.h"

namespace dz {

EllipsisLabel::EllipsisLabel(QWidget* parent) : QLabel(parent) {
  setLayoutDirection(Qt::LeftToRight);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setMinimumWidth(50);
  // An ignored horizontal policy lets the label take whatever width the layout gives it, so a long
  // path never widens the dialog; Refresh then shortens the text to fit.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setTextFormat(Qt::PlainText);
}

void EllipsisLabel::SetPath(const QString& path) {
  path_ = path;
  setToolTip(path);
  Refresh();
}

void EllipsisLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Refresh();
}

void EllipsisLabel::Refresh() {
  // Left-to-right whatever the window's direction (an embedded mark keeps the
  // separators in place).
  QString shown = fontMetrics().elidedText(path_, Qt::ElideMiddle, qMax(10, contentsRect().width()));
  // U+202A and U+202C wrap the text in a left-to-right embedding; an empty path stays empty
  // instead of becoming two invisible marks.
  setText(shown.isEmpty() ? shown : QChar(0x202A) + shown + QChar(0x202C));
}

TfrmSelectDir::TfrmSelectDir(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSelectDir");
  setWindowTitle("Directory בחירת ספריה");
  setLayoutDirection(Qt::RightToLeft);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(460, 440);

  model = new QFileSystemModel(this);
  model->setObjectName("DirectoryModel");
  // Only directories and drive roots are listed, without . and .., so files never appear in the
  // tree.
  model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  // An empty root path makes the model serve every drive, so the drive box can reroot the view on
  // any of them.
  model->setRootPath(QString());

  auto* layout = new QVBoxLayout(this);
  EllipsLabel1 = new EllipsisLabel(this);
  EllipsLabel1->setObjectName("EllipsLabel1");
  layout->addWidget(EllipsLabel1);

  DriveComboBoxEx1 = new QComboBox(this);
  DriveComboBoxEx1->setObjectName("DriveComboBoxEx1");
  DriveComboBoxEx1->setLayoutDirection(Qt::LeftToRight);
  for (const QFileInfo& drive : QDir::drives()) DriveComboBoxEx1->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()));
  layout->addWidget(DriveComboBoxEx1);

  DirectoryListBoxEx1 = new QTreeView(this);
  DirectoryListBoxEx1->setObjectName("DirectoryListBoxEx1");
  DirectoryListBoxEx1->setLayoutDirection(Qt::LeftToRight);
  DirectoryListBoxEx1->setModel(model);
  // Only the name column stays visible.
  for (int c = 1; c < model->columnCount(); ++c) DirectoryListBoxEx1->hideColumn(c);
  DirectoryListBoxEx1->header()->hide();
  DirectoryListBoxEx1->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double click chooses the directory instead of opening it.
  DirectoryListBoxEx1->setExpandsOnDoubleClick(false);
  layout->addWidget(DirectoryListBoxEx1, 1);

  // Why the selected directory cannot be chosen.
  lblMissingFiles = new QLabel(this);
  lblMissingFiles->setObjectName("lblMissingFiles");
  lblMissingFiles->setTextFormat(Qt::PlainText);
  lblMissingFiles->setWordWrap(true);
  lblMissingFiles->setStyleSheet("color: rgb(170, 0, 0);");
  layout->addWidget(lblMissingFiles);

  FileListBoxEx1 = new QListView(this);
  FileListBoxEx1->setObjectName("FileListBoxEx1");
  FileListBoxEx1->hide();

  btnSelectDir = new QPushButton("בחירת ספריה", this);
  btnSelectDir->setObjectName("btnSelectDir");
  btnSelectDir->setEnabled(false);
  // Not an auto-default button, so Enter pressed in the tree does not press it.
  btnSelectDir->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(btnSelectDir);
  row->addStretch(1);
  layout->addLayout(row);

  // The list starts at the process's current directory.
  const QString current = QDir::currentPath();
  QString drive;
  for (int i = 0; i < DriveComboBoxEx1->count(); ++i) {
    QString d = QDir::fromNativeSeparators(DriveComboBoxEx1->itemText(i));
    // The longest drive that prefixes the current path wins, compared without regard to case:
    // "c:/Data/x" matches "C:/".
    if (current.startsWith(d, Qt::CaseInsensitive) && d.size() > drive.size()) {
      drive = d;
      DriveComboBoxEx1->setCurrentIndex(i);
    }
  }
  if (!drive.isEmpty()) DirectoryListBoxEx1->setRootIndex(model->index(drive));
  QModelIndex start = model->index(current);
  DirectoryListBoxEx1->expand(start);
  // Every ancestor is expanded as well, so the starting directory shows in the tree.
  for (QModelIndex p = start.parent(); p.isValid(); p = p.parent()) DirectoryListBoxEx1->expand(p);
  DirectoryListBoxEx1->selectionModel()->setCurrentIndex(start, QItemSelectionModel::ClearAndSelect);
  DirectoryListBoxEx1->scrollTo(start);
  EllipsLabel1->SetPath(QDir::toNativeSeparators(current));
  // A persistent index stays valid while the model inserts rows as it loads.
  startIndex_ = start;
  // The model reads directories in the background: the current directory is
  // scrolled into view again as its parents fill, until the user moves.
  connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
    if (userMoved_ || !startIndex_.isValid()) return;
    DirectoryListBoxEx1->scrollTo(startIndex_, QAbstractItemView::PositionAtCenter);
  });
  // Only a mouse press counts as moving; after one, loaded directories no longer scroll the view.
  connect(DirectoryListBoxEx1, &QTreeView::pressed, this, [this] { userMoved_ = true; });

  btnSelectDir->setToolTip("בחירת הספריה המסומנת כספרית הנתונים");
  DirectoryListBoxEx1->setAccessibleName("רשימת ספריות");
  DriveComboBoxEx1->setAccessibleName("כונן");
  EllipsLabel1->setAccessibleName("הספריה הנבחרת");
  NameControls(*this);
  // Reading order: the path, the drive, the list, the button.
  setTabOrder(DriveComboBoxEx1, DirectoryListBoxEx1);
  setTabOrder(DirectoryListBoxEx1, btnSelectDir);

  // These connections come after the starting selection was set, so construction does not run the
  // check; Prepare sets the button instead.
  connect(DriveComboBoxEx1, &QComboBox::currentIndexChanged, this, &TfrmSelectDir::DriveChanged);
  connect(DirectoryListBoxEx1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TfrmSelectDir::CheckSelectedDir);
  connect(DirectoryListBoxEx1, &QTreeView::clicked, this, &TfrmSelectDir::CheckSelectedDir);
  connect(DirectoryListBoxEx1, &QTreeView::doubleClicked, this, &TfrmSelectDir::DoubleClicked);
  connect(btnSelectDir, &QPushButton::clicked, this, &TfrmSelectDir::SelectClicked);
}

void TfrmSelectDir::Prepare(const QString& initialPath) {
  choice_.clear();
  // The enabled state comes from initialPath, not from the tree's selection. choice_ stays empty
  // until a valid directory is selected.
  btnSelectDir->setEnabled(IsDataDir(initialPath.toStdString()));
  lblMissingFiles->clear();
}

void TfrmSelectDir::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!userMoved_ && startIndex_.isValid())
    DirectoryListBoxEx1->scrollTo(startIndex_, QAbstractItemView::PositionAtCenter);
}

void TfrmSelectDir::CheckSelectedDir() {
  // The button is disabled first, so every early return leaves it off.
  btnSelectDir->setEnabled(false);
  QModelIndex index = DirectoryListBoxEx1->currentIndex();
  if (!index.isValid()) return;
  QString path = QDir::toNativeSeparators(model->filePath(index));
  EllipsLabel1->SetPath(path);
  if (path.isEmpty()) {
    lblMissingFiles->clear();
    return;
  }
  // An empty list means no settings file is missing. The text is isolated left to right so that
  // file names keep their order inside the right-to-left dialog.
  const std::vector<std::string> missing = MissingSettingsFiles(path.toStdString());
  const bool valid = missing.empty();
  lblMissingFiles->setText(IsolateLeftToRight(QString::fromStdString(MissingSettingsText(missing))));
  btnSelectDir->setEnabled(valid);
  // An invalid selection keeps the previous valid choice_.
  if (valid) choice_ = path;
}

void TfrmSelectDir::DriveChanged(int index) {
  // -1 arrives when the box has no current item.
  if (index < 0) return;
  QModelIndex root = model->index(QDir::fromNativeSeparators(DriveComboBoxEx1->itemText(index)));
  DirectoryListBoxEx1->setRootIndex(root);
  // The drive root becomes the selection, so the label and the button follow the new drive at
  // once.
  DirectoryListBoxEx1->selectionModel()->setCurrentIndex(root, QItemSelectionModel::ClearAndSelect);
  CheckSelectedDir();
}

void TfrmSelectDir::DoubleClicked() {
  CheckSelectedDir();
  // Unlike the button, a double click on a directory that lacks settings files leaves the dialog
  // open.
  if (btnSelectDir->isEnabled()) accept();
}

void TfrmSelectDir::SelectClicked() {
  CheckSelectedDir();
  // Accepts even when the recheck finds the directory invalid; Choice then holds the last valid
  // selection, or nothing.
  accept();
}

std::string RunDirChooser(const std::string& initialPath) {
  // The active window, when there is one, parents the dialog; with none the dialog is top-level.
  TfrmSelectDir dialog(QApplication::activeWindow());
  dialog.Prepare(QString::fromStdString(initialPath));
  ModalHooks::Exec(dialog);
  return dialog.Choice().toStdString();
}

}  // namespace dz
