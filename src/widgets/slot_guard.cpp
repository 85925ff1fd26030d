/*
 * Runs a window's work and, if it throws, shows a message built from the exception's text;
 * anything that is not a std::exception leaves that text empty, so the fixed fallback text is
 * shown.
 */
#include "widgets/slot_guard.h"

#include <exception>

#include "widgets/message_dialogs.h"

namespace dz {

std::string SlotFailureText(const std::string& what) {
  std::string text = "הפעולה נכשלה:";
  text += "\r\n";
  text += what.empty() ? std::string("שגיאה לא ידועה") : what;
  return text;
}

bool RunGuarded(const std::function<void()>& work) {
  std::string what;
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {}
  QtDialogs().ShowOk(SlotFailureText(what));
  return false;
}

}  // namespace dz
