// Window tests: Qt Test classes registered here run one after another in
// test_ui (offscreen). Modal windows are answered through ModalHooks: set
// a hook for a window's object name before the action that opens it.
#pragma once

#include <QDir>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/platform.h"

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

// Types `text` into `widget` key by key (any script: a key event carrying
// each character).
void TypeText(QWidget* widget, const QString& text);

// A double click at `pos` of `widget`, delivered through its window as the
// window system delivers one.
void DoubleClick(QWidget* widget, QPoint pos);

// Writes a picture of the widget to $DZ_SCREENSHOT_DIR/<name>.png when that
// variable is set (for looking at the windows); nothing otherwise.
void Screenshot(QWidget& widget, const QString& name);

}  // namespace dz::uitest

#define DZ_UI_TEST(Class) static ::dz::uitest::Register dz_ui_register_##Class(#Class, [] { return new Class; })
