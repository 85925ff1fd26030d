// Editing the month from the report screen: the keys, mouse and menu of the
// grid `sg_file_list` (Delete, Ctrl+C/X/V, F3, F6, double-click, the
// right-click menu), the absence report button, the day remark editor and the
// correction fields. Every rule is the editing core's (src/editing/); this
// class turns events into its calls, keeps the screen's editing state, stops
// the automatic refresh while an edit runs and re-arms it afterwards, and
// puts the grid back where the edit started (row, column, top row) after the
// month has been reloaded from the file.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <memory>

#include "editing/edit_context.h"
#include "editing/ui/editing_dialogs.h"
#include "editing/ui/status_editor.h"

namespace dz {

class Tform_browse_specific_worker;

class MonthEditing : public QObject {
  Q_OBJECT
 public:
  MonthEditing(Session& session, Tform_browse_specific_worker& screen);
  ~MonthEditing() override;

  const EditState& State() const { return state_; }
  // The messages, questions and choosers of the edits.
  Dialogs& dialogs() { return dialogs_; }
  // How long a hint of the grid stays visible: three times the normal pause
  // while the grid has the focus.
  int HintHidePause() const { return hintHidePause_; }
  static constexpr int kHintHidePause = 2500;

  // The screen's reactions (also reachable by keys and clicks).
  void DeleteKey();
  void CopyOrCut(bool cut);
  void Paste();
  void InsertReport();      // F3 and btnChooseReport
  void OpenRemarkEditor();  // F6
  void SwapCurrentCell();   // mnuMoveCellEntryExit
  void SaveCorrections();   // leaving a correction field

  TFormStatus* FormStatus;
  QMenu* AdvPopupMenu1;
  QAction* mnuMoveCellEntryExit;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool GridKey(QKeyEvent* key);
  bool ScreenKey(QKeyEvent* key);
  bool GridMousePress(QMouseEvent* mouse);
  bool GridDoubleClick(QMouseEvent* mouse);
  bool GridHint(QHelpEvent* help);
  // A mouse press or leaving the grid after a key: the grid is filled
  // again from the month as computed; the cursor stays.
  void RefillIfDirty();
  GridCursor Cursor() const;
  // Runs an edit with the automatic refresh stopped and re-armed after it.
  void RunEdit(const std::function<void()>& edit);
  // The month road after a write, then the grid back at the saved position.
  void Reload(const ShowOptions& options);
  void RestorePosition();
  void ShowCellText(const EditResult& result, const GridCursor& at);
  void SaveDayStatus(const DayStatus& status);
  bool ViewOnly() const;

  Session& session_;
  Tform_browse_specific_worker& screen_;
  EditingDialogs dialogs_;
  EditState state_;
  std::unique_ptr<EditContext> context_;
  int hintHidePause_ = kHintHidePause;
  bool savingCorrections_ = false;
};

}  // namespace dz
