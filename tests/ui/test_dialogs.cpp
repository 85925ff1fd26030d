// The message windows, the data-directory chooser and the single-copy lock.
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <optional>

#include "shell/remote_ini.h"
#include "shell/ui/select_dir.h"
#include "shell/ui/single_instance.h"
#include "ui_test.h"
#include "widgets/message_dialogs.h"
#include "widgets/bidi_text.h"
#include "widgets/modal_hooks.h"

namespace dz {

// Drives QtDialogs and the message windows through ModalHooks: each SetNext callback acts on its
// dialog while the dialog is shown, and Runs records the result afterwards.
class MessageDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  // Pending hooks and recorded runs are cleared before each test, so one test's leftovers neither
  // answer nor get counted in the next.
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  void okDialogShowsLinesCentredAndCloses() {
    bool sawWindow = false;
    // The test acts on the shown window inside this hook; sawWindow proves the hook ran, because a
    // failing QVERIFY in the lambda only returns from the lambda.
    ModalHooks::SetNext("FormMessageOk", [&](QDialog& d) {
      auto& dlg = static_cast<TFormMessageOk&>(d);
      sawWindow = true;
      QCOMPARE(dlg.windowTitle(), QString("DI ded"));
      QCOMPARE(uitest::Find<QPushButton>(dlg, "btnOk")->text(), QString("  המשך "));
      QCOMPARE(uitest::Find<QLabel>(dlg, "Label1")->text(), QString("שורה ראשונה\nשורה שנייה\nשלישית"));
      QVERIFY(uitest::Find<QLabel>(dlg, "Label1")->alignment() & Qt::AlignHCenter);
      QVERIFY(uitest::Find<QLabel>(dlg, "Label1")->wordWrap());
      QCOMPARE(dlg.layoutDirection(), Qt::RightToLeft);
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      uitest::Screenshot(dlg, "message_ok");
      QTest::mouseClick(uitest::Find<QPushButton>(dlg, "btnOk"), Qt::LeftButton);
      QVERIFY(!dlg.isVisible());
    });
    QtDialogs dialogs;
    // The text mixes a \r\n and a lone \r; the label expects both turned into \n.
    dialogs.ShowOk("שורה ראשונה\r\nשורה שנייה\rשלישית");
    QVERIFY(sawWindow);
    QCOMPARE(ModalHooks::Runs().back().result, int(QDialog::Accepted));
  }

  void panelGradientRunsBetweenTheTwoColours() {
    TFormMessageOk dlg;
    dlg.SetText("x");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* panel = dlg.findChild<GradientPanel*>("AdvPanel1");
    QVERIFY(panel);
    QImage image = panel->grab().toImage();
    // The top and bottom rows of one column are compared with the two end colours, allowing 3
    // either way per channel for rounding in the gradient.
    QColor top = image.pixelColor(2, 0), bottom = image.pixelColor(2, image.height() - 1);
    // 16640730 and 14986888 with red in the low byte.
    QVERIFY(qAbs(top.red() - 0xDA) <= 3 && qAbs(top.green() - 0xE9) <= 3 && qAbs(top.blue() - 0xFD) <= 3);
    QVERIFY(qAbs(bottom.red() - 0x88) <= 3 && qAbs(bottom.green() - 0xAF) <= 3 && qAbs(bottom.blue() - 0xE4) <= 3);
  }

