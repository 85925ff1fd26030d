/*
 * Gives a window's buttons and buddied labels' controls accessible names and tooltips taken from
 * their visible captions. NameControls walks every button first, then every label that has a
 * buddy, cleaning each caption with Caption. It fills only names and hints that are still empty,
 * so names set elsewhere are kept.
 */
#include "widgets/accessible.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dz {

namespace {

// Removes every "&" first, then colons and whitespace from both ends, so "&Save:" gives "Save" and
// ":" alone gives an empty string.
QString Caption(QString text) {
  text.remove(QLatin1Char('&'));
  while (!text.isEmpty() && (text.back() == QLatin1Char(':') || text.back().isSpace())) text.chop(1);
  while (!text.isEmpty() && (text.front() == QLatin1Char(':') || text.front().isSpace())) text.remove(0, 1);
  return text;
}

}  // namespace

void NameControls(QWidget& window) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    QString caption = Caption(button->text());
    // The clear button inside a search field.
    if (caption.isEmpty() && qobject_cast<QLineEdit*>(button->parentWidget())) caption = "ניקוי";
    // A button with no caption text falls back to its tooltip, and is left unnamed when that is
    // empty too.
    if (caption.isEmpty()) caption = button->toolTip();
    if (button->accessibleName().isEmpty() && !caption.isEmpty()) button->setAccessibleName(caption);
    if (qobject_cast<QPushButton*>(button) && button->toolTip().isEmpty() && !caption.isEmpty())
      button->setToolTip(caption);
  }
  for (QLabel* label : window.findChildren<QLabel*>()) {
    QWidget* buddy = label->buddy();
    const QString caption = Caption(label->text());
    if (buddy && buddy->accessibleName().isEmpty() && !caption.isEmpty()) buddy->setAccessibleName(caption);
  }
}

}  // namespace dz
