#include "support/QuilletProcess.h"
#include "support/WaylandTestDesk.h"

#include <QProcess>
#include <QTest>

using namespace quillet;
using testing::endQuilletProcesses;
using testing::QuilletSandbox;

// The real program in a sway session: a macro's shortcut, pressed anywhere, runs it.
class SwayHotKeyMacrosTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("SWAYSOCK"))
            QSKIP("no sway session: run under scripts/with-wayland");
        // The program finds its desktop itself; the witness writes what it receives as UTF-8.
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
        qputenv("LC_ALL", "C.UTF-8");
    }
    void init() { QVERIFY(m_sandbox.emptyMacroFolder()); }
    void cleanup() { endQuilletProcesses(this); }

    // Typed into foot byte for byte; the shortcut is sway's only while the program runs,
    // also when it ends by SIGTERM.
    void shortcutRunsTheMacroIntoFoot() {
        const QByteArray text = "Hot key on sway: éß€ 42!";
        QVERIFY(m_sandbox.writeFile(QStringLiteral("Typed.key"), text));
        // Ctrl+Alt+K: 0x4000 | 0x8000 | 'K'.
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"),
                                    "[Main]\nEntries=1\nFirstRun=1\n"
                                    "[Macro1]\nName=Typed\nType=4\nFileName=Typed.key\n"
                                    "HotKey=49227\n"));
        QProcess* quillet = m_sandbox.start({}, this);
        QVERIFY(quillet->waitForStarted());
        // At the first run the list window shows, after the shortcuts are bound.
        QVERIFY(testing::waitUntilShown(QStringLiteral("Velmora Quillet")));

        testing::FootWitness witness(QStringLiteral("Hot key witness"),
                                     m_sandbox.filePath(QStringLiteral("typed.txt")));
        QVERIFY(witness.waitUntilFocused());
        QCOMPARE(QProcess::execute(QStringLiteral("wtype"),
                                   {"-M", "ctrl", "-M", "alt", "k", "-m", "alt", "-m", "ctrl"}),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), text, 10000);

        quillet->terminate();
        QVERIFY(quillet->waitForFinished(10000));
        QVERIFY(!testing::dropBinding(QStringLiteral("Ctrl+Mod1+k")));
    }
};

QTEST_GUILESS_MAIN(SwayHotKeyMacrosTest)
#include "tst_sway_hot_key_macros.moc"
