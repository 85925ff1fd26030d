// Who may log in, the chooser's list and colours, and the password check.
#include <gtest/gtest.h>

#include "access/eligible.h"
#include "store/cp1255.h"
#include "support/fixture_builder.h"

namespace dz {
namespace {

using test::FixtureBuilder;

// ---------------------------------------------------------------- eligibility

struct EligibleCase {
  // Printed after each failed expectation so the failing row of the table can be told apart.
  const char* what;
  // The worker's status byte; across the cases only '1' ever gives an eligible worker, while '0'
  // and '2' are both refused.
  char status;
  const char* password;
  bool companies;
  // Company number 0 has a meaning on both sides: a current company of 0 lets every worker
  // through, and a worker company of 0 passes whatever the current company is.
  int currentCompany;
  int workerCompany;
  bool eligible;
};

// Eligibility needs status '1' and a password that is not empty or all blanks. When companies are
// in use, the worker's company must also equal the current one, unless either of them is 0.
TEST(Eligible, StatusPasswordAndCompanyFilter) {
  const EligibleCase cases[] = {
      {"active with password", '1', "abc", false, 0, 0, true},
      {"no password", '1', "", false, 0, 0, false},
      {"password of blanks", '1', "   ", false, 0, 0, false},
      {"cancelled", '0', "abc", false, 0, 0, false},
      {"other status", '2', "abc", false, 0, 0, false},
      {"companies off ignore the company", '1', "abc", false, 2, 3, true},
      {"same company", '1', "abc", true, 2, 2, true},
      {"other company", '1', "abc", true, 2, 3, false},
      {"worker without company", '1', "abc", true, 2, 0, true},
      {"all companies", '1', "abc", true, 0, 3, true},
  };
  for (const auto& c : cases) {
    // A fresh builder and Settings for each case, so that no worker or setting from an earlier row
    // reaches the next one.
    FixtureBuilder fx;
    fx.Worker(5).Name("דנה").Card1("55").Status(c.status).Password(c.password).Company(c.workerCompany);
    fx.Set().CompaniesInUse(c.companies).CurrentCompany(c.currentCompany);
    Settings s;
    ASSERT_TRUE(fx.Load(s).ok);
    EXPECT_EQ(IsEligible(s, 5), c.eligible) << c.what;
  }
}

// On an empty table, numbers below 1 and above 200 are refused without failing; 201 is the first
// number past the end.
TEST(Eligible, WorkerNumbersOutsideTheTableAreNotEligible) {
  FixtureBuilder fx;
  Settings s;
  ASSERT_TRUE(fx.Load(s).ok);
  for (int n : {-1, 0, 201, 100000}) EXPECT_FALSE(IsEligible(s, n)) << n;
}

// ---------------------------------------------------------------- chooser list

class ChooserFixture : public ::testing::Test {
 protected:
  // Only workers 3 and 12 may log in: 7 has an empty password and 9 is cancelled. Sort code 12 is
  // lower than 303, but 12 is still listed second, so the list follows worker number and not sort
  // code.
  void SetUp() override {
    fx.Worker(3).Name("רות").Card1("30").Active().Password("r").SortCode(303);
    fx.Worker(7).Name("אבי").Card1("70").Active().Password("");       // not listed
    fx.Worker(9).Name("משה").Card1("90").Status('0').Password("m");  // not listed
    fx.Worker(12).Name("Dana").Card1("120").Active().Password("d").SortCode(12);
  }
  // Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
  // that return void.
  Settings& Load() {
    EXPECT_TRUE(fx.Load(s).ok);
    return s;
  }
  FixtureBuilder fx;
  Settings s;
};

// rows is 0-based, while WorkerOfRow counts from 1 because row 0 is the header. Row 0, row 3 (just
// past the two workers) and far rows all give 0.
TEST_F(ChooserFixture, RowsInTableOrderWithSortCodeAndName) {
  ChooserList list = FillChooserList(Load(), 0);
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.rows[0].worker, 3);
  EXPECT_EQ(list.rows[0].sortCode, "303");
  EXPECT_EQ(list.rows[0].name, "רות");
  EXPECT_EQ(list.rows[1].worker, 12);
  EXPECT_EQ(list.rows[1].name, "Dana");
  EXPECT_EQ(list.WorkerOfRow(1), 3);
  EXPECT_EQ(list.WorkerOfRow(2), 12);
  EXPECT_EQ(list.WorkerOfRow(3), 0);  // rows after the last hold no worker
  EXPECT_EQ(list.WorkerOfRow(0), 0);
  EXPECT_EQ(list.WorkerOfRow(500), 0);
  EXPECT_EQ(list.selectedRow, 0);
  EXPECT_TRUE(list.message.empty());
}

// A preselected worker maps to its 1-based row (12 to 2, 3 to 1). Worker 7 exists but is not
// listed, and it falls back to row 1; 0 and numbers outside 1 to 200 leave no row selected.
TEST_F(ChooserFixture, Preselection) {
  Load();
  struct Case {
    int preselect;
    int row;
  } cases[] = {{12, 2}, {3, 1}, {7, 1} /* not listed */, {0, 0}, {-4, 0}, {201, 0}};
  for (auto c : cases) EXPECT_EQ(FillChooserList(s, c.preselect).selectedRow, c.row) << c.preselect;
}

// Worker 1 is in company 2 while the current company is 3, so the filter empties the list and the
// no-workers message is set. An empty table with companies off gives an empty list with no
// message.
TEST(ChooserList, EmptyListSaysSoOnlyWithCompanies) {
  FixtureBuilder fx;
  fx.Worker(1).Name("א").Card1("1").Active().Password("p").Company(2);
  fx.Set().CompaniesInUse(true).CurrentCompany(3);
  Settings s;
  ASSERT_TRUE(fx.Load(s).ok);
  ChooserList list = FillChooserList(s, 1);
  EXPECT_FALSE(list.Filled());
  EXPECT_EQ(list.message, kNoWorkersInCompanyText);

  FixtureBuilder none;
  Settings s2;
  ASSERT_TRUE(none.Load(s2).ok);
  ChooserList empty = FillChooserList(s2, 0);
  EXPECT_FALSE(empty.Filled());
  EXPECT_TRUE(empty.message.empty());
}

// ---------------------------------------------------------------- colours

constexpr uint32_t kGroupRed = 0x0000C0;      // red in the low byte
constexpr uint32_t kAgreementYellow = 0x80FFFF;
constexpr uint32_t kCompanyNavy = 0x400000;   // dark blue

// mode is the list-colouring byte: 0 colours by agreement and 1 by company, and the "other mode"
// case with 2 gives plain white. background and text are the expected colours of row 1.
struct ColourCase {
  const char* what;
  bool colourByGroup;
  int mode;
  const char* workerGroup;
  int company;
  bool companies;
  Rgb background;
  Rgb text;
};

// The worker's group name, with surrounding blanks ignored, is tried first, and a match wins in
// every mode. Without one, mode 0 takes the agreement's colour with black text. Mode 1 takes the
// company colour with white text, but only when companies are in use and the worker's company is
// not 0. Every other case is white on black.
TEST(RowColour, GroupThenAgreementOrCompany) {
  const Rgb red = RgbOfStored(kGroupRed), yellow = RgbOfStored(kAgreementYellow), navy = RgbOfStored(kCompanyNavy);
  const ColourCase cases[] = {
      {"colouring off", false, 0, "צוות", 1, true, kWhite, kBlack},
      {"group matches with blanks around", true, 1, " צוות ", 1, true, red, kWhite},
      {"no group, by agreement", true, 0, "", 1, true, yellow, kBlack},
      {"unknown group, by agreement", true, 0, "אחר", 1, true, yellow, kBlack},
      {"no group, by company", true, 1, "", 1, true, navy, kWhite},
      {"by company, company 0", true, 1, "", 0, true, kWhite, kBlack},
      {"by company, companies off", true, 1, "", 1, false, kWhite, kBlack},
      {"other mode", true, 2, "", 1, true, kWhite, kBlack},
  };
  for (const auto& c : cases) {
    FixtureBuilder fx;
    fx.Set().ColoursInitialised(true).Byte(zv::kColourByGroup, c.colourByGroup ? 1 : 0).Byte(zv::kListColouring, uint8_t(c.mode));
    // Group 0 has an empty name and its own colour, yet workers with no group never get it; the
    // "no group" rows fall through to agreement or company.
    fx.Set().GroupName(0, "").GroupName(1, "צוות").GroupColour(1, kGroupRed).GroupColour(0, 0x00FF00);
    fx.Set().CompaniesInUse(c.companies).CurrentCompany(0).CompanyColour(1, kCompanyNavy);
    fx.Agreement(2).Colour(kAgreementYellow);
    fx.Worker(4).Name("עובד").Card1("4").Active().Password("x").Agreement(2).Company(c.company).GroupName(c.workerGroup);
    Settings s;
    ASSERT_TRUE(fx.Load(s).ok);
    ChooserList list = FillChooserList(s, 0);
    ASSERT_EQ(list.RowCount(), 1) << c.what;
    // Row 1 is the only worker; row 0 is the header and is checked below.
    EXPECT_EQ(RowColour(s, list, 1), c.background) << c.what;
    EXPECT_EQ(RowTextColour(s, list, 1), c.text) << c.what;
    EXPECT_EQ(RowColour(s, list, 0), kWhite) << c.what;  // the header row
  }
}

// ---------------------------------------------------------------- choosing

TEST(Choice, ChooseButtonChecks) {
  // Worker 2 has no card at all and worker 3 has only a second card. Worker 4 is cancelled and so
  // never listed, which leaves three rows in table order.
  FixtureBuilder fx;
  fx.Worker(1).Name("כרטיס").Card1("11").Active().Password("p");
  fx.Worker(2).Name("בלי כרטיס").Active().Password("p");
  fx.Worker(3).Name("כרטיס שני").Card2("33").Active().Password("p");
  fx.Worker(4).Name("מבוטל").Card1("44").Status('0').Password("p");
  Settings s;
  ASSERT_TRUE(fx.Load(s).ok);
  ChooserList list = FillChooserList(s, 0);
  ASSERT_EQ(list.RowCount(), 3);
  EXPECT_EQ(CheckChoice(s, list, 1).outcome, ChoiceOutcome::Accepted);
  ChoiceCheck noCard = CheckChoice(s, list, 2);
  EXPECT_EQ(noCard.outcome, ChoiceOutcome::NoCardNumber);
  EXPECT_EQ(noCard.message, kCardNumberErrorText);
  // A second card alone is enough for the choice to be accepted.
  EXPECT_EQ(CheckChoice(s, list, 3).outcome, ChoiceOutcome::Accepted);
  // The header row and rows past the end both count as no row. The header row answers with the
  // cancelled-worker text and a beep.
  ChoiceCheck none = CheckChoice(s, list, 0);
  EXPECT_EQ(none.outcome, ChoiceOutcome::NoRow);
  EXPECT_EQ(none.message, kCancelledWorkerText);
  EXPECT_TRUE(none.beep);
  EXPECT_EQ(CheckChoice(s, list, 7).outcome, ChoiceOutcome::NoRow);  // beyond the list

  // A row whose worker was cancelled meanwhile.
  ChooserList stale = list;
  // CheckChoice goes by rowMap, not rows, so pointing row 1 at worker 4 stands for a worker
  // cancelled after the list was filled.
  stale.rowMap[1] = 4;
  ChoiceCheck cancelled = CheckChoice(s, stale, 1);
  EXPECT_EQ(cancelled.outcome, ChoiceOutcome::Cancelled);
  EXPECT_EQ(cancelled.message, kCancelledWorkerText);
}

// The list is built by hand with one row. A row with no rowMap entry (row 0, or row 2 past the
// end) falls back to worker 1 rather than 0.
TEST(Choice, TakingARowWithoutWorkerGivesWorkerOne) {
  ChooserList list;
  list.rows.push_back({17, "17", "x"});
  list.rowMap[1] = 17;
  EXPECT_EQ(TakeRow(list, 1), 17);
  EXPECT_EQ(TakeRow(list, 0), 1);
  EXPECT_EQ(TakeRow(list, 2), 1);
}

// ---------------------------------------------------------------- login

class LoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Worker 2 has two cards and a mixed-case password. The others cover a cancelled worker (3),
    // an empty password (4), a password of blanks (5), a Hebrew password (6) and an unknown status
    // (8).
    fx.Worker(2).Name("יעל").Card1("25").Card2("2500").Active().Password("Abc1").SortCode(77);
    fx.Worker(3).Name("בטל").Card1("30").Status('0').Password("x");
    fx.Worker(4).Name("ללא סיסמה").Card1("40").Active().Password("");
    fx.Worker(5).Name("רווחים").Card1("50").Active().Password("  ");
    fx.Worker(6).Name("עברית").Card1("60").Active().Password("שלום");
    fx.Worker(8).Name("שמונה").Card1("80").Status('5').Password("x");
    ASSERT_TRUE(fx.Load(s).ok);
  }
  FixtureBuilder fx;
  Settings s;
};

