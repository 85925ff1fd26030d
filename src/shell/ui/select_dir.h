// The data-directory chooser: walk drives and directories; only a directory
// holding the settings files can be chosen.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <string>

namespace dz {

// A path label that shortens a long path in the middle, left to right.
class EllipsisLabel : public QLabel {
  Q_OBJECT
 public:
  explicit EllipsisLabel(QWidget* parent = nullptr);
  void SetPath(const QString& path);
  QString Path() const { return path_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Refresh();
  QString path_;
};

class TfrmSelectDir : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSelectDir(QWidget* parent = nullptr);

  // Empties the remembered choice; the button starts enabled exactly when
  // `initialPath` is a data directory (the list is not moved there).
  void Prepare(const QString& initialPath);
  // The last valid directory selected; empty when there was none.
  QString Choice() const { return choice_; }

  EllipsisLabel* EllipsLabel1;
  QComboBox* DriveComboBoxEx1;
  QTreeView* DirectoryListBoxEx1;
  QListView* FileListBoxEx1;
  QPushButton* btnSelectDir;
  // The line under the list: which settings file the selected directory lacks.
  QLabel* lblMissingFiles;
  QFileSystemModel* model;

 public slots:
  void CheckSelectedDir();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void DriveChanged(int index);
  void DoubleClicked();
  void SelectClicked();
  QString choice_;
  QPersistentModelIndex startIndex_;
  bool userMoved_ = false;
};

// Shows the chooser modally; the chosen directory or an empty text (UTF-8).
std::string RunDirChooser(const std::string& initialPath);

}  // namespace dz
