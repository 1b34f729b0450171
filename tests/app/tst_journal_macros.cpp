#include "journal/JournalFormat.h"
#include "support/QuilletProcess.h"
#include "support/X11TestDesk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace quillet;

namespace {

using journal::InputKind;
using journal::JournalEvent;

// Where a window is on the screen, as xdotool reports it.
QRect geometryOf(const QByteArray& window) {
    const QByteArray shell =
        testing::xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                          QString::fromLatin1(window)})
            .output;
    QRect rect;
    for (const QByteArray& line : shell.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            rect.moveLeft(value);
        else if (pair[0] == "Y")
            rect.moveTop(value);
        else if (pair[0] == "WIDTH")
            rect.setWidth(value);
        else if (pair[0] == "HEIGHT")
            rect.setHeight(value);
    }
    return rect;
}

} // namespace

// Keystroke and mouse-and-keyboard macros played by the real program: started from the
// command line, by a hot key and from an advanced macro, with an xterm as the witness of
// what arrived.
class JournalMacrosTest : public QObject {
    Q_OBJECT

    testing::QuilletSandbox m_sandbox;
    Display* m_display = nullptr;

    void writeFile(const QString& name, const QByteArray& bytes) {
        QVERIFY(m_sandbox.writeFile(name, bytes));
    }

    void writeJournal(const QString& name, std::vector<JournalEvent> events) {
        journal::Journal recorded{1280, 1024, false, std::move(events)};
        QString error;
        QVERIFY2(journal::writeJournalFile(m_sandbox.macroFolder() + u'/' + name, recorded, &error),
                 qPrintable(error));
    }

    // The key presses and releases that type text (lower-case letters), gap ms apart.
    std::vector<JournalEvent> typing(const char* text, std::uint32_t gap) const {
        std::vector<JournalEvent> events;
        for (const char* c = text; *c; ++c) {
            const int code = XKeysymToKeycode(m_display, XStringToKeysym(QByteArray(1, *c)));
            events.push_back({InputKind::KeyDown, gap, code, 0, 0});
            events.push_back({InputKind::KeyUp, 20, code, 0, 0});
        }
        return events;
    }

    QProcess* start(const QStringList& arguments) { return m_sandbox.start(arguments, this); }

    // Called once witness holds expected: waits until the process ends and returns the
    // time that took, or -1 if it did not end or more input arrived.
    static qint64 exitAfterText(QProcess* process, const testing::XtermWitness& witness,
                                const QByteArray& expected) {
        QElapsedTimer sinceText;
        sinceText.start();
        if (!process->waitForFinished(10000))
            return -1;
        const qint64 afterText = sinceText.elapsed();
        // Nothing more arrived after the playback reported its end.
        if (witness.received() != expected)
            return -1;
        return afterText;
    }

private slots:
    void initTestCase() {
        QVERIFY2(qgetenv("DISPLAY").size() > 0, "needs a display: run under scripts/with-display");
        m_display = XOpenDisplay(nullptr);
        QVERIFY(m_display);
    }
    void cleanupTestCase() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    void cleanup() { testing::endQuilletProcesses(this); }
    void init() {
        QVERIFY(m_sandbox.emptyMacroFolder());
        testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
    }

