// The program's three message windows and the Dialogs implementation that
// shows them. They share one look: right to left, a panel with a vertical
// gradient filling the window, the text centred and word-wrapped.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <string>

#include "session/dialogs.h"

namespace dz {

// A CR LF or a single CR becomes a line break; paths, file names and numbers
// inside a Hebrew text are isolated left to right.
QString DialogText(const std::string& text);
QString DialogText(const QString& text);

// The panel behind every message: gradient from colour 16640730 to 14986888.
class GradientPanel : public QWidget {
  Q_OBJECT
 public:
  explicit GradientPanel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TFormMessageOk : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMessageOk(QWidget* parent = nullptr);
  void SetText(const QString& text);

  QLabel* Label1;
  QPushButton* btnOk;
};

class TFormMessageYesNo : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMessageYesNo(QWidget* parent = nullptr);
  void SetText(const QString& text);
  bool Answer() const { return result() == QDialog::Accepted; }

  QLabel* Label1;
  QPushButton* btnYes;
  QPushButton* btnNo;
};

class TFormMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMessage(QWidget* parent = nullptr);
  void SetLines(const QString& line1, const QString& line2);
  // Sets Timer1's interval and starts it when the window is shown.
  void SetTime(int milliseconds);

  QLabel* Label1;
  QLabel* Label2;
  QPushButton* BitBtn1;
  QTimer* Timer1;

 public slots:
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int r) override;

 private:
  bool timerArmed_ = false;
};

// Dialogs for the running program: each call creates a new window, so
// dialogs can be nested, and runs it through ModalHooks.
class QtDialogs : public Dialogs {
 public:
  void ShowOk(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void ShowTimed(const std::string& line1, const std::string& line2, int milliseconds) override;
  void Beep() override;
};

}  // namespace dz
