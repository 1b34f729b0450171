/*
 * Writes a one-macro catalogue and a recorded journal into the sandbox, then starts the real
 * program in a GNOME session with "/OPEN:Rec" and "/CLOSE". It checks that the program exits
 * normally with code 0 and that a terminal witness received "Ok42". The witness is placed on the
 * left half of the screen. Each data row plays once: keystrokes alone as type 2, or a click
 * followed by the same keystrokes as type 3. init empties the macro folder and cleanup ends the
 * program processes the test started.
 */
#include "journal/JournalFormat.h"
#include "journal/JournalNotation.h"
#include "platform/wayland/GnomeRemoteDesktop.h"
#include "support/GnomeTestDesk.h"
#include "support/QuilletProcess.h"

#include <QProcess>
#include <QTest>

using namespace quillet;
using testing::endQuilletProcesses;
using testing::QuilletSandbox;

// The real program in a GNOME session, started as a desktop shortcut starts it:
// "/OPEN:name" and "/CLOSE".
class GnomeCommandLineTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;

private slots:
    void initTestCase() {
        // Checked once before every test function, so a missing session skips the whole class
        // instead of failing each row.
        if (!platform::wayland::GnomeRemoteDesktop::reachable())
            QSKIP("no GNOME session: run under scripts/with-gnome");
        // The program finds its desktop itself.
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
    }
    void init() { QVERIFY(m_sandbox.emptyMacroFolder()); }
    void cleanup() { endQuilletProcesses(this); }

    void playsARecordedMacroAndEnds_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("events");
        // Shift, o, k, 4, 2 as key codes of a US keyboard.
        const QString keys = QStringLiteral("+50/20 +32/20 -32/20 -50/20 +45/20 -45/20 "
                                            "+13/20 -13/20 +11/20 -11/20");
        QTest::newRow("keystrokes") << 2 << keys;
        // A click into the terminal (the left half of the screen) first.
        QTest::newRow("mouse and keyboard")
            << 3 << QStringLiteral("m320,512/0 b+1/20 b-1/20 ") + keys;
    }

    // The process ends once the playback has finished, every key delivered.
    void playsARecordedMacroAndEnds() {
        QFETCH(int, type);
        QFETCH(QString, events);
        // The journal records a 1280x1024 screen; the third field is true only for the keystroke
        // row (type 2), and testing::events turns the row's text into events.
        const journal::Journal journal{1280, 1024, type == 2, testing::events(events)};
        QString error;
        QVERIFY2(journal::writeJournalFile(m_sandbox.macroFolder() + QStringLiteral("/Rec.dat"),
                                           journal, &error),
                 qPrintable(error));
        // The catalogue's Name=Rec is what "/OPEN:Rec" selects, and FileName points at the journal
        // just written.
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"),
                                    QStringLiteral("[Main]\nEntries=1\nFirstRun=0\n[Macro1]\n"
                                                   "Name=Rec\nType=%1\nFileName=Rec.dat\n")
                                        .arg(type)
                                        .toUtf8()));

        testing::WestonWitness witness(QStringLiteral("Command line witness"),
                                       m_sandbox.filePath(QStringLiteral("typed.txt")));
        QVERIFY(testing::waitUntilFocused(witness));
        // The witness spans x 0 to 640 and y 100 to 900, so the mouse row's click at 320,512 lands
        // inside it.
        QVERIFY(testing::gnomePlace(witness.title(), QRect(0, 100, 640, 800)));
        QProcess* quillet =
            m_sandbox.start({QStringLiteral("/OPEN:Rec"), QStringLiteral("/CLOSE")}, this);
        QVERIFY(quillet->waitForStarted());
        // The whole playback plus the exit must fit in 20 s; a hang fails here with the message
        // rather than at the text check.
        QVERIFY2(quillet->waitForFinished(20000), "the process did not end after its macro");
        QCOMPARE(quillet->exitStatus(), QProcess::NormalExit);
        QCOMPARE(quillet->exitCode(), 0);
        // Polled for up to 10 s after the exit, since the witness may record the last keys later
        // than the program sends them.
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), QByteArray("Ok42"), 10000);
    }
};

QTEST_GUILESS_MAIN(GnomeCommandLineTest)
#include "tst_gnome_command_line.moc"
