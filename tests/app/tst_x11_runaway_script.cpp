/*
 * Starts the real program with a macro that first touches a marker file and then enters a
 * repetition too long to finish. The test waits for proof that the loop is running: the marker
 * exists and, in the typing row, the xterm witness has received the first Qs. It then sends
 * SIGTERM and requires a normal exit with code 0, no key still held on the X display, and nothing
 * typed except capital Q. The two data rows cover a loop that sends no key events and a loop that
 * holds Shift on every pass, so a Shift left down would be caught.
 */
#include "support/QuilletProcess.h"
#include "support/X11TestDesk.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <X11/Xlib.h>

using namespace quillet;

// The real program running a script that would loop for years: it still handles its
// events, so the end of the session (SIGTERM) ends it at once, with no key left down.
class X11RunawayScriptTest : public QObject {
    Q_OBJECT

    testing::QuilletSandbox m_sandbox;

private slots:
    // Runs after each data row, so a process that outlived a failed check does not carry over into
    // the next row.
    void cleanup() { testing::endQuilletProcesses(this); }

    void sessionEndStopsARunawayScript_data() {
        QTest::addColumn<QByteArray>("loop");
        QTest::addColumn<QByteArray>("typing"); // what the loop types, repeated
        QTest::newRow("nested repetitions that type nothing")
            << QByteArray("<<REP2000000000>><<REP2000000000>><<ENDREP>>") << QByteArray();
        // Each pass types q with Shift, so the witness sees Q; waiting for "QQQ" only needs the
        // first three passes.
        QTest::newRow("repetition typing with Shift")
            << QByteArray("<<REP2000000000>><<SHIFT>>q<<ENDREP>>") << QByteArray("QQQ");
    }
    void sessionEndStopsARunawayScript() {
        QFETCH(QByteArray, loop);
        QFETCH(QByteArray, typing);
        // The display is used only at the end, to ask whether any key is still down; the deleter
        // closes it on every exit path, including a failed check.
        const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr),
                                                                         &XCloseDisplay);
        QVERIFY2(display, "needs a display: run under scripts/with-display");
        QTemporaryDir dir;
        testing::XtermWitness witness(QStringLiteral("Runaway Witness"),
                                      dir.filePath(QStringLiteral("typed")));
        QVERIFY(witness.ready());
        witness.focus();
        // The marker shows that the script has started; the loop follows right after it.
        const QString marker = dir.filePath(QStringLiteral("started"));
        QVERIFY(m_sandbox.emptyMacroFolder());
        QVERIFY(m_sandbox.writeFile(QStringLiteral("Runaway.key"),
                                    "<<EXECUTE:touch~~\"" + marker.toUtf8() + "\"~~>>" + loop));
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"),
                                    "[Main]\nEntries=1\nFirstRun=0\n"
                                    "[Macro1]\nName=Runaway\nType=4\nFileName=Runaway.key\n"));
        QProcess* process = m_sandbox.start({QStringLiteral("/OPEN:Runaway")}, this);
        QVERIFY(process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 20000);
        if (!typing.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(witness.received().startsWith(typing), 20000);
        // If the loop had already ended, the test would measure a normal finish rather than an
        // interruption by the signal.
        QVERIFY2(process->state() == QProcess::Running, "the script ended by itself");

        process->terminate();
        QVERIFY2(process->waitForFinished(10000), "SIGTERM did not end the program");
        // A normal exit with code 0 shows that the program shut itself down on SIGTERM rather than
        // being killed by the signal.
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        QVERIFY2(!testing::anythingHeld(display.get()),
                 "a key stayed down after the program ended");
        const QByteArray typed = witness.received();
        // Passes only when every byte is Q, so no lowercase q after an early Shift release and no
        // stray key; in the empty row both counts are 0, and the message shows the first 80 bytes.
        QVERIFY2(typed.count('Q') == typed.size(), typed.left(80).constData());
    }
};

QTEST_GUILESS_MAIN(X11RunawayScriptTest)
#include "tst_x11_runaway_script.moc"