  void yesNoAnswersYesOnlyForYes() {
    QtDialogs dialogs;
    ModalHooks::SetNext("FormMessageYesNo", [](QDialog& d) {
      auto& dlg = static_cast<TFormMessageYesNo&>(d);
      QCOMPARE(uitest::Find<QPushButton>(dlg, "btnYes")->text(), QString("כן"));
      QCOMPARE(uitest::Find<QPushButton>(dlg, "btnNo")->text(), QString("לא"));
      QTest::mouseClick(uitest::Find<QPushButton>(dlg, "btnYes"), Qt::LeftButton);
    });
    // Four ways of answering follow: yes, no, the close box and Escape; only the first returns
    // true, and all four texts are recorded.
    QVERIFY(dialogs.AskYesNo("למחוק?"));
    ModalHooks::SetNext("FormMessageYesNo", [](QDialog& d) {
      QTest::mouseClick(static_cast<TFormMessageYesNo&>(d).btnNo, Qt::LeftButton);
    });
    QVERIFY(!dialogs.AskYesNo("למחוק?"));
    // The close box answers no.
    ModalHooks::SetNext("FormMessageYesNo", [](QDialog& d) { QVERIFY(d.close()); });
    QVERIFY(!dialogs.AskYesNo("למחוק?"));
    // Escape too.
    ModalHooks::SetNext("FormMessageYesNo", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    QVERIFY(!dialogs.AskYesNo("למחוק?"));
    QCOMPARE(ModalHooks::TextsOf("FormMessageYesNo").size(), 4);
  }

  void timedMessageClosesByItsTimer() {
    QtDialogs dialogs;
    bool timerWasRunning = false;
    ModalHooks::SetNext("FormMessage", [&](QDialog& d) {
      auto& dlg = static_cast<TFormMessage&>(d);
      QCOMPARE(dlg.windowTitle(), QString("DI Ded תוכנת נוכחות"));
      QCOMPARE(uitest::Find<QLabel>(dlg, "Label1")->text(), QString(" מדפיס דוח... "));
      QCOMPARE(uitest::Find<QTimer>(dlg, "Timer1")->interval(), 1000);
      timerWasRunning = uitest::Find<QTimer>(dlg, "Timer1")->isActive();
      // The timer's tick, without waiting for it.
      QMetaObject::invokeMethod(uitest::Find<QTimer>(dlg, "Timer1"), "timeout", Qt::DirectConnection);
      QVERIFY(!dlg.isVisible());
      QVERIFY(!uitest::Find<QTimer>(dlg, "Timer1")->isActive());
    });
    dialogs.ShowTimed(" מדפיס דוח... ", "", 1000);
    // Checked after ShowTimed returns, because the hook can only set a flag.
    QVERIFY(timerWasRunning);
    QCOMPARE(ModalHooks::Runs().back().result, int(QDialog::Accepted));
  }

  void timedMessageClosesEarlierByItsButton() {
    TFormMessage dlg;
    dlg.SetLines("א", "ב");
    // A minute-long timer, so only the button can close the window during the test; the interval
    // stays set after the timer stops.
    dlg.SetTime(60000);
    dlg.show();
    QVERIFY(uitest::Find<QTimer>(dlg, "Timer1")->isActive());
    QTest::mouseClick(uitest::Find<QPushButton>(dlg, "BitBtn1"), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!uitest::Find<QTimer>(dlg, "Timer1")->isActive());
    QCOMPARE(uitest::Find<QTimer>(dlg, "Timer1")->interval(), 60000);
  }

  // With no hook set, the calls return with nothing acting on them: AskYesNo gives no, and TextsOf
  // still holds each text.
  void unansweredDialogsAreRecordedInTestMode() {
    QtDialogs dialogs;
    dialogs.ShowOk("הודעה");
    QVERIFY(!dialogs.AskYesNo("שאלה"));
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"), QStringList{"הודעה"});
    QCOMPARE(ModalHooks::TextsOf("FormMessageYesNo"), QStringList{"שאלה"});
  }
};
DZ_UI_TEST(MessageDialogsTest);

// A folder with a data directory "good" and a folder "bad" holding only
// zv_log.INI; the process works in it while the chooser is open.
class DirChooserTest : public QObject {
  Q_OBJECT
 private:
  // The folder lives as long as the test class; its contents are made once in initTestCase.
  QTemporaryDir root;
  // Optional so it can be made in initTestCase after the folders exist, and reset in
  // cleanupTestCase.
  std::optional<uitest::WorkingDirectory> workingDir;

