// The program's three message dialogs as seen from the logic: an OK message,
// a yes/no question and a message that closes itself after a time. The
// windows implement it (widgets/message_dialogs.h); tests of the logic use
// RecordingDialogs (tests/support/recording_dialogs.h).
// Texts are UTF-8; a CR LF or a single CR is a line break.
#pragma once

#include <string>

namespace dz {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows `text` with a "continue" button; returns when it is closed.
  virtual void ShowOk(const std::string& text) = 0;
  // Asks a yes/no question; closing the window answers no.
  virtual bool AskYesNo(const std::string& text) = 0;
  // Shows two lines and closes after `milliseconds` (or earlier by the user).
  virtual void ShowTimed(const std::string& line1, const std::string& line2, int milliseconds) = 0;
  // The system beep that goes with some refusals.
  virtual void Beep() {}
  // The shift-date question of a time at or before the after-midnight
  // limit pasted into an exit cell (frmAskMishmarot): 0 records it on
  // `date` (the morning of that day), 1 on `otherDate` (the night of the day
  // before, after midnight; preselected), 2 writes nothing. Texts of the
  // three choices: ShiftDateChoices (editing/cell_edit.h). Without a window
  // the question is left unanswered: 2.
  virtual int AskShiftDate(const std::string& date, const std::string& otherDate, const std::string& time) {
    (void)date, (void)otherDate, (void)time;
    return 2;
  }
  // The absence report chooser (frmChooseReport): the chosen report code
  // 1..71, or 0 when the user left without a choice. Its list: the codes of
  // kChooserOrder (editing/absence_reports.h). Without a window: 0.
  virtual int ChooseReport() { return 0; }
};

}  // namespace dz