    void commandLinePlaysAndEndsAfterThePlayback_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("click");
        QTest::newRow("keystrokes") << 2 << 1 << false;
        QTest::newRow("mouse and keys, recorded timing") << 3 << 1 << true;
        QTest::newRow("mouse and keys, high speed") << 3 << 2 << true;
    }
    // The witness only gets the text if the playback's click gave it the focus: the
    // decoy has it when the program starts.
    void commandLinePlaysAndEndsAfterThePlayback() {
        QFETCH(int, kind);
        QFETCH(int, speed);
        QFETCH(bool, click);
        testing::XtermWitness witness(QStringLiteral("journal witness"),
                                      m_sandbox.filePath(QStringLiteral("witness.txt")));
        testing::XtermWitness decoy(QStringLiteral("journal decoy"),
                                    m_sandbox.filePath(QStringLiteral("decoy.txt")),
                                    QStringLiteral("60x8+40+500"));
        QVERIFY(witness.ready() && decoy.ready());

        std::vector<JournalEvent> events;
        if (click) {
            const QPoint centre = geometryOf(witness.window()).center();
            events.push_back({InputKind::Motion, 0, 0, centre.x(), centre.y()});
            events.push_back({InputKind::ButtonDown, 120, 1, 0, 0});
            events.push_back({InputKind::ButtonUp, 90, 1, 0, 0});
            decoy.focus();
        } else {
            witness.focus();
        }
        for (const JournalEvent& event : typing("quillet", 150))
            events.push_back(event);
        writeJournal(QStringLiteral("Pen.dat"), events);
        writeFile(QStringLiteral("macros.ini"),
                  QStringLiteral("[Main]\nEntries=1\nFirstRun=0\n"
                                 "[Macro1]\nName=Pen\nType=%1\nSpeed=%2\nFileName=Pen.dat\n")
                      .arg(kind)
                      .arg(speed)
                      .toUtf8());

        QElapsedTimer clock;
        clock.start();
        QProcess* process = start({QStringLiteral("/OPEN:pen"), QStringLiteral("/CLOSE")});
        QVERIFY(process->waitForStarted());
        if (speed == 1) {
            // At the recorded timing the text comes over a second: the process is still
            // there while it comes.
            QTRY_VERIFY_WITH_TIMEOUT(!witness.received().isEmpty(), 15000);
            QCOMPARE(process->state(), QProcess::Running);
        }
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), QByteArray("quillet"), 15000);
        const qint64 afterText = exitAfterText(process, witness, "quillet");
        QVERIFY2(afterText >= 0, "the process did not end after the playback, or typed more");
        QCOMPARE(decoy.received(), QByteArray());
        QCOMPARE(process->exitCode(), 0);
        qInfo("text complete %lld ms after the start; process ended %lld ms after the last key",
              static_cast<long long>(clock.elapsed() - afterText),
              static_cast<long long>(afterText));
    }

    // A process started with /CLOSE alone ends after a macro its hot key started. xdotool
    // lets go of Ctrl and Alt before J: the playback must wait for J as well.
    void hotKeyPlaysTheJournal() {
        testing::XtermWitness witness(QStringLiteral("hot key witness"),
                                      m_sandbox.filePath(QStringLiteral("hotkey.txt")));
        QVERIFY(witness.ready());
        writeJournal(QStringLiteral("Sign.dat"), typing("regards", 0));
        writeFile(QStringLiteral("macros.ini"),
                  "[Main]\nEntries=1\nFirstRun=0\n"
                  "[Macro1]\nName=Sign\nType=2\nHotKey=49226\nFileName=Sign.dat\n"); // Ctrl+Alt+J
        QProcess* process = start({QStringLiteral("/CLOSE")});
        QVERIFY(process->waitForStarted());
        // The hot keys are taken before the tray host makes its first window.
        QTRY_VERIFY_WITH_TIMEOUT(
            !testing::xdotool({QStringLiteral("search"), QStringLiteral("--pid"),
                               QString::number(process->processId())})
                 .output.isEmpty(),
            10000);
        witness.focus();
        QCOMPARE(process->state(), QProcess::Running);
        testing::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+j")});
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), QByteArray("regards"), 15000);
        const qint64 afterText = exitAfterText(process, witness, "regards");
        QVERIFY2(afterText >= 0, "the process did not end after the playback, or typed more");
        qInfo("process ended %lld ms after the last key", static_cast<long long>(afterText));
    }

    // A script that runs a journal macro ends once the playback has: with /CLOSE the process
    // lives until the journal's text has arrived.
    void scriptEndsAfterThePlaybackItRan() {
        testing::XtermWitness witness(QStringLiteral("run witness"),
                                      m_sandbox.filePath(QStringLiteral("run.txt")));
        QVERIFY(witness.ready());
        writeJournal(QStringLiteral("Slow.dat"), typing("abc", 200));
        writeFile(QStringLiteral("Outer.key"), "xyz<<RUN:slow>>");
        writeFile(QStringLiteral("macros.ini"),
                  "[Main]\nEntries=2\nFirstRun=0\n"
                  "[Macro1]\nName=Slow\nType=3\nSpeed=1\nFileName=Slow.dat\n"
                  "[Macro2]\nName=Outer\nType=4\nFileName=Outer.key\n");
        witness.focus();
        QProcess* process = start({QStringLiteral("/OPEN:Outer"), QStringLiteral("/CLOSE")});
        QVERIFY(process->waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), QByteArray("xyzabc"), 15000);
        const qint64 afterText = exitAfterText(process, witness, "xyzabc");
        QVERIFY2(afterText >= 0, "the process did not end after the script, or typed more");
    }

    // The process ends in the middle of a playback that holds Shift and a button down:
    // when the session ends (SIGTERM, SIGHUP), the user stops it from a terminal (Ctrl+C,
    // Ctrl+\), or at the /CLOSE after an earlier macro's finish. It lets go of them first.
    void endingProcessLetsGoOfHeldInput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signalNumber"); // 0: none, the process ends by itself
        const QStringList drag{QStringLiteral("/OPEN:Drag")};
        QTest::newRow("SIGTERM") << drag << int(SIGTERM);
        QTest::newRow("SIGHUP") << drag << int(SIGHUP);
        QTest::newRow("SIGINT") << drag << int(SIGINT);
        QTest::newRow("SIGQUIT") << drag << int(SIGQUIT);
        QTest::newRow("close after the first finish")
            << QStringList{QStringLiteral("/OPEN:Quick"), QStringLiteral("/OPEN:Drag"),
                           QStringLiteral("/CLOSE")}
            << 0;
    }
    void endingProcessLetsGoOfHeldInput() {
        QFETCH(QStringList, arguments);
        QFETCH(int, signalNumber);
        std::vector<JournalEvent> events{
            {InputKind::Motion, 0, 0, 900, 700},
            {InputKind::KeyDown, 0, XKeysymToKeycode(m_display, XK_Shift_L), 0, 0},
            {InputKind::ButtonDown, 0, 1, 0, 0}};
        for (int i = 0; i < 200; ++i)
            events.push_back({InputKind::Motion, 50, 0, 900 + i, 700});
        writeJournal(QStringLiteral("Drag.dat"), events);
        writeJournal(QStringLiteral("Quick.dat"), {{InputKind::Motion, 0, 0, 880, 700}});
        writeFile(QStringLiteral("macros.ini"),
                  "[Main]\nEntries=2\nFirstRun=0\n"
                  "[Macro1]\nName=Drag\nType=3\nFileName=Drag.dat\n"
                  "[Macro2]\nName=Quick\nType=3\nFileName=Quick.dat\n");
        QProcess* process = start(arguments);
        QVERIFY(process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(testing::anythingHeld(m_display), 10000);
        if (signalNumber != 0)
            ::kill(static_cast<pid_t>(process->processId()), signalNumber);
        QVERIFY(process->waitForFinished(5000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QVERIFY2(!testing::anythingHeld(m_display),
                 "a key or button stayed down after the process ended");
    }

    void brokenJournalIsReportedAndTheProcessEnds_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("corrupt") << QByteArray("QUILLET JOURNAL\nversion 1\nscreen 10 10\n");
    }
    // The user reads the message before the process goes; once it is closed, the
    // playback's finish ends the process as usual.
    void brokenJournalIsReportedAndTheProcessEnds() {
        QFETCH(QByteArray, content);
        if (!content.isEmpty())
            writeFile(QStringLiteral("Broken.dat"), content);
        writeFile(QStringLiteral("macros.ini"),
                  "[Main]\nEntries=1\nFirstRun=0\n"
                  "[Macro1]\nName=Broken\nType=2\nFileName=Broken.dat\n");
        QProcess* process = start({QStringLiteral("/OPEN:Broken"), QStringLiteral("/CLOSE")});
        QVERIFY(process->waitForStarted());
        const QStringList searchBox{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"),  QString::number(process->processId()),
                                    QStringLiteral("--name"), QStringLiteral("^Quillet$")};
        QByteArray box;
        QTRY_VERIFY_WITH_TIMEOUT(!(box = testing::xdotool(searchBox).output).isEmpty(), 10000);
        QTest::qWait(1500);
        const bool waitedForTheUser = process->state() == QProcess::Running;
        testing::focus(box);
        testing::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        const bool ended = process->waitForFinished(5000);
        QVERIFY2(waitedForTheUser, "the process ended before the message was read");
        QVERIFY2(ended, "the process did not end after the message was closed");
        QCOMPARE(process->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(JournalMacrosTest)
#include "tst_journal_macros.moc"
