/*
 * A tooltip-style label that floats over another window without taking focus or activating. The
 * constructor fixes its flags, look and text once, and ShowOver sizes and places it against the
 * target's geometry each time it is shown.
 */
#include "widgets/idle_notice.h"

#include "widgets/bidi_text.h"

namespace dz {

IdleNotice::IdleNotice(const QString& text, QWidget* parent) : QLabel(parent) {
  setObjectName("IdleNotice");
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setLayoutDirection(Qt::RightToLeft);
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setMargin(8);
  setStyleSheet("QLabel { background: rgb(255, 250, 220); color: black; border: 1px solid rgb(160, 140, 60); }");
  // The displayed text gets isolates so paths read as written, while the accessible name keeps the
  // raw text.
  setText(IsolateLeftToRight(text));
  setAccessibleName(text);
}

void IdleNotice::ShowOver(QWidget* over) {
  if (!over || !over->isVisible()) return;
  const QRect frame = over->geometry();
  // Target width less 40, capped at 460 and floored at 200: a window 1000 wide gives 460, one 150
  // wide gives 200.
  const int width = std::min(frame.width() - 40, 460);
  setFixedWidth(std::max(200, width));
  adjustSize();
  move(frame.left() + (frame.width() - this->width()) / 2, frame.bottom() - height() - 24);
  show();
  raise();
}

}  // namespace dz
