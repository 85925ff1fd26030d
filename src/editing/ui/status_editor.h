// The day remark editor `FormStatus`: opened with F6 beside the report screen
// without blocking it, it shows the day's remark for editing and what is
// known about the grid's current cell (typed by hand, read from a clock,
// corrected automatically). The day's options, day type and fixed standard
// ride along in hidden controls and are saved unchanged. Enter and Escape
// both save; the close box hides the editor without saving.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <functional>

#include "editing/day_status.h"

namespace dz {

class TFormStatus : public QWidget {
  Q_OBJECT
 public:
  explicit TFormStatus(QWidget* parent = nullptr);

  // Loads `status` and the information on the grid's current cell into the
  // controls and sets the caption (the date and the weekday's name). A
  // status that was not loaded (a date not 8 characters long) opens nothing.
  bool Prepare(const DayStatus& status, const CellInformation& info);
  // The per-day project grid is shown (empty) when the projects feature of
  // the settings is on.
  void ShowProjectHours(bool on);
  // Places the editor beside the report screen `screen` (its frame on the
  // desktop): 30 pixels right of its left edge; low in it when the row being
  // edited lies fewer than 11 rows below the grid's top visible row (so the
  // row stays visible), otherwise near its top.
  void Place(const QRect& screen, int rowsBelowTop);
  // The status as the editor would save it now.
  DayStatus Read() const;
  const DayStatus& Loaded() const { return status_; }
  // Entering the remark field (the focus or the mouse): its text is trimmed
  // and the Hebrew keyboard layout selected.
  void EditStatusEnter();

  // Run by the save button (and Enter and Escape) with the status to save;
  // the report screen writes it and reloads the month. The editor hides
  // itself afterwards.
  std::function<void(const DayStatus&)> save;
  // Run when the remark field is entered (the program selects the Hebrew
  // keyboard layout).
  std::function<void()> selectHebrewKeyboard;

  QLabel* Label1;
  QLineEdit* EditStatus;
  QPushButton* BitBtn1;
  QLabel* lblYadani;
  QLabel* lblMiShaon;
  QLabel* lblZazavNumber;
  QLabel* lblCaptionTikunAutomati;
  QLabel* lblShaa;
  // Hidden: they carry the day options (bits 0x01, 0x02, 0x04, 0x08 set
  // when unchecked; 0x10, 0x80, 0x40, 0x20 set when checked).
  QCheckBox* cbBitulTikunShaot;
  QCheckBox* cbBitulHafsaka;
  QCheckBox* cbShaatYetsiatLaila;
  QCheckBox* cbTikunShaotMishmeret;
  QCheckBox* cb100PSBilvad;
  QCheckBox* cbMeal24Shaot;
  QCheckBox* cbDoPitzulMishmeretLayla;
  QCheckBox* cbForceTeken;
  QLabel* Label2;
  QComboBox* comboCalcAccordingTo;
  QLineEdit* edTeken;
  // Six columns, neither clickable nor editable; what it should hold is not
  // decided, so it stays empty.
  QTableWidget* sg_ProjectHoursPerDay;

 public slots:
  void BitBtn1Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  uint8_t OptionsOfBoxes() const;
  DayStatus status_;
};

}  // namespace dz
