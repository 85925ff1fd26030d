// Names for screen readers and hints for every button of a window.
#pragma once

#include <QWidget>

namespace dz {

// Gives every button and check box of `window` without an accessible name
// its caption (without the "&" of its shortcut), every control that a label
// is the buddy of the label's caption, and every button without a hint its
// caption as the hint.
void NameControls(QWidget& window);

}  // namespace dz
