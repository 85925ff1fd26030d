// The editing windows that answer the questions of the editing rules: the
// shift-date question `frmAskMishmarot` and the report chooser
// `frmChooseReport`, both modal, created for one question and released after
// it, run through ModalHooks (tests answer them there). EditingDialogs is the
// Dialogs of the report screen: the three message windows plus these two.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <array>
#include <functional>
#include <string>

#include "store/settings.h"
#include "widgets/message_dialogs.h"

namespace dz {

// "On which date should the time be recorded": item 0 the morning of the
// day, 1 (preselected) the night of the day before after midnight, 2 do not
// change. Confirming returns the selected item; cancelling and the close
// box return 2.
class TfrmAskMishmarot : public QDialog {
  Q_OBJECT
 public:
  TfrmAskMishmarot(const std::array<std::string, 3>& choices, const std::string& time, QWidget* parent = nullptr);
  // The answer after the window closed: 0, 1 or 2.
  int Answer() const { return answer_; }

  QLabel* Label1;
  QLabel* lblShaa;
  QGroupBox* rgBhira;
  std::array<QRadioButton*, 3> items{};
  QPushButton* btnIshur;
  QPushButton* btnBitul;

 private:
  QButtonGroup* group_;
  int answer_ = 2;
};

// The 71 report codes in their fixed order in four columns of twenty. A
// double-click on a filled cell, or "&בחר דיווח" on the selected one,
// chooses; "&צא", Escape and the close box leave without a choice (0).
class TfrmChooseReport : public QDialog {
  Q_OBJECT
 public:
  // `screenClass` 3 (the largest screens) makes the window larger and takes
  // the large-screen font size of the settings.
  TfrmChooseReport(Settings& settings, int screenClass, QWidget* parent = nullptr);
  // The chosen report code after the window closed; 0 without a choice.
  int ChosenCode() const { return code_; }

  QWidget* Panel1;
  QTableWidget* sg_ReportsTable;
  QPushButton* btn_Choose_Com;
  QPushButton* Button1;

 private:
  void ChooseCell(int row, int column);
  int code_ = 0;
};

// The Dialogs of the report screen.
class EditingDialogs : public QtDialogs {
 public:
  // `settings` gives the chooser its font sizes and report names;
  // `screenClass` tells the current class of the report screen.
  EditingDialogs(Settings& settings, std::function<int()> screenClass)
      : settings_(settings), screenClass_(std::move(screenClass)) {}
  int AskShiftDate(const std::string& date, const std::string& otherDate, const std::string& time) override;
  int ChooseReport() override;

 private:
  Settings& settings_;
  std::function<int()> screenClass_;
};

}  // namespace dz
