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
};

}  // namespace dz
