// Runs every registered window test class offscreen.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui_test.h"
#include "widgets/modal_hooks.h"

namespace dz::uitest {

// A function-local static, so code that registers during static initialization finds it built,
// whatever order the files are initialized in.
std::vector<std::pair<const char*, Factory>>& Registry() {
  static std::vector<std::pair<const char*, Factory>> registry;
  return registry;
}

void TypeText(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    // Printable ASCII goes through keyClick as a real key; anything else, such as Hebrew letters,
    // is sent as a text-only event with Qt::Key_unknown.
    if (ch.unicode() < 0x80 && ch.isPrint())
      QTest::keyClick(widget, ch.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

void DoubleClick(QWidget* widget, QPoint pos) {
  QWidget* top = widget->window();
  // The double click goes to the top-level window's handle, at the point mapped into that window.
  QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, pos));
}

void Screenshot(QWidget& widget, const QString& name) {
  QString dir = qEnvironmentVariable("DZ_SCREENSHOT_DIR");
  // Without DZ_SCREENSHOT_DIR no picture is taken, so normal runs write nothing.
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  widget.grab().save(QDir(dir).filePath(name + ".png"));
}

}  // namespace dz::uitest

int main(int argc, char** argv) {
  // A platform already set, such as xcb for a real display, is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QApplication::setQuitOnLastWindowClosed(false);
  dz::ModalHooks::SetTestMode(true);
  // DZ_UI_TEST_CLASS=LoginTest runs one class (with the usual Qt Test options).
  QString only = qEnvironmentVariable("DZ_UI_TEST_CLASS");
  int status = 0;
  int ran = 0;
  for (auto& [name, factory] : dz::uitest::Registry()) {
    if (!only.isEmpty() && only != QLatin1String(name)) continue;
    std::unique_ptr<QObject> test(factory());
    // Statuses are ORed so that any failing class fails the whole run; every class gets the same
    // argv.
    status |= QTest::qExec(test.get(), argc, argv);
    ++ran;
  }
  // A name that matches no registered class fails the run instead of reporting success with
  // nothing run.
  if (ran == 0) {
    std::fprintf(stderr, "no window test class named %s\n", qPrintable(only));
    return 1;
  }
  return status;
}