// A login number is looked up among cards 1 and 2. A cancelled worker's card gives -1, and an
// unknown, zero, negative or too-large number gives -2. Status '5' does not stop the lookup, so
// worker 8 is found. An unknown number's name is the number in brackets.
TEST_F(LoginFixture, RememberedNumberToWorker) {
  struct Case {
    int number;
    int worker;
  } cases[] = {{25, 2}, {2500, 2}, {30, -1}, {0, -2}, {-25, -2}, {10000, -2}, {99, -2}, {80, 8}};
  for (auto c : cases) EXPECT_EQ(WorkerOfLoginNumber(s, c.number), c.worker) << c.number;
  EXPECT_EQ(NameOfLoginNumber(s, 2500), "יעל");
  EXPECT_EQ(NameOfLoginNumber(s, 99), "[99]");
  EXPECT_EQ(LoginNumberOf(s, 2), 25);
  EXPECT_EQ(LoginNumberOf(s, 0), 0);
}

// worker is passed in and may be changed by the check, so workerAfter is its expected value
// afterwards (201 comes back as 0).
struct PasswordCase {
  const char* what;
  int worker;
  const char* typed;
  PasswordOutcome outcome;
  const char* message;
  bool openChooser;
  int workerAfter;
};

// The comparison is exact: letter case and blanks at either end matter. Nothing typed, or blanks
// only, is refused as Blank before any comparison, so worker 5's blank password can never be
// matched. Worker numbers that do not exist give NoWorker, and workers who may not log in give
// CannotChoose; both of these open the chooser.
TEST_F(LoginFixture, PasswordCases) {
  const PasswordCase cases[] = {
      {"exact", 2, "Abc1", PasswordOutcome::Accepted, "", false, 2},
      {"letter case differs", 2, "abc1", PasswordOutcome::Wrong, kWrongPasswordText, false, 2},
      {"trailing blank", 2, "Abc1 ", PasswordOutcome::Wrong, kWrongPasswordText, false, 2},
      {"leading blank", 2, " Abc1", PasswordOutcome::Wrong, kWrongPasswordText, false, 2},
      {"nothing typed", 2, "", PasswordOutcome::Blank, kPasswordRequiredText, false, 2},
      {"blanks only", 2, "   ", PasswordOutcome::Blank, kPasswordRequiredText, false, 2},
      {"password of blanks can never match", 5, "  ", PasswordOutcome::Blank, kPasswordRequiredText, false, 5},
      {"Hebrew password", 6, "שלום", PasswordOutcome::Accepted, "", false, 6},
      {"no worker", 0, "Abc1", PasswordOutcome::NoWorker, kNoWorkerChosenText, true, 0},
      {"cancelled number", -1, "Abc1", PasswordOutcome::NoWorker, kNoWorkerChosenText, true, -1},
      {"worker above 200", 201, "Abc1", PasswordOutcome::NoWorker, kNoWorkerChosenText, true, 0},
      {"cancelled worker", 3, "x", PasswordOutcome::CannotChoose, kCannotChooseWorkerText, true, 3},
      {"other status", 8, "x", PasswordOutcome::CannotChoose, kCannotChooseWorkerText, true, 8},
      {"no password", 4, "", PasswordOutcome::CannotChoose, kCannotChooseWorkerText, true, 4},
  };
  for (const auto& c : cases) {
    LoginState state;
    state.openChooser = !c.openChooser;  // the check decides the flag
    int worker = c.worker;
    PasswordCheck check = CheckPassword(s, worker, c.typed, state);
    EXPECT_EQ(check.outcome, c.outcome) << c.what;
    EXPECT_EQ(check.message, c.message) << c.what;
    EXPECT_EQ(state.openChooser, c.openChooser) << c.what;
    EXPECT_EQ(worker, c.workerAfter) << c.what;
  }
}

