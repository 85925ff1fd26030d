/*
 * Wraps left-to-right stretches inside right-to-left text in Unicode isolate marks, and strips
 * them again. IsolateLeftToRight scans the text once: it copies right-to-left characters and line
 * breaks as they are. Each stretch between them has sentence punctuation trimmed off its ends and
 * is wrapped only when what remains holds a strong left-to-right character or a digit. The small
 * character-class helpers decide each step.
 */
#include "widgets/bidi_text.h"

namespace dz {

namespace {

bool IsRightToLeft(QChar c) {
  const QChar::Direction d = c.direction();
  return d == QChar::DirR || d == QChar::DirAL;
}

bool IsStrongOrDigit(QChar c) {
  const QChar::Direction d = c.direction();
  return d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN;
}

bool IsLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

bool IsIsolateMark(QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; }

// Ends of a run that belong to the sentence around it, not to the path or number.
bool IsTrimmedAtEnd(QChar c) {
  return c.isSpace() || QStringLiteral(".,!?;:)]}\"'").contains(c);
}
bool IsTrimmedAtStart(QChar c) { return c.isSpace() || QStringLiteral("([{\"',;!?").contains(c); }

}  // namespace

QString IsolateLeftToRight(const QString& text) {
  bool hebrew = false;
  for (QChar c : text) {
    // Any isolate mark already present returns the text untouched, so a second call never nests
    // isolates.
    if (IsIsolateMark(c)) return text;
    hebrew = hebrew || IsRightToLeft(c);
  }
  if (!hebrew) return text;

  QString out;
  out.reserve(text.size() + 8);
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    // Line breaks end a stretch, so one isolate never spans two lines.
    if (IsRightToLeft(text[i]) || IsLineBreak(text[i])) {
      out += text[i++];
      continue;
    }
    // A stretch without Hebrew letters or line breaks.
    qsizetype end = i;
    while (end < n && !IsRightToLeft(text[end]) && !IsLineBreak(text[end])) ++end;
    // Trimming keeps sentence punctuation outside the isolate: in " (/srv/x)." only "/srv/x" is
    // wrapped, while " (" and ")." stay in the surrounding sentence.
    qsizetype first = i, last = end;
    while (first < last && IsTrimmedAtStart(text[first])) ++first;
    while (last > first && IsTrimmedAtEnd(text[last - 1])) --last;
    // A stretch of blanks or separators alone, such as " - ", holds no strong or digit character
    // and is copied without marks.
    bool needs = false;
    for (qsizetype k = first; k < last && !needs; ++k) needs = IsStrongOrDigit(text[k]);
    if (needs) {
      out += text.mid(i, first - i);
      out += kLeftToRightIsolate;
      out += text.mid(first, last - first);
      out += kPopDirectionalIsolate;
      out += text.mid(last, end - last);
    } else {
      out += text.mid(i, end - i);
    }
    i = end;
  }
  return out;
}

QString WithoutIsolates(QString text) {
  text.removeIf([](QChar c) { return IsIsolateMark(c); });
  return text;
}

}  // namespace dz
