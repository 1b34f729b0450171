#include "support/QuilletProcess.h"
#include "support/TypingMacro.h"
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
        testing::letTheProgramFindItsDesktop();
    }
    void init() { QVERIFY(m_sandbox.emptyMacroFolder()); }
    void cleanup() { endQuilletProcesses(this); }

    // Typed into foot byte for byte; the shortcut is sway's only while the program runs,
    // also when it ends by SIGTERM.
    void shortcutRunsTheMacroIntoFoot() {
        const QByteArray text = "Hot key on sway: éß€ 42!";
        QVERIFY(testing::writeTypingMacro(m_sandbox, text, testing::MacroStart::CtrlAltK));
        // At the first run the list window shows, after the shortcuts are bound.
        QProcess* quillet = testing::startUntil(
            m_sandbox, this, [] { return testing::isShown(QStringLiteral("Velmora Quillet")); });
        QVERIFY(quillet);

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