  // A failed open fails the test through QVERIFY, which returns only from this helper; the caller
  // goes on.
  static void Touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // The row of `path` once the list has read its folder.
  static QModelIndex LoadedIndex(TfrmSelectDir& dlg, const QString& path) {
    auto* model = uitest::Find<QFileSystemModel>(dlg, "DirectoryModel");
    QModelIndex index = model->index(path);
    QModelIndex parent = index.parent();
    // The model reads folders lazily, so the parent is fetched and expanded, and the wait lasts
    // until both good and bad are listed, up to ten seconds. On timeout an invalid index is
    // returned, and ClickOn then fails on its rectangle.
    if (model->canFetchMore(parent)) model->fetchMore(parent);
    uitest::Find<QTreeView>(dlg, "DirectoryListBoxEx1")->expand(parent);
    if (!QTest::qWaitFor([&] { return model->rowCount(parent) >= 2; }, 10000)) return {};
    return model->index(path);
  }
  static void ClickOn(TfrmSelectDir& dlg, const QModelIndex& index, bool dbl = false) {
    auto* tree = uitest::Find<QTreeView>(dlg, "DirectoryListBoxEx1");
    tree->scrollTo(index);
    QRect r = tree->visualRect(index);
    // An index that is not shown, such as the invalid one LoadedIndex returns on timeout, has no
    // valid rectangle.
    QVERIFY(r.isValid());
    if (dbl) uitest::DoubleClick(tree->viewport(), r.center());
    else QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
  }
  QString Good() const { return QDir(root.path()).filePath("good"); }
  QString Bad() const { return QDir(root.path()).filePath("bad"); }

 private slots:
  void initTestCase() {
    QVERIFY(root.isValid());
    QDir(root.path()).mkpath("good");
    QDir(root.path()).mkpath("bad");
    // good has both settings files in mixed case; bad lacks the second file, which the
    // missing-file line below names.
    Touch(QDir(Good()).filePath("zv_log.INI"));
    Touch(QDir(Good()).filePath("ZV_LOG2.ini"));
    Touch(QDir(Bad()).filePath("zv_log.INI"));
    workingDir.emplace(root.path());
  }
  void cleanupTestCase() { workingDir.reset(); }
  void init() {
    ModalHooks::ClearPending();
    ModalHooks::ClearRuns();
  }
  void cleanup() { DZ_VERIFY_HOOKS_USED(); }

  void onlyADataDirectoryCanBeChosen() {
    TfrmSelectDir dlg;
    dlg.Prepare("C:\\");
    QCOMPARE(dlg.windowTitle(), QString("Directory בחירת ספריה"));
    QCOMPARE(uitest::Find<QPushButton>(dlg, "btnSelectDir")->text(), QString("בחירת ספריה"));
    // The button starts disabled before any row is clicked.
    QVERIFY(!uitest::Find<QPushButton>(dlg, "btnSelectDir")->isEnabled());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QModelIndex bad = LoadedIndex(dlg, Bad());
    QModelIndex good = LoadedIndex(dlg, Good());

    ClickOn(dlg, bad);
    QVERIFY(!uitest::Find<QPushButton>(dlg, "btnSelectDir")->isEnabled());
    // The label shows the clicked path in native separators even when the folder cannot be chosen.
    QCOMPARE(uitest::Find<EllipsisLabel>(dlg, "EllipsLabel1")->Path(), QDir::toNativeSeparators(Bad()));
    QVERIFY(dlg.Choice().isEmpty());
    // The line under the list says which settings file is missing.
    QCOMPARE(uitest::Find<QLabel>(dlg, "lblMissingFiles")->text(),
             "לא ניתן לבחור ספריה זו: חסר בה הקובץ " + uitest::Isolated("zv_log2.INI"));
    uitest::Screenshot(dlg, "select_dir_missing");

    ClickOn(dlg, good);
    QVERIFY(uitest::Find<QPushButton>(dlg, "btnSelectDir")->isEnabled());
    QVERIFY(uitest::Find<QLabel>(dlg, "lblMissingFiles")->text().isEmpty());
    QCOMPARE(dlg.Choice(), QDir::toNativeSeparators(Good()));
    uitest::Screenshot(dlg, "select_dir");

    // A valid directory clicked, then an invalid one: the choice stays the last valid one.
    ClickOn(dlg, bad);
    QVERIFY(!uitest::Find<QPushButton>(dlg, "btnSelectDir")->isEnabled());
    QCOMPARE(dlg.Choice(), QDir::toNativeSeparators(Good()));
    // Closing with the close box keeps it.
    QVERIFY(dlg.close());
    QCOMPARE(dlg.Choice(), QDir::toNativeSeparators(Good()));
  }

