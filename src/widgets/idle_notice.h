// A quiet notice over a window: a small frameless line near its bottom edge
// that takes no focus and asks for nothing.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace dz {

class IdleNotice : public QLabel {
  Q_OBJECT
 public:
  explicit IdleNotice(const QString& text, QWidget* parent = nullptr);
  // Shows the notice centred near the bottom of `over` (a visible window);
  // nothing when it is missing or hidden.
  void ShowOver(QWidget* over);
};

}  // namespace dz
