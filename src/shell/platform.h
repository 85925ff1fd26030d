// Facilities that exist only on Windows sit behind this small layer: the
// installed keyboard layouts and the names of the user and the computer.
// Other systems report an empty layout list and the POSIX names.
#pragma once

#include <string>

namespace dz {

class Platform {
 public:
  virtual ~Platform() = default;
  // Installed keyboard layouts (at most 16 are looked at).
  virtual int LayoutCount() = 0;
  // Activates layout `index` (without reordering the list).
  virtual void ActivateLayout(int index) = 0;
  // Language name of layout `index` (at most 100 characters, UTF-8).
  virtual std::string LayoutLanguageName(int index) = 0;
  // Activates the screen's default keyboard layout.
  virtual void ActivateDefaultLayout() = 0;
  // The logged-on user's name; empty when it cannot be read.
  virtual std::string UserName() = 0;
  // The computer's network name, at most 15 characters; empty when unknown.
  virtual std::string ComputerName() = 0;
};

// The layer of the machine the program runs on.
Platform& SystemPlatform();

constexpr int kMaxLayouts = 16;

// First pass: a layout whose language name holds "Hebrew", or both "עברית"
// and "הברית"; second pass: "Hebrew" or "עברית"; else the default layout.
void SelectHebrewKeyboard(Platform& platform);
// The first layout named "English" or "אנגלית"; when none, the layout stays
// as the last one tested.
void SelectEnglishKeyboard(Platform& platform);
void RestoreDefaultKeyboard(Platform& platform);

}  // namespace dz