  void opensRightToLeftWithTheCurrentDirectoryInView() {
    // A working directory deep enough that the list must scroll to show it.
    QDir deep(root.path());
    QString path = root.path();
    // Thirty siblings at the top level push sub29 down the list, and three nested sub29 levels put
    // the working directory deeper still.
    for (int i = 0; i < 30; ++i) deep.mkpath(QString("sub%1").arg(i, 2, 10, QChar('0')));
    for (int i = 0; i < 3; ++i) {
      path = QDir(path).filePath("sub29");
      QDir().mkpath(path);
    }
    uitest::WorkingDirectory here(path);
    TfrmSelectDir dlg;
    dlg.Prepare("");
    QCOMPARE(dlg.layoutDirection(), Qt::RightToLeft);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* tree = uitest::Find<QTreeView>(dlg, "DirectoryListBoxEx1");
    auto* model = uitest::Find<QFileSystemModel>(dlg, "DirectoryModel");
    const QModelIndex current = model->index(QDir::currentPath());
    QCOMPARE(tree->currentIndex(), current);
    // QTRY_VERIFY retries, because the scroll to the current row can come after the window is
    // exposed.
    QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(current)));
    uitest::Screenshot(dlg, "select_dir_opened");
  }

  void doubleClickClosesOnlyOnADataDirectory() {
    TfrmSelectDir dlg;
    dlg.Prepare("");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // A double click on bad leaves the window open; on good it accepts and closes.
    ClickOn(dlg, LoadedIndex(dlg, Bad()), true);
    QVERIFY(dlg.isVisible());
    ClickOn(dlg, LoadedIndex(dlg, Good()), true);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Choice(), QDir::toNativeSeparators(Good()));
  }

  void initialDataDirectoryEnablesTheButton() {
    TfrmSelectDir dlg;
    dlg.Prepare(Good());
    QVERIFY(uitest::Find<QPushButton>(dlg, "btnSelectDir")->isEnabled());
    // An initial data directory enables the button but is not yet a choice, so Choice stays empty.
    QVERIFY(dlg.Choice().isEmpty());
  }

  void runDirChooserReturnsTheChoice() {
    ModalHooks::SetNext("frmSelectDir", [this](QDialog& d) {
      auto& dlg = static_cast<TfrmSelectDir&>(d);
      ClickOn(dlg, LoadedIndex(dlg, Good()));
      QTest::mouseClick(uitest::Find<QPushButton>(dlg, "btnSelectDir"), Qt::LeftButton);
    });
    // The hook picks good and presses the button; RunDirChooser returns the path in native
    // separators.
    QCOMPARE(QString::fromStdString(RunDirChooser("C:\\")), QDir::toNativeSeparators(Good()));
    // Closed without a choice: empty.
    ModalHooks::SetNext("frmSelectDir", [](QDialog& d) { d.close(); });
    QVERIFY(RunDirChooser("C:\\").empty());
  }
};
DZ_UI_TEST(DirChooserTest);