// Only Wrong answers count. The fourth Wrong adds the last-try text after a CRLF, and the fifth is
// WrongFinal with the plain text. A Blank refusal in between leaves the count at 4.
TEST_F(LoginFixture, FifthWrongPasswordEndsTheRun) {
  LoginState state;
  int worker = 2;
  for (int i = 1; i <= 4; ++i) {
    PasswordCheck check = CheckPassword(s, worker, "nope", state);
    EXPECT_EQ(check.outcome, PasswordOutcome::Wrong) << i;
    // The fourth warns that the next wrong password closes the program.
    EXPECT_EQ(check.message, i < 4 ? std::string(kWrongPasswordText)
                                   : std::string(kWrongPasswordText) + "\r\n" + kLastTryText)
        << i;
  }
  // Refusals of other kinds do not count.
  EXPECT_EQ(CheckPassword(s, worker, " ", state).outcome, PasswordOutcome::Blank);
  EXPECT_EQ(state.wrongPasswords, 4);
  PasswordCheck fifth = CheckPassword(s, worker, "nope", state);
  EXPECT_EQ(fifth.outcome, PasswordOutcome::WrongFinal);
  EXPECT_EQ(fifth.message, kWrongPasswordText);
}

// A right password sets the count back to 0, so four more wrong ones are all plain Wrong and none
// is final.
TEST_F(LoginFixture, RightPasswordAfterFourWrongOnesResetsTheCount) {
  LoginState state;
  int worker = 2;
  for (int i = 0; i < 4; ++i) CheckPassword(s, worker, "x", state);
  EXPECT_EQ(CheckPassword(s, worker, "Abc1", state).outcome, PasswordOutcome::Accepted);
  EXPECT_EQ(state.wrongPasswords, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CheckPassword(s, worker, "x", state).outcome, PasswordOutcome::Wrong);
}

}  // namespace
}  // namespace dz
