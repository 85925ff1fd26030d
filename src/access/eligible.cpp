/*
 * Decides which workers the remote-access chooser lists, how each row is coloured, whether a
 * chosen row is accepted and whether a typed password matches. FillChooserList builds rows in
 * worker order with a 1-based row-to-worker map; RowColour, CheckChoice and TakeRow read workers
 * back through that map, so they must be given the same list the rows were shown from.
 * CheckPassword keeps the wrong-try count and the reopen-chooser flag in the caller's LoginState
 * across calls.
 */
#include "access/eligible.h"

#include "store/cp1255.h"
#include "store/values.h"

namespace dz {

namespace {

bool ValidWorker(int worker) { return worker >= 1 && worker <= kMaxWorkers; }

// The worker's three numbers, computed from the card texts at load.
std::array<int, 3> NumbersOf(const WorkerView& w) {
  return {int(w.Card1()), int(w.Card2()), int(w.Card3())};
}

}  // namespace

bool IsEligible(const Settings& settings, int worker) { return settings.MayLogIn(worker); }

ChooserList FillChooserList(const Settings& settings, int preselect) {
  ChooserList list;
  for (int n = 1; n <= kMaxWorkers; ++n) {
    if (!IsEligible(settings, n)) continue;
    WorkerView w = settings.Worker(n);
    list.rows.push_back({n, std::to_string(w.SortCode()), w.Name()});
    // rowMap is indexed by the 1-based row number, which is the new size after the push; at most
    // one row per worker keeps the index within kMaxWorkers.
    list.rowMap[list.rows.size()] = n;
  }
  if (list.rows.empty()) {
    if (settings.CompaniesInUse()) list.message = kNoWorkersInCompanyText;
    return list;
  }
  // An out-of-range preselect counts as none and leaves selectedRow 0; a valid worker not in the
  // list falls back to row 1.
  if (preselect < 0 || preselect > kMaxWorkers) preselect = 0;
  if (preselect != 0) {
    list.selectedRow = 1;
    for (int r = 1; r <= list.RowCount(); ++r) {
      if (list.rowMap[size_t(r)] == preselect) {
        list.selectedRow = r;
        break;
      }
    }
  }
  return list;
}

Rgb RowColour(const Settings& settings, const ChooserList& list, int row) {
  int worker = list.WorkerOfRow(row);
  if (row <= 0 || settings.ColourByGroup() != 1 || !ValidWorker(worker)) return kWhite;
  WorkerView w = settings.Worker(worker);
  std::string group = Trim(w.GroupNameStored());
  // The worker's trimmed group name is matched against the ten group slots and the first equal
  // slot wins; an empty name goes straight to the colouring mode.
  if (!group.empty()) {
    for (int g = 0; g < 10; ++g) {
      if (Trim(settings.GroupNameStored(g)) == group) return RgbOfStored(settings.GroupColourStored(g));
    }
  }
  // Mode 0 colours by agreement and mode 1 by company; any other mode, or an agreement or company
  // out of range, gives white.
  switch (settings.ListColouring()) {
    case 0: {
      int k = w.AgreementNumber();
      if (k < 1 || k > kMaxAgreements) return kWhite;
      return RgbOfStored(uint32_t(settings.AgreementOf(k).ColourStored()));
    }
    case 1: {
      int company = w.Company();
      if (!settings.CompaniesInUse() || company < 1 || company > 10) return kWhite;
      return RgbOfStored(settings.CompanyColourStored(company));
    }
    default:
      return kWhite;
  }
}

ChoiceCheck CheckChoice(const Settings& settings, const ChooserList& list, int row) {
  int worker = list.WorkerOfRow(row);
  // A row beyond the list has no worker: refused like no row at all.
  if (row <= 0 || !ValidWorker(worker)) return {ChoiceOutcome::NoRow, kCancelledWorkerText, true};
  WorkerView w = settings.Worker(worker);
  if (w.Status() != '1') return {ChoiceOutcome::Cancelled, kCancelledWorkerText, false};
  auto numbers = NumbersOf(w);
  // A card counts when any of the three numbers is non-zero or the first card text is not blank
  // after trimming.
  bool hasCard = numbers[0] != 0 || !Trim(w.Card1Text()).empty() || numbers[1] != 0 || numbers[2] != 0;
  if (!hasCard) return {ChoiceOutcome::NoCardNumber, kCardNumberErrorText, false};
  return {};
}

int TakeRow(const ChooserList& list, int row) {
  int worker = list.WorkerOfRow(row);
  // A row outside the list maps to 0, which becomes worker 1.
  return ValidWorker(worker) ? worker : 1;
}

int WorkerOfLoginNumber(const Settings& settings, int number) {
  // Numbers outside 1..9999 are refused with -2 before any lookup.
  if (number <= 0 || number > 9999) return -2;
  return settings.CardToWorker(std::to_string(number));
}

std::string NameOfLoginNumber(const Settings& settings, int number) {
  return settings.WorkerNameByCard(std::to_string(number));
}

int LoginNumberOf(const Settings& settings, int worker) {
  if (!ValidWorker(worker)) return 0;
  return settings.Worker(worker).Card1();
}

PasswordCheck CheckPassword(const Settings& settings, int& currentWorker, const std::string& typed, LoginState& state) {
  // A worker above the maximum is reset to 0 as well as refused; 0 or below is refused unchanged.
  // Both ask for the chooser.
  if (currentWorker > kMaxWorkers) {
    currentWorker = 0;
    state.openChooser = true;
    return {PasswordOutcome::NoWorker, kNoWorkerChosenText};
  }
  if (currentWorker <= 0) {
    state.openChooser = true;
    return {PasswordOutcome::NoWorker, kNoWorkerChosenText};
  }
  WorkerView w = settings.Worker(currentWorker);
  std::string stored = w.PasswordStored();
  if (w.Status() != '1' || stored.empty()) {
    state.openChooser = true;
    return {PasswordOutcome::CannotChoose, kCannotChooseWorkerText};
  }
  state.openChooser = false;
  // Only this blank test trims; the comparison below uses the text exactly as typed.
  if (Trim(typed).empty()) return {PasswordOutcome::Blank, kPasswordRequiredText};
  // Exact and case-sensitive, blanks included.
  if (typed != FromStored(stored)) {
    ++state.wrongPasswords;
    // With kMaxWrongPasswords 5, tries 1 to 3 get the plain message, try 4 adds the last-try
    // warning and try 5 ends; only a match resets the count.
    if (state.wrongPasswords >= kMaxWrongPasswords) return {PasswordOutcome::WrongFinal, kWrongPasswordText};
    // The user is told before the try that would end the program.
    if (state.wrongPasswords == kMaxWrongPasswords - 1)
      return {PasswordOutcome::Wrong, std::string(kWrongPasswordText) + "\r\n" + kLastTryText};
    return {PasswordOutcome::Wrong, kWrongPasswordText};
  }
  state.wrongPasswords = 0;
  return {};
}

}  // namespace dz