// Paths, file names and numbers inside Hebrew texts.
class BidiTextTest : public QObject {
  Q_OBJECT
 private slots:
  void leftToRightRunsAreIsolated_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // LRI and PDI, the Unicode isolate marks that wrap each left-to-right run.
    const QString lri(QChar(0x2066)), pdi(QChar(0x2069));
    QTest::newRow("path after two line breaks")
        << "שגיאה בגישה לספרית נתונים\n\n/srv/data/no_such_dir_"
        << "שגיאה בגישה לספרית נתונים\n\n" + lri + "/srv/data/no_such_dir_" + pdi;
    QTest::newRow("Windows path with blanks")
        << "לא ניתן לשמור את הקובץ\nC:\\Program Files\\dz\\remote.ini"
        << "לא ניתן לשמור את הקובץ\n" + lri + "C:\\Program Files\\dz\\remote.ini" + pdi;
    QTest::newRow("number before the full stop")
        << "מספר כרטיס ריק או 0000." << "מספר כרטיס ריק או " + lri + "0000" + pdi + ".";
    QTest::newRow("date inside") << "  15/01 שגיאה ביום" << "  " + lri + "15/01" + pdi + " שגיאה ביום";
    QTest::newRow("file names in a list")
        << "חסרים בה הקבצים zv_log.INI, zv_log2.INI" << "חסרים בה הקבצים " + lri + "zv_log.INI, zv_log2.INI" + pdi;
    // A slash between Hebrew words is not a left-to-right run and is left alone.
    QTest::newRow("slash between Hebrew words") << "שגיאות כניסה/יציאה" << "שגיאות כניסה/יציאה";
    QTest::newRow("no Hebrew: unchanged") << "/srv/data" << "/srv/data";
    QTest::newRow("already isolated: unchanged")
        << "קובץ " + lri + "a_" + pdi << "קובץ " + lri + "a_" + pdi;
  }
  void leftToRightRunsAreIsolated() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(IsolateLeftToRight(text), shown);
    // Stripping the isolates from both sides gives equal texts, so the function adds or keeps
    // marks and changes nothing else.
    QCOMPARE(WithoutIsolates(IsolateLeftToRight(text)), WithoutIsolates(text));
  }

  // The message dialog shows the path in the order it was written.
  void messageShowsThePathAsWritten() {
    ModalHooks::ClearRuns();
    ModalHooks::SetNext("FormMessageOk", [](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      uitest::Screenshot(d, "message_with_path");
      QTest::keyClick(&d, Qt::Key_Return);
    });
    // The stored text shows both steps: line breaks converted to \n and the path isolated.
    QtDialogs().ShowOk("שגיאה בגישה לספרית נתונים\r\n\r\n/srv/data/no_such_dir_");
    QCOMPARE(ModalHooks::TextsOf("FormMessageOk"),
             QStringList{"שגיאה בגישה לספרית נתונים\n\n" + uitest::Isolated("/srv/data/no_such_dir_")});
  }
};
DZ_UI_TEST(BidiTextTest);

class SingleInstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void secondCopyIsSeen() {
    QTemporaryDir dir;
    // A fresh temporary folder per test, so no lock carries over between tests.
    QString lock = dir.filePath("dadezu.lock");
    {
      // A second object on the same file sees the first as another instance while both are alive.
      SingleInstance first(lock);
      QVERIFY(!first.AnotherInstance());
      SingleInstance second(lock);
      QVERIFY(second.AnotherInstance());
    }
    // Released with its owner.
    SingleInstance again(lock);
    QVERIFY(!again.AnotherInstance());
  }

  void crashedCopyLeavesNoBlockingLock() {
    QTemporaryDir dir;
    QString lock = dir.filePath("dadezu.lock");
    // The lock of a process that no longer runs, on this machine.
    QFile f(lock);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The lock holds a process id, the application name and this machine's host name, one per
    // line; SingleInstance must treat it as stale and let the start through.
    f.write(QByteArray::number(0x7ffffff0) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
            QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    SingleInstance start(lock);
    QVERIFY(!start.AnotherInstance());
  }

  void unwritableLockDoesNotKeepTheUserOut() {
    // A lock path under /proc that cannot be created: the start is let through rather than
    // refused.
    SingleInstance start("/proc/no-such-folder/dadezu.lock");
    QVERIFY(!start.AnotherInstance());
  }
};
DZ_UI_TEST(SingleInstanceTest);

}  // namespace dz

#include "test_dialogs.moc"
