// Right-to-left texts that carry paths, file names, times or numbers: each
// such left-to-right run is wrapped in Unicode isolates (LRI ... PDI), so
// "/srv/data/x_" inside a Hebrew message reads as written instead of having
// its leading and trailing punctuation thrown to the other end.
#pragma once

#include <QString>

namespace dz {

inline constexpr QChar kLeftToRightIsolate{0x2066};
inline constexpr QChar kPopDirectionalIsolate{0x2069};

// Wraps every left-to-right run of `text` (a run that holds a Latin letter or
// a digit and no Hebrew letter, taken within one line, without blanks or
// sentence punctuation at its ends) in LRI ... PDI. Texts without a Hebrew
// letter, and runs already isolated, are returned unchanged.
QString IsolateLeftToRight(const QString& text);

// The text without any isolate marks (what the user reads).
QString WithoutIsolates(QString text);

}  // namespace dz
