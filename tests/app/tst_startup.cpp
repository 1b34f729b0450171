/*
 * Drives the whole program inside the test process through an AppRig. The rig supplies a fake
 * desktop (hot keys, journal and dialogs), a shell that records what it is asked to open, and a
 * catalogue file in its own folder. init builds a fresh rig for each test and cleanup destroys it.
 * A test writes the catalogue before start. When a test has to act inside a window, it registers a
 * whenShown handler before the action that shows that window. Results are read from the app's
 * flags, the tray actions, the catalogue bytes and the error messages the fake dialogs record.
 */
#include "AppRig.h"
#include "ShownWindows.h"
#include "authoring/ExampleMacros.h"
#include "authoring/NewMacro.h"
#include "authoring/widgets/TfrmProperties.h"
#include "authoring/widgets/TfrmWizard.h"
#include "platform/HotKeys.h"
#include "runtime/widgets/TfrmGetVar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <sys/stat.h>

using namespace quillet;

using testing::click;
using testing::whenShown;

namespace {

// Answers the value prompt with text as soon as it shows.
void answerPrompt(const QString& text) {
    // Must be called before the step that shows the prompt. The handler fills edtVal and clicks
    // Button1 to accept it.
    whenShown(QStringLiteral("frmGetVar"), [text](QWidget& window) {
        window.findChild<QLineEdit*>(QStringLiteral("edtVal"))->setText(text);
        window.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
}

// From the first page of the wizard to its keystroke recording page, for a macro name.
void walkToKeystrokePage(QWidget& wizard, const QString& name) {
    // Each cmdNext moves on one page. The page after the name is passed with its defaults, and
    // optCapture is chosen before the last Next, which leaves the wizard on the page that has
    // cmdStartKeys.
    click(wizard, "optRecMouse");
    click(wizard, "cmdNext");
    wizard.findChild<QLineEdit*>(QStringLiteral("edtMacroName"))->setText(name);
    click(wizard, "cmdNext");
    click(wizard, "cmdNext");
    click(wizard, "optCapture");
    click(wizard, "cmdNext");
}

// QApplication::topLevelWidgets also lists hidden windows, so this counts windows that exist, not
// windows that are shown.
int topLevelWindowsNamed(const QString& objectName) {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        count += window->objectName() == objectName ? 1 : 0;
    return count;
}

// frameGeometry includes the window frame, so its centre is the centre the user sees.
QPoint centreOf(const QWidget& window) {
    return window.frameGeometry().center();
}

} // namespace

// The start-up sequence of the whole program on the fake desktop.
class StartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::AppRig> m_rig;

private slots:
    // A new rig per test keeps the catalogue, the fakes and the recorded calls from one test out
    // of the next.
    void init() { m_rig = std::make_unique<testing::AppRig>(); }
    void cleanup() { m_rig.reset(); }

    // A script named on the command line asks for a value and then starts a program: while
    // it runs every window exists, the hot keys are bound, Open is disabled and the list
    // window is not shown yet.
    void windowsExistBeforeTheCommandLineAndOpenFollowsIt() {
        // Probe is a script macro (Type=4) that reads probe.key. Both records carry a HotKey
        // value, so two registrations are expected while the script runs.
        m_rig->writeCatalogue("[Main]\nEntries=2\n"
                              "[Macro1]\nName=Other\nType=1\nHotKey=16449\nFileName=x~~~~\n"
                              "[Macro2]\nName=Probe\nType=4\nHotKey=16450\nFileName=probe.key\n");
        // The script first shows the value prompt and then asks the shell to open "witness". The
        // check therefore runs after the prompt has been answered.
        m_rig->writeFile(QStringLiteral("probe.key"), "<<INPUT:Who?>><<EXECUTE:witness~~~~>>\r\n");
        // Each field starts at the opposite of the value the test expects, so a callback that
        // never ran fails every check.
        struct Seen {
            bool ran = false;
            bool open1Enabled = true;
            bool listShown = true;
            bool timerActive = true;
            bool shownByDoubleClick = true;
            QStringList rows;
            int hotKeys = 0;
        } seen;
        // Runs while the command line is still being processed. It tries both a tray double-click
        // and Open1, and neither may show the list window at that point.
        m_rig->shell.onOpen = [&](const QString& file) {
            if (file != u"witness")
                return;
            app::QuilletApp& app = *m_rig->app;
            seen.ran = true;
            seen.open1Enabled = m_rig->trayAction(QStringLiteral("Open1"))->isEnabled();
            seen.listShown = app.frmMain().isVisible();
            seen.timerActive = app.quillet().playbackTimer().isActive();
            seen.rows = app.frmMain().rowCaptions();
            seen.hotKeys = static_cast<int>(m_rig->fake.hotKeys.registrations().size());
            app.quillet().logic().trayIcon1DblClick();
            m_rig->trayAction(QStringLiteral("Open1"))->trigger();
            seen.shownByDoubleClick = app.frmMain().isVisible();
        };
        answerPrompt(QStringLiteral("me"));

        // Everything in seen was filled in during this call. The checks after it show the state
        // once the command line is done: Open1 is enabled again and the playback timer ticks every
        // 1000 ms.
        m_rig->start({QStringLiteral("/OPEN:probe")});

        QVERIFY(seen.ran);
        QVERIFY(!seen.open1Enabled);
        QVERIFY(!seen.listShown);
        QVERIFY(!seen.timerActive);
        QVERIFY(!seen.shownByDoubleClick);
        QCOMPARE(seen.rows, QStringList({"Other", "Probe"}));
        QCOMPARE(seen.hotKeys, 2);
        QVERIFY(m_rig->trayAction(QStringLiteral("Open1"))->isEnabled());
        QVERIFY(m_rig->app->quillet().playbackTimer().isActive());
        QCOMPARE(m_rig->app->quillet().playbackTimer().interval(), 1000);
        QVERIFY(m_rig->fake.dialogs.errors.isEmpty());
    }

    // A mistyped or hostile Entries costs what the file holds: nothing is written, listed
    // or walked for records the file lacks, and the records it holds work as ever.
    void hugeEntriesCostOnlyTheRecordsPresent_data() {
        // Both values are far above the three records the file holds. The second is the largest
        // 32-bit signed integer.
        QTest::addColumn<QByteArray>("entries");
        QTest::newRow("a million") << QByteArray("1000000");
        QTest::newRow("largest integer") << QByteArray("2147483647");
    }
    void hugeEntriesCostOnlyTheRecordsPresent() {
        QFETCH(QByteArray, entries);
        const QByteArray text = "[Main]\nEntries=" + entries +
                                "\nFirstRun=0\n[Macro1]\nName=One\n[Macro2]\nName=Two\n"
                                "[Macro3]\nName=Three\nType=1\nFileName=witness~~~~\n";
        m_rig->writeCatalogue(text);
        QStringList opened;
        m_rig->shell.onOpen = [&](const QString& file) { opened.append(file); };
        // "three" opens the record named Three, so the lookup by name ignores case. It also
        // reaches the third record in spite of the huge Entries value.
        m_rig->start({QStringLiteral("/OPEN:three")});
        QCOMPARE(opened, QStringList{QStringLiteral("witness")});
        QCOMPARE(m_rig->app->frmMain().rowCaptions(), QStringList({"One", "Two", "Three"}));
        // The bytes are unchanged, so starting did not write Entries back or add empty records.
        QCOMPARE(m_rig->catalogueBytes(), text);
        QVERIFY(m_rig->fake.dialogs.errors.isEmpty());
    }

    // With no catalogue, this start is a first run. It shows the list window and writes
    // FirstRun=0, so the second start in the same folder keeps the list hidden.
    void firstRunShowsTheListCentredOnce() {
        m_rig->start();
        const auto& list = m_rig->listWindow();
        QVERIFY(list.isVisible());
        // A distance of at most 10 pixels, counted as |dx|+|dy|, still passes as centred.
        const QRect screen = list.screen()->availableGeometry();
        // Centred on the size the window has before it shows; the frame drawn around it
        // afterwards moves its centre by a few pixels.
        QVERIFY2((centreOf(list) - screen.center()).manhattanLength() <= 10,
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 frame %5x%6, screen %7x%8")
                                .arg(list.x())
                                .arg(list.y())
                                .arg(list.width())
                                .arg(list.height())
                                .arg(list.frameGeometry().width())
                                .arg(list.frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        QCOMPARE(m_rig->read(QStringLiteral("Main"), QStringLiteral("FirstRun")), "0");
        m_rig->stop();

        m_rig->start();
        QVERIFY(!m_rig->listWindow().isVisible());
        QVERIFY(m_rig->fake.dialogs.errors.isEmpty());
    }

    // Without a notification area the list window is the only way to the program.
    void withoutNotificationAreaTheListShowsAndHideMinimises() {
        // trayAvailable is set before start, because start decides there whether the list window
        // is the way into the program.
        m_rig->writeCatalogue("[Main]\nFirstRun=0\n");
        m_rig->trayAvailable = false;
        m_rig->start();
        auto& list = m_rig->listWindow();
        QVERIFY(list.isVisible());
        // With no tray, cmdClose minimises the window instead of hiding it, so the window stays
        // visible.
        list.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        QVERIFY(list.isVisible());
        QVERIFY(list.isMinimized());
    }

    // journalFinishes tells whether the fake journal reports its playback as finished. ends is
    // whether the next timer tick ends the program.
    void playbackTimerEndsAfterAFinishWithClose_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("journalFinishes");
        QTest::addColumn<bool>("ends");
        const QByteArray program = "Type=1\nFileName=prog~~~~\n";
        const QByteArray keystrokes = "Type=2\nFileName=keys.dat\n";
        const QStringList openClose{"/OPEN:Job", "/CLOSE"};
        // A program record with the ~~ separator counts as finished once it starts, so /CLOSE ends
        // the program at the tick. Without /CLOSE, without the separator, with a playback still
        // running or with an unknown name, the program stays.
        QTest::newRow("program, /CLOSE") << program << openClose << false << true;
        QTest::newRow("program, no /CLOSE")
            << program << QStringList{"/OPEN:Job"} << false << false;
        QTest::newRow("program without separator reports nothing")
            << QByteArray("Type=1\nFileName=prog\n") << openClose << false << false;
        QTest::newRow("playback still running") << keystrokes << openClose << false << false;
        QTest::newRow("playback finished") << keystrokes << openClose << true << true;
        QTest::newRow("unknown name")
            << program << QStringList{"/OPEN:Nothing", "/CLOSE"} << false << false;
    }
    void playbackTimerEndsAfterAFinishWithClose() {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, arguments);
        QFETCH(bool, journalFinishes);
        QFETCH(bool, ends);
        m_rig->writeCatalogue("[Main]\nEntries=1\nFirstRun=0\n[Position]\nWidth=500\n"
                              "[Macro1]\nName=Job\n" +
                              record);
        m_rig->start(arguments);
        // Nothing ends during start itself; any ending waits for a timer tick.
        QCOMPARE(m_rig->terminated, 0);
        if (journalFinishes) {
            QCOMPARE(m_rig->fake.journal.playbacksRunning, 1);
            m_rig->fake.journal.finish();
            QVERIFY(m_rig->app->flags().playbackDone);
        }
        const QByteArray before = m_rig->catalogueBytes();
        auto& timer = m_rig->app->quillet().playbackTimer();
        QSignalSpy ticks(&timer, &QTimer::timeout);
        // Waits up to 3 s for one tick of the 1000 ms timer.
        QVERIFY(ticks.wait(3000));
        QCOMPARE(m_rig->terminated, ends ? 1 : 0);
        // Positions are not saved on this way out.
        QCOMPARE(m_rig->catalogueBytes(), before);
    }

    // Playbacks take turns; the first one's end leaves the second still pending, and a
    // script waiting for its playback must wait on.
    void playbackDoneOnlyWhenNoPlaybackIsLeft() {
        // A Type=2 and a Type=3 record both play through the journal.
        m_rig->writeCatalogue("[Main]\nEntries=2\nFirstRun=0\n"
                              "[Macro1]\nName=A\nType=2\nFileName=a.dat\n"
                              "[Macro2]\nName=B\nType=3\nFileName=b.dat\n");
        m_rig->start({"/OPEN:A", "/OPEN:B"});
        QCOMPARE(m_rig->fake.journal.playbacksRunning, 2);
        m_rig->fake.journal.finish();
        // The first finish leaves one playback, so playbackDone stays false until the second one
        // ends.
        QVERIFY(!m_rig->app->flags().playbackDone);
        m_rig->fake.journal.finish();
        QVERIFY(m_rig->app->flags().playbackDone);
    }

    void terminationSignalsEndAtOnceWithoutSaving_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSignalsEndAtOnceWithoutSaving() {
        QFETCH(int, signalNumber);
        m_rig->start(); // first run: the list window is shown
        // The move gives a position that a normal exit would save. Unchanged bytes show that this
        // exit saved nothing.
        m_rig->listWindow().move(40, 50);
        const QByteArray before = m_rig->catalogueBytes();
        // std::raise delivers the signal to this process. QTRY_COMPARE allows the ending to happen
        // later from the event loop. It must count under endedAtOnce, never under terminated.
        std::raise(signalNumber);
        QTRY_COMPARE(m_rig->endedAtOnce, 1);
        QCOMPARE(m_rig->terminated, 0);
        QCOMPARE(m_rig->catalogueBytes(), before);
    }

    void sessionEndEndsAtOnceWithoutSaving() {
        m_rig->start();
        const QByteArray before = m_rig->catalogueBytes();
        m_rig->app->endSession();
        QCOMPARE(m_rig->endedAtOnce, 1);
        QCOMPARE(m_rig->catalogueBytes(), before);
    }

    // Closing the list window ends the program, like Exit.
    void closingTheListWindowEnds() {
        m_rig->start();
        // Closing takes the same way out as Exit, which the rig counts under terminated.
        m_rig->listWindow().close();
        QCOMPARE(m_rig->terminated, 1);
    }

    void everyWindowIsCreatedOnce() {
        m_rig->start();
        // Rebinding must reuse the existing windows. The count of 1 per name below would catch a
        // second copy.
        m_rig->app->hotKeys().bindHotKeySlots(); // what every catalogue change ends with
        for (const char* name :
             {"frmMain", "Quillet", "TfrmWizard", "frmGetVar", "frmWait", "frmRepeat",
              "frmInputBox", "frmWaitforWindow", "TfrmHint", "frmProperties", "frmExecute"})
            QVERIFY2(topLevelWindowsNamed(QString::fromLatin1(name)) == 1, name);
        QVERIFY(!m_rig->app->frmWizard().isVisible());
        QVERIFY(!m_rig->app->frmProperties().isVisible());
    }

    // The wizard opens from New Macro; while it is open a macro's hot key runs nothing,
    // and what it writes is in the list and bound when it closes.
    void newMacroOpensTheWizardAndHotKeysWaitForIt() {
        m_rig->writeCatalogue("[Main]\nEntries=1\nFirstRun=0\n"
                              "[Macro1]\nName=Run\nType=1\nHotKey=16449\nFileName=prog~~~~\n");
        // HOME points into the rig's folder, so the desktop entry is written there. The scope
        // guard restores HOME even when a QVERIFY returns early.
        const QString home = m_rig->dir.filePath(QStringLiteral("home"));
        const QByteArray savedHome = qgetenv("HOME");
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
        qputenv("HOME", home.toUtf8());
        m_rig->start();
        auto& list = m_rig->listWindow();
        // FirstRun=0 keeps the list hidden at start, so it is shown here so that cmdNew can be
        // clicked.
        list.show();
        struct Seen {
            bool shown = false;
            bool authoringOpen = false;
            bool pressTaken = false;
            qsizetype runs = -1;
        } seen;
        whenShown(QStringLiteral("TfrmWizard"), [&](QWidget& wizard) {
            seen.shown = true;
            seen.authoringOpen = m_rig->app->flags().authoringOpen;
            // The press is still taken by a registered key, but while the wizard is open it must
            // start nothing. processEvents lets any queued run happen before the shell calls are
            // counted.
            seen.pressTaken = m_rig->fake.hotKeys.press(platform::ModControl, 'A');
            QCoreApplication::processEvents();
            seen.runs = m_rig->shell.calls.size();
            click(wizard, "cmdNext");
            auto* name = wizard.findChild<QLineEdit*>(QStringLiteral("edtMacroName"));
            // "run" differs from the existing "Run" only in case, yet it is refused. That refusal
            // is the single error message expected at the end.
            name->setText(QStringLiteral("run")); // the list window's names are taken
            click(wizard, "cmdNext");
            name->setText(QStringLiteral("Greeting"));
            click(wizard, "cmdNext");
            // The HotKey1 field records Ctrl+Alt+G, which is pressed after the wizard closes to
            // show that it is bound.
            QTest::keyClick(wizard.findChild<QWidget*>(QStringLiteral("HotKey1")), Qt::Key_G,
                            Qt::ControlModifier | Qt::AltModifier);
            wizard.findChild<QComboBox*>(QStringLiteral("cbShortCuts"))->setCurrentIndex(1);
            click(wizard, "cmdNext");
            QTest::keyClicks(wizard.findChild<QWidget*>(QStringLiteral("mmoManKeys")),
                             QStringLiteral("Hello"));
            click(wizard, "cmdNext");
            click(wizard, "cmdFinished");
        });
        // The whenShown handler drives the wizard through to cmdFinished, so all of seen is set by
        // the time the checks below run.
        list.findChild<QPushButton*>(QStringLiteral("cmdNew"))->click();

        QVERIFY(seen.shown);
        QVERIFY(seen.authoringOpen);
        QVERIFY(seen.pressTaken);
        QCOMPARE(seen.runs, 0);
        QVERIFY(!m_rig->app->frmWizard().isVisible());
        QVERIFY(!m_rig->app->flags().authoringOpen);
        QCOMPARE(list.rowCaptions(), QStringList({"Run", "Greeting"}));
        // The script file of the new keystroke macro is named after the macro with a .key suffix.
        QCOMPARE(m_rig->read(QStringLiteral("Macro2"), QStringLiteral("FileName")), "Greeting.key");
        QVERIFY(m_rig->fake.hotKeys.press(platform::ModControl | platform::ModAlt, 'G'));
        // Ctrl+A now runs Run, which makes the one shell call. That shows the existing hot key was
        // bound again after the wizard.
        QVERIFY(m_rig->fake.hotKeys.press(platform::ModControl, 'A'));
        QCOMPARE(m_rig->shell.calls.size(), 1);
        QCOMPARE(
            m_rig->fake.dialogs.errors,
            QStringList{"You have selected a name of an existing macro, please select another."});
        // The desktop shortcut starts this program for the new macro.
        QFile shortcut(home + QStringLiteral("/Desktop/quillet-Greeting.desktop"));
        QVERIFY(shortcut.open(QIODevice::ReadOnly));
        const QByteArray entry = shortcut.readAll();
        QVERIFY(entry.contains(QCoreApplication::applicationFilePath().toUtf8()));
        QVERIFY(entry.contains("Greeting"));
    }

    // Edit Macro shows the selected record; its script opens in the wizard as editor.
    void editMacroOpensThePropertiesOfTheSelectedRow() {
        m_rig->writeCatalogue("[Main]\nEntries=2\nFirstRun=0\n"
                              "[Macro1]\nName=First\nType=1\nFileName=prog~~~~\n"
                              "[Macro2]\nName=Second\nType=4\nFileName=Second.key\n");
        // The CRLF ending does not appear in the editor, which shows just "abc".
        m_rig->writeFile(QStringLiteral("Second.key"), "abc\r\n");
        m_rig->start();
        auto& list = m_rig->listWindow();
        list.show();
        auto* view = list.findChild<QTreeWidget*>(QStringLiteral("lvMacro"));
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The click has to land on the second row (index 1), so the window must be exposed first.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualItemRect(view->topLevelItem(1)).center());
        QCOMPARE(list.logic().selectedRow(), 1);
        QString shownName;
        QString editedScript;
        bool editorHasSave = false;
        int stopKeys = 0;
        whenShown(QStringLiteral("frmProperties"), [&](QWidget& properties) {
            shownName = properties.findChild<QLineEdit*>(QStringLiteral("edtMacroName"))->text();
            // One stop-recording key, the wizard's, serves the dialog.
            for (const auto& combination : m_rig->fake.hotKeys.registrations())
                stopKeys += combination ==
                                    platform::FakeHotKeys::Combination{
                                        platform::ModShift | platform::ModControl, 0x7B}
                                ? 1
                                : 0;
            // Registered before cmdEditManKeys, the click that opens the wizard as the script's
            // editor.
            whenShown(QStringLiteral("TfrmWizard"), [&](QWidget& wizard) {
                editedScript =
                    wizard.findChild<QPlainTextEdit*>(QStringLiteral("mmoManKeys"))->toPlainText();
                editorHasSave =
                    wizard.findChild<QPushButton*>(QStringLiteral("cmdSave"))->isVisible();
                wizard.close();
            });
            click(properties, "cmdEditManKeys");
            // Cancel closes the dialog, and afterwards authoringOpen must be false again.
            click(properties, "cmdCancelProps");
        });
        list.findChild<QPushButton*>(QStringLiteral("cmdProperties"))->click();

        QCOMPARE(shownName, QStringLiteral("Second"));
        QCOMPARE(editedScript, QStringLiteral("abc"));
        QVERIFY(editorHasSave);
        QCOMPARE(stopKeys, 1);
        QVERIFY(!m_rig->app->frmProperties().isVisible());
        QVERIFY(!m_rig->app->flags().authoringOpen);
    }

