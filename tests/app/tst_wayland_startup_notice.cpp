#include "support/QuilletProcess.h"
#include "support/WestonSession.h"

#include <QProcess>
#include <QTest>

using quillet::testing::QuilletSandbox;
using quillet::testing::WestonSession;

// The real program in a Wayland session whose compositor (weston) lacks what it needs, with
// no X display to fall back to: it says why in a box on that compositor before it ends.
class WaylandStartupNoticeTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;

private slots:
    void cleanup() { quillet::testing::endQuilletProcesses(this); }

    void boxSaysWhyNothingRuns() {
        WestonSession weston;
        QVERIFY2(weston.waitUntilReady(), qPrintable(weston.log()));
        QProcessEnvironment environment =
            weston.clientEnvironment(QProcessEnvironment::systemEnvironment());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess* process = m_sandbox.start({}, this, QProcess::SeparateChannels, environment);
        QVERIFY(process->waitForStarted());

        const bool shown = weston.waitForWindow(QStringLiteral("Quillet"), process->processId());
        const QString said = QString::fromLocal8Bit(process->readAllStandardError());
        QVERIFY2(shown, qPrintable(said));
        // The box waits for the user; nothing of the program runs behind it.
        QCOMPARE(process->state(), QProcess::Running);
        QVERIFY(!QFile::exists(m_sandbox.filePath(QStringLiteral("quillet/macros.ini"))));
        QVERIFY2(said.contains(QStringLiteral("quillet: this Wayland compositor does not offer")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("quillet: no X display is set")), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(WaylandStartupNoticeTest)
#include "tst_wayland_startup_notice.moc"
