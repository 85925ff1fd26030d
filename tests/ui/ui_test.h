// Window tests: Qt Test classes registered with DZ_UI_TEST(Class) (at the
// start of a line: CMake reads it) each become one CTest entry ui.<Class>,
// which runs test_ui with DZ_UI_TEST_CLASS=<Class> (offscreen). Modal windows
// are answered through ModalHooks: set a hook for a window's object name
// before the action that opens it; every class's cleanup() checks with
// DZ_VERIFY_HOOKS_USED() that each hook set was used.
#pragma once

#include <QDir>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/platform.h"
#include "widgets/modal_hooks.h"

namespace dz::uitest {

using Factory = std::function<QObject*()>;
std::vector<std::pair<const char*, Factory>>& Registry();

struct Register {
  Register(const char* name, Factory factory) { Registry().emplace_back(name, std::move(factory)); }
};

// No keyboard layouts, fixed names.
class FakePlatform : public Platform {
 public:
  int LayoutCount() override { return 0; }
  void ActivateLayout(int) override {}
  std::string LayoutLanguageName(int) override { return {}; }
  void ActivateDefaultLayout() override { ++defaultActivations; }
  std::string UserName() override { return "anna"; }
  std::string ComputerName() override { return "PC1"; }
  int defaultActivations = 0;
};

// The child of `parent` (a window) with that object name and type. A test
// reaches widgets only this way, never through a window's members; a missing
// widget ends the run with its name.
template <class T>
T* Find(const QObject& parent, const QString& objectName) {
  T* child = parent.findChild<T*>(objectName);
  if (!child)
    qFatal("no %s named \"%s\" in %s", T::staticMetaObject.className(), qPrintable(objectName),
           qPrintable(parent.objectName()));
  return child;
}
template <class T>
T* Find(const QObject* parent, const QString& objectName) {
  return Find<T>(*parent, objectName);
}
template <class T, class W>
T* Find(const std::unique_ptr<W>& parent, const QString& objectName) {
  return Find<T>(*parent, objectName);
}

// Makes `dir` the working directory for the object's lifetime and restores
// the previous one however the test ends.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const QString& dir) : previous_(QDir::currentPath()) { QDir::setCurrent(dir); }
  ~WorkingDirectory() { QDir::setCurrent(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  QString previous_;
};

// Types `text` into `widget` key by key (any script: a key event carrying
// each character).
void TypeText(QWidget* widget, const QString& text);

// A double click at `pos` of `widget`, delivered through its window as the
// window system delivers one.
void DoubleClick(QWidget* widget, QPoint pos);

// `text` wrapped in the left-to-right isolate marks that a Hebrew message
// puts around a path, a file name or a number.
inline QString Isolated(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

// Writes a picture of the widget to $DZ_SCREENSHOT_DIR/<name>.png when that
// variable is set (for looking at the windows); nothing otherwise.
void Screenshot(QWidget& widget, const QString& name);

}  // namespace dz::uitest

// Fails the current test when a modal hook set during it was never used
// (the window it answers was not shown); clears the hooks either way.
#define DZ_VERIFY_HOOKS_USED()                                                                                        \
  do {                                                                                                                \
    const QStringList unused = ::dz::ModalHooks::PendingNames();                                                      \
    ::dz::ModalHooks::ClearPending();                                                                                 \
    QVERIFY2(unused.isEmpty(), qPrintable("a modal window that was answered was never shown: " + unused.join(", "))); \
  } while (false)

#define DZ_UI_TEST(Class) static ::dz::uitest::Register dz_ui_register_##Class(#Class, [] { return new Class; })