    void exampleMacrosOnTheFirstStartOnly() {
        m_rig->start();
        QStringList names;
        // The list shows the example names trimmed, so the expected list is trimmed the same way.
        for (const authoring::NewMacro& macro : authoring::exampleMacros({}))
            names.append(macro.name.trimmed());
        QVERIFY(!names.isEmpty());
        QCOMPARE(m_rig->listWindow().rowCaptions(), names);
        // The help example opens the installed help page.
        const QString help =
            app::HelpPages::besideExecutable(QCoreApplication::applicationDirPath()).operation;
        QVERIFY(m_rig->catalogueBytes().contains(help.toUtf8()));

        // Deleted examples do not come back at the next start.
        m_rig->writeCatalogue("[Main]\nEntries=0\nFirstRun=0\n");
        m_rig->stop();
        m_rig->start();
        QVERIFY(m_rig->listWindow().rowCaptions().isEmpty());
    }

    // A catalogue that is there but cannot be read is no first run: no examples written
    // over it, the list not shown as on a first start, and the user told why.
    void unreadableCatalogueIsNoFirstRun() {
        // A FIFO exists at the catalogue's path but is no regular file. Opening it for reading
        // would wait for a writer, so it must be refused by its type.
        const QByteArray path = QFile::encodeName(m_rig->catalogueFile());
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        m_rig->start();
        QCOMPARE(m_rig->fake.dialogs.errors,
                 QStringList{QStringLiteral("Unable to read %1: it is not a regular file")
                                 .arg(m_rig->catalogueFile())});
        QVERIFY(!m_rig->listWindow().isVisible());
        QVERIFY(m_rig->listWindow().rowCaptions().isEmpty());
        struct stat info {};
        QCOMPARE(::stat(path.constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        // QDir::System is needed to list the FIFO. A single entry shows that nothing was written
        // beside it or in its place.
        QCOMPARE(QDir(m_rig->dir.path()).entryList(QDir::Files | QDir::System),
                 QStringList{"macros.ini"});
    }

    // The hint box the wizard shows is the one whose check box moves the tray's tick.
    void theWizardsHintBoxMovesTheTraysShowHintsTick() {
        m_rig->writeCatalogue("[Main]\nFirstRun=0\n");
        m_rig->start();
        // With no Show Hints key in the catalogue, the tick starts checked.
        QAction* tick = m_rig->trayAction(QStringLiteral("mnuShowHints"));
        QVERIFY(tick->isChecked());
        bool hintShown = false;
        whenShown(QStringLiteral("TfrmWizard"), [&](QWidget& wizard) {
            walkToKeystrokePage(wizard, QStringLiteral("Typed"));
            whenShown(QStringLiteral("TfrmHint"), [&](QWidget& hint) {
                hintShown = true;
                hint.findChild<QCheckBox*>(QStringLiteral("cbShowHint"))->setChecked(false);
                click(hint, "cmdOK");
            });
            // With hints on, cmdStartKeys shows the hint box. Its handler clears cbShowHint, which
            // must untick the tray item and write "Show Hints" as 0.
            click(wizard, "cmdStartKeys");
            click(wizard, "cmdStopKeys");
            wizard.close();
        });
        m_rig->app->actions().showWizard();

        QVERIFY(hintShown);
        QVERIFY(!tick->isChecked());
        QCOMPARE(m_rig->read(QStringLiteral("Main"), QStringLiteral("Show Hints")), "0");
    }

    // A journal failure is shown once, whoever listens to it; a finished playback is
    // reported once.
    void journalFailureGivesOneErrorBox() {
        // Show Hints=0 keeps the hint box from appearing between Start and the failure.
        m_rig->writeCatalogue("[Main]\nFirstRun=0\nShow Hints=0\n");
        m_rig->start();
        bool startEnabledAgain = false;
        whenShown(QStringLiteral("TfrmWizard"), [&](QWidget& wizard) {
            walkToKeystrokePage(wizard, QStringLiteral("Typed"));
            click(wizard, "cmdStartKeys");
            // The failure is raised after recording has started. The program must show exactly one
            // error and enable cmdStartKeys again.
            emit m_rig->fake.journal.failed(QStringLiteral("The recording cannot start."));
            startEnabledAgain =
                wizard.findChild<QPushButton*>(QStringLiteral("cmdStartKeys"))->isEnabled();
            wizard.close();
        });
        m_rig->app->actions().showWizard();

        QCOMPARE(m_rig->fake.dialogs.errors, QStringList{"The recording cannot start."});
        QVERIFY(startEnabledAgain);
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
