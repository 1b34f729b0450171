/*
 * Runs the built program as a separate process and checks it from outside. Each test writes a
 * macro catalogue into a QuilletSandbox, starts the program with "/OPEN:name" arguments, and then
 * watches a marker file that the macro creates, the exit status and standard error. writeCatalogue
 * must come before start, because the program reads the catalogue when it starts. The sandbox
 * starts every process with the test object passed along, and one test also changes
 * WAYLAND_DISPLAY just for the moment its child is started.
 */
#include "support/QuilletProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

using quillet::testing::QuilletSandbox;

// The real program, started as a desktop shortcut starts it: "/OPEN:name" and "/CLOSE".
class ProcessRunTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;

    // QVERIFY only returns from this helper. A failure here is recorded, but the calling test
    // carries on with whatever catalogue is left.
    void writeCatalogue(const QByteArray& text) {
        // Emptying the folder first keeps files from an earlier test out of this one's catalogue.
        QVERIFY(m_sandbox.emptyMacroFolder());
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"), text));
    }

    QProcess* start(const QStringList& arguments) { return m_sandbox.start(arguments, this); }

private slots:
    // The program must end on its own after its macro, with exit code 0. Macro1 comes first, so
    // looking up "Make Marker" has to pass over a record that does not match.
    void opensProgramAndEndsAfterIt() {
        const QString marker = m_sandbox.filePath(QStringLiteral("started"));
        // FirstRun=0 keeps this start from being treated as a first run. The marker path is quoted
        // inside the ~~ fields because it may contain spaces.
        writeCatalogue("[Main]\nEntries=2\nFirstRun=0\n"
                       "[Macro1]\nName=Other\nType=1\nFileName=false~~~~\n"
                       "[Macro2]\nName=Make Marker\nType=1\nFileName=touch~~\"" +
                       marker.toUtf8() + "\"~~\n");
        QElapsedTimer clock;
        clock.start();
        QProcess* process = start({QStringLiteral("/OPEN:Make Marker"), QStringLiteral("/CLOSE")});
        QVERIFY(process->waitForStarted());
        // The marker shows that the macro ran. The wait after it shows that /CLOSE then ended the
        // process.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
        QVERIFY2(process->waitForFinished(5000), "the process did not end after its macro");
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        // The elapsed time is only logged; no limit is asserted.
        qInfo("started and ended in %lld ms", static_cast<long long>(clock.elapsed()));
    }

    // A Wayland session whose compositor cannot serve the program (here none answers) is
    // named once; the program then runs on the session's X display.
    void runsOnXWhenTheWaylandSessionCannotServeIt() {
        const QString marker = m_sandbox.filePath(QStringLiteral("started through X"));
        writeCatalogue("[Main]\nEntries=1\nFirstRun=0\n"
                       "[Macro1]\nName=Make Marker\nType=1\nFileName=touch~~\"" +
                       marker.toUtf8() + "\"~~\n");
        const bool inWayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        // The child takes its environment when it is started, so it sees this unreachable display.
        qputenv("WAYLAND_DISPLAY", "no-such-wayland-display");
        QProcess* process =
            m_sandbox.start({QStringLiteral("/OPEN:Make Marker"), QStringLiteral("/CLOSE")}, this,
                            QProcess::SeparateChannels);
        // Restored straight after the start, so nothing else in the test process sees the fake
        // display. A variable that was unset is unset again rather than left empty.
        if (inWayland)
            qputenv("WAYLAND_DISPLAY", wayland);
        else
            qunsetenv("WAYLAND_DISPLAY");
        QVERIFY(process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
        QVERIFY(process->waitForFinished(5000));
        QCOMPARE(process->exitCode(), 0);
        const QString said = QString::fromLocal8Bit(process->readAllStandardError());
        // The message must name the display it could not reach and then say that the program runs
        // as on X11.
        QVERIFY2(said.contains(QStringLiteral(
                     "quillet: the Wayland display \"no-such-wayland-display\" cannot be reached")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Quillet runs as on an X11 desktop instead")),
                 qPrintable(said));
        // Both Wayland back ends find the display missing; the user reads it once.
        QVERIFY2(said.count(QStringLiteral("cannot be reached")) == 1, qPrintable(said));
    }

    // With an empty catalogue, "/OPEN:missing" never finishes, so /CLOSE must not end the process
    // within 2.5 s. terminate then ends it.
    void keepsRunningWithoutAFinish() {
        writeCatalogue("[Main]\nEntries=0\nFirstRun=0\n");
        QProcess* process = start({QStringLiteral("/OPEN:missing"), QStringLiteral("/CLOSE")});
        QVERIFY(process->waitForStarted());
        QVERIFY(!process->waitForFinished(2500));
        process->terminate();
        QVERIFY(process->waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(ProcessRunTest)
#include "tst_process_run.moc"
