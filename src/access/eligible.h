// Who may use remote access, the worker chooser's list and row colours, and
// the login's password check. No windows here: the login and chooser windows
// call these and show the messages they return.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/colours.h"
#include "store/settings.h"

namespace dz {

// Texts shown by the login and the chooser.
inline constexpr const char* kNoRemoteWorkersText =
    "לא מוגדרים עובדים לצפיה/עדכון מרחוק\r\nאנא פנו לאחראי כדי להגדיר סיסמה";
inline constexpr const char* kNoWorkersInCompanyText = "אין עובדים בחברה זו";
inline constexpr const char* kCancelledWorkerText = "לא ניתן לבחור עובד שמבוטל";
inline constexpr const char* kCardNumberErrorText = "שגיאה בהגדרת מספר כרטיס של העובד!\rמספר כרטיס ריק או 0000.";
inline constexpr const char* kNoWorkerChosenText = "לא נבחר עובד\r\nאו עובד לא קיים";
inline constexpr const char* kCannotChooseWorkerText = "לא ניתן לבחור עובד זה";
inline constexpr const char* kPasswordRequiredText = "חובה להקיש סיסמה";
inline constexpr const char* kWrongPasswordText = "סיסמה שגויה";
// Added to the wrong-password message when only one more try is left.
inline constexpr const char* kLastTryText = "סיסמה שגויה נוספת תסגור את התוכנה";

// Wrong passwords in one run after which the program ends.
constexpr int kMaxWrongPasswords = 5;

// Status "1", a password that is not blank, and the company filter: with
// companies in use the worker's company equals the current one, or either is 0.
bool IsEligible(const Settings& settings, int worker);

// The chooser's list: row r (1-based) shows rows[r - 1]; rowMap[r] is the
// worker of row r (0 for rows without a worker).
struct ChooserRow {
  int worker = 0;
  std::string sortCode;  // decimal
  std::string name;      // UTF-8
};

struct ChooserList {
  std::vector<ChooserRow> rows;
  std::array<int, kMaxWorkers + 1> rowMap{};
  int selectedRow = 0;   // the preselected row; 0 when nothing is preselected
  std::string message;   // "no workers in this company" when companies are in use and the list is empty

  bool Filled() const { return !rows.empty(); }
  int RowCount() const { return int(rows.size()); }
  // The worker of a row; 0 outside the list.
  int WorkerOfRow(int row) const { return row >= 1 && row <= kMaxWorkers ? rowMap[size_t(row)] : 0; }
};

// Builds the list in table order. `preselect` is a worker (0, or outside
// 1..200, for none); a worker not in the list preselects row 1.
ChooserList FillChooserList(const Settings& settings, int preselect);

// Background of a list row (white unless list colouring is on) and the text
// colour that reads on it.
Rgb RowColour(const Settings& settings, const ChooserList& list, int row);
inline Rgb RowTextColour(const Settings& settings, const ChooserList& list, int row) {
  return ContrastTextColour(RowColour(settings, list, row));
}

// The choose button's checks on the selected row.
enum class ChoiceOutcome { Accepted, NoRow, Cancelled, NoCardNumber };
struct ChoiceCheck {
  ChoiceOutcome outcome = ChoiceOutcome::Accepted;
  std::string message;  // empty when accepted
  bool beep = false;
};
ChoiceCheck CheckChoice(const Settings& settings, const ChooserList& list, int row);

// The worker that taking `row` makes current: its map entry, 1 when that is
// 0 or above 200.
int TakeRow(const ChooserList& list, int row);

// ---- login ----

// A remembered login number as a worker: -2 when it is 0, above 9999 or held
// by nobody; -1 when its worker is cancelled (status "0"); else the worker.
int WorkerOfLoginNumber(const Settings& settings, int number);
// The name (UTF-8) of the first worker holding `number`; "[number]" when none.
std::string NameOfLoginNumber(const Settings& settings, int number);
// The number remembered after a successful login: the worker's first card number.
int LoginNumberOf(const Settings& settings, int worker);

// Lives in memory for one run of the login; never stored.
struct LoginState {
  int wrongPasswords = 0;
  bool openChooser = false;
};

enum class PasswordOutcome {
  Accepted,
  NoWorker,       // no valid worker chosen
  CannotChoose,   // not active or without a password
  Blank,          // nothing but blanks typed
  Wrong,          // the typed text differs
  WrongFinal,     // the fifth wrong password of this run: the program ends
};

struct PasswordCheck {
  PasswordOutcome outcome = PasswordOutcome::Accepted;
  std::string message;  // the text to show; empty when accepted
};

// Checks `typed` (UTF-8, as typed: not trimmed) against the password of
// `currentWorker`. May set `currentWorker` to 0 (a number above 200) and
// updates the open-chooser flag and the wrong-password count.
PasswordCheck CheckPassword(const Settings& settings, int& currentWorker, const std::string& typed, LoginState& state);

}  // namespace dz
