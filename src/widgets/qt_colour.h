// The one conversion from the core's plain colours to Qt's.
#pragma once

#include <QColor>
#include <cstdint>

#include "report/colours.h"

namespace dz {

inline QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// A stored colour value (red in the low byte).
inline QColor ToQColor(uint32_t stored) { return ToQColor(RgbOfStored(stored)); }

}  // namespace dz
