// A window's slot that calls into the core runs through Guarded: what the
// core throws is shown to the user as a message and the program goes on
// (an exception leaving a slot through Qt's event loop would end it).
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace dz {

// The message shown for a failure of the core with the text `what`.
std::string SlotFailureText(const std::string& what);

// Runs `work`; on an exception shows SlotFailureText (through the message
// window, so ModalHooks sees it) and returns false.
bool RunGuarded(const std::function<void()>& work);

// A slot for connect(): `work` run through RunGuarded.
inline auto Guarded(std::function<void()> work) {
  return [work = std::move(work)] { RunGuarded(work); };
}

}  // namespace dz
