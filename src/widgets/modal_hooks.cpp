/*
 * Keeps process-wide state for running modal windows: a queue of test hooks per object name, a
 * test-mode flag and a log of every run. Exec takes the oldest hook for the dialog's name, or
 * closes the dialog at once in test mode, or else calls exec(). It appends a Run in each of these
 * cases. Hooks must be queued before the action that opens their window.
 */
#include "widgets/modal_hooks.h"

#include <QLabel>
#include <QPointer>

namespace dz {

namespace {

QString LabelTexts(QDialog& dialog) {
  QStringList parts;
  for (const char* name : {"Label1", "Label2"}) {
    if (auto* label = dialog.findChild<QLabel*>(name); label && !label->text().isEmpty()) parts << label->text();
  }
  return parts.join('\n');
}

}  // namespace

// Function-local statics are created on first use and live for the whole process.
std::map<QString, std::vector<ModalHooks::Hook>>& ModalHooks::Pending() {
  static std::map<QString, std::vector<Hook>> pending;
  return pending;
}

std::vector<ModalHooks::Run>& ModalHooks::MutableRuns() {
  static std::vector<Run> runs;
  return runs;
}

bool& ModalHooks::Mode() {
  static bool testMode = false;
  return testMode;
}

int ModalHooks::Exec(QDialog& dialog) {
  // The label texts are read before the dialog runs, so the record holds what was shown, even if
  // the dialog is later destroyed.
  Run run{dialog.objectName(), dialog.windowTitle(), LabelTexts(dialog), QDialog::Rejected};
  auto& pending = Pending();
  auto it = pending.find(dialog.objectName());
  if (it != pending.end() && !it->second.empty()) {
    // Hooks for one name are used first in, first out: the first SetNext serves the first window
    // with that name.
    Hook hook = std::move(it->second.front());
    it->second.erase(it->second.begin());
    // The hook may delete the dialog; the guard then reads null, and the result counts as rejected
    // instead of being read from a dead object.
    QPointer<QDialog> guard(&dialog);
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    hook(dialog);
    // A hook that leaves the window open has it rejected, so Exec always returns with the window
    // closed.
    if (guard && dialog.isVisible()) dialog.reject();
    run.result = guard ? dialog.result() : QDialog::Rejected;
  } else if (Mode()) {
    // Test mode without a hook never shows the window and answers no, so a test cannot hang on it.
    dialog.setResult(QDialog::Rejected);
    run.result = QDialog::Rejected;
  } else {
    run.result = dialog.exec();
  }
  MutableRuns().push_back(run);
  return run.result;
}

void ModalHooks::SetTestMode(bool on) { Mode() = on; }
bool ModalHooks::TestMode() { return Mode(); }

void ModalHooks::SetNext(const QString& objectName, Hook hook) { Pending()[objectName].push_back(std::move(hook)); }

bool ModalHooks::HasPending(const QString& objectName) {
  auto it = Pending().find(objectName);
  return it != Pending().end() && !it->second.empty();
}

QStringList ModalHooks::PendingNames() {
  QStringList names;
  for (const auto& [name, hooks] : Pending())
    for (size_t i = 0; i < hooks.size(); ++i) names << name;
  return names;
}

void ModalHooks::ClearPending() { Pending().clear(); }

const std::vector<ModalHooks::Run>& ModalHooks::Runs() { return MutableRuns(); }

QStringList ModalHooks::TextsOf(const QString& objectName) {
  QStringList texts;
  for (const auto& r : MutableRuns())
    if (r.objectName == objectName) texts << r.text;
  return texts;
}

void ModalHooks::ClearRuns() { MutableRuns().clear(); }

}  // namespace dz
