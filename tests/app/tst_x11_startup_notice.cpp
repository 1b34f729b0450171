#include "support/QuilletProcess.h"
#include "support/WestonSession.h"
#include "support/X11TestDesk.h"

#include <QProcess>
#include <QTest>

using quillet::testing::QuilletSandbox;
using quillet::testing::WestonSession;
using quillet::testing::xdotool;

namespace {

// The active window when it is one of process pid titled exactly "Quillet", as the program's
// message boxes are; empty otherwise.
QByteArray activeBox(qint64 pid) {
    const QByteArray active = xdotool({QStringLiteral("getactivewindow")}).output;
    if (active.isEmpty())
        return {};
    const QString id = QString::fromLatin1(active);
    const bool ours =
        xdotool({QStringLiteral("getwindowpid"), id}).output == QByteArray::number(pid);
    const bool box = xdotool({QStringLiteral("getwindowname"), id}).output == "Quillet";
    return ours && box ? active : QByteArray();
}

// The ids of the visible windows of process pid.
QList<QByteArray> visibleWindows(qint64 pid) {
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral(".*")})
        .output.split('\n');
}

} // namespace

// The real program in a Wayland session whose compositor (weston) lacks what it needs,
// with an X display beside it: it runs on X and says once, in a box, what that means.
class X11StartupNoticeTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;

    QProcess* startInWestonSession(WestonSession& weston, const QStringList& arguments) {
        QProcessEnvironment environment =
            weston.clientEnvironment(QProcessEnvironment::systemEnvironment());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return m_sandbox.start(arguments, this, QProcess::SeparateChannels, environment);
    }

private slots:
    void init() { QVERIFY(m_sandbox.emptyMacroFolder()); }
    void cleanup() { quillet::testing::endQuilletProcesses(this); }

    void boxNamesWhatCannotWorkWhileTheProgramRuns() {
        WestonSession weston;
        QVERIFY2(weston.waitUntilReady(), qPrintable(weston.log()));
        // The list window stays hidden (a tray takes the program's place), so the box is the
        // program's only window; Ctrl+Alt+K leaves a marker.
        const QString marker = m_sandbox.filePath(QStringLiteral("hot key pressed"));
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"),
                                    "[Main]\nEntries=1\nFirstRun=0\n[Macro1]\nName=Mark\nType=1\n"
                                    "HotKey=49227\nFileName=touch~~\"" +
                                        marker.toUtf8() + "\"~~\n"));
        QProcess* process = startInWestonSession(weston, {});
        QVERIFY(process->waitForStarted());

        QByteArray box;
        QTRY_VERIFY_WITH_TIMEOUT(!(box = activeBox(process->processId())).isEmpty(), 10000);
        // The program works behind the box: its hot keys are bound.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        const QString said = QString::fromLocal8Bit(process->readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("quillet: this Wayland compositor does not offer")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Quillet runs as on an X11 desktop instead")),
                 qPrintable(said));

        // Once answered (it has the focus), the box is gone and the program goes on.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(process->processId()).contains(box), 10000);
        QCOMPARE(process->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(X11StartupNoticeTest)
#include "tst_x11_startup_notice.moc"
