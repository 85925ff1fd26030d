// Every modal window of the program is run through here. In normal use that
// is QDialog::exec(). Window tests set a hook for a window's object name
// before the action that opens it: the window is then shown without a
// nested event loop and the hook drives it with real key and mouse events;
// whatever the window's buttons did is the result. In test mode a window
// without a hook is closed at once (answer no / no choice), so a test never
// hangs on a dialog nobody answers. Every run is recorded.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace dz {

class ModalHooks {
 public:
  using Hook = std::function<void(QDialog&)>;

  struct Run {
    QString objectName;
    QString caption;
    QString text;  // the texts of its labels Label1 and Label2, joined by a line break when both are set
    int result = QDialog::Rejected;
  };

  // Runs `dialog` modally (or through a pending hook) and returns its result.
  static int Exec(QDialog& dialog);

  // Test use.
  static void SetTestMode(bool on);
  static bool TestMode();
  static void SetNext(const QString& objectName, Hook hook);
  static bool HasPending(const QString& objectName);
  // The object names whose hooks were set but never used, once per hook.
  static QStringList PendingNames();
  static void ClearPending();
  static const std::vector<Run>& Runs();
  static QStringList TextsOf(const QString& objectName);
  static void ClearRuns();

 private:
  static std::map<QString, std::vector<Hook>>& Pending();
  static std::vector<Run>& MutableRuns();
  static bool& Mode();
};

}  // namespace dz
