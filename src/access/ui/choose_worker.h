// The worker chooser: the workers who may use remote access, coloured by
// group, agreement or company, with a search bar. Created once and filled
// afresh before each showing.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "access/eligible.h"
#include "session/dialogs.h"
#include "session/session.h"
#include "shell/platform.h"

namespace dz {

class Tform_choose_worker : public QDialog {
  Q_OBJECT
 public:
  Tform_choose_worker(Session& session, Dialogs& dialogs, Platform& platform, QWidget* parent = nullptr);

  // Fills the grid and the row map; true when at least one worker is listed.
  // With companies in use and nobody listed it says so.
  bool FillList(int preselect);
  // Fills the list and shows the window modally; with nobody to list it
  // beeps and says so instead. True when a worker was chosen (CurrentWorker).
  bool ShowChooser(int preselect);

  const ChooserList& List() const { return list_; }
  // The selected list row, 1-based (always the current row); 0 when none.
  int SelectedRow() const;
  // The colour of the search marks: the candidate furthest from every row colour.
  QColor MarkColour() const;

  // Called on every key press and mouse move (the login's inactivity timer).
  std::function<void()> restartIdle;

  QTableWidget* sg_workers_params;
  QLineEdit* edSearch;
  QPushButton* btnSearchForward;
  QPushButton* btnSearchBackward;
  QCheckBox* cbSearchMark;
  QPushButton* btn_selected;
  QPushButton* btnExit1;

 public slots:
  void btn_selectedClick();
  void btnExit1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void TakeSelectedRow();
  void Search(int direction, bool includeCurrent);
  void MarkResults();
  void ApplyFonts();
  void WatchChildren();
  void RestartIdle();

  Session& session_;
  Dialogs& dialogs_;
  Platform& platform_;
  ChooserList list_;
  bool chosen_ = false;
  bool largeScreen_ = false;
};

}  // namespace dz
