// The window program from start to end: formats, windows, keyboard, data
// directory and settings, the single-copy rule, the login, the report screen
// and its wait loop, shutdown.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "access/ui/choose_worker.h"
#include "access/ui/login_form.h"
#include "session/session.h"
#include "report/ui/month_picker.h"
#include "report/ui/month_window.h"
#include "shell/platform.h"
#include "shell/remote_ini.h"
#include "shell/ui/single_instance.h"
#include "widgets/idle_notice.h"
#include "widgets/message_dialogs.h"

namespace dz {

// The hidden main window: 1 x 1 pixel, no border; asking it to close ends
// the wait for the report screen.
class Tform_main : public QWidget {
  Q_OBJECT
 public:
  explicit Tform_main(bool* exitRequested, QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool* exitRequested_;
};

struct ProgramOptions {
  std::filesystem::path executableDir;  // where remote.ini lives
  std::filesystem::path workingDir;     // where an old zv_log.log is erased
  QString lockPath;                     // the single-copy lock; empty: the user's default
  Platform* platform = nullptr;         // the machine's layer when null
  const Clock* clock = nullptr;         // the system clock when null
  // Ends the process at once with a status; the default releases the lock,
  // restores the keyboard and exits.
  std::function<void(int status)> terminate;
};

class Program : public QObject {
  Q_OBJECT
 public:
  explicit Program(ProgramOptions options);
  ~Program() override;

  // The program entry after the application object exists; the exit status.
  int Run();

  // Opens the report screen on a month (both 0: the month of the current
  // period) and waits until it is left or the main window is asked to close.
  void OpenMonthView(int month, int year);
  // Re-enables the hidden main window (the month picker calls it).
  void EnableMainWindow();
  // The login's inactivity timer, restarted by every screen.
  void RestartIdleTimer();
  // Creates the windows in their order (Run does this; window tests call it
  // to work on a program that has not run).
  void CreateWindows();

  Session& session() { return session_; }
  LocalConfig& config() { return config_; }
  bool AnotherInstance() const { return anotherInstance_; }
  Tform_main* mainWindow() { return main_.get(); }
  Tform_choose_worker* chooser() { return chooser_.get(); }
  Tform_get_month_year* picker() { return picker_.get(); }
  Tform_browse_specific_worker* reportScreen() { return report_.get(); }
  LoginContext* loginContext() { return login_.get(); }
  IdleNotice* idleNotice() { return idleNotice_.get(); }

 private:
  void Terminate(int status);

  ProgramOptions options_;
  Platform& platform_;
  Session session_;
  LocalConfig config_;
  QtDialogs dialogs_;
  bool anotherInstance_ = false;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<Tform_main> main_;
  std::unique_ptr<Tform_browse_specific_worker> report_;
  std::unique_ptr<Tform_choose_worker> chooser_;
  std::unique_ptr<Tform_get_month_year> picker_;
  std::unique_ptr<LoginContext> login_;
  std::unique_ptr<IdleNotice> idleNotice_;
};

}  // namespace dz
