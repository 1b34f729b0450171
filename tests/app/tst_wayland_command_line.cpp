#include "support/KeystrokeMacro.h"
#include "support/QuilletProcess.h"
#include "support/TypingMacro.h"
#include "support/WaylandTestDesk.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace quillet;
using testing::endQuilletProcesses;
using testing::QuilletSandbox;

// The real program in a sway session, started as a desktop shortcut starts it:
// "/OPEN:name" and "/CLOSE".
class WaylandCommandLineTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;

    // Runs the macro in a process of its own, which ends after it with status 0.
    void runToItsEnd(const QString& name) {
        const QString failed = testing::runToItsEnd(m_sandbox, name, this);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Runs the macro to its end with a foot witness focused, which receives expected.
    void runIntoAWitness(const QString& name, const QByteArray& expected) {
        testing::FootWitness witness(QStringLiteral("Command line witness"),
                                     m_sandbox.filePath(name + QStringLiteral(".txt")));
        QVERIFY(witness.waitUntilFocused());
        runToItsEnd(name);
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), expected, 10000);
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            QSKIP("no Wayland session: run under scripts/with-wayland");
        testing::letTheProgramFindItsDesktop();
    }
    void init() { QVERIFY(m_sandbox.emptyMacroFolder()); }
    void cleanup() { endQuilletProcesses(this); }

    // Every character arrives, the last ones too: the process ends only after them.
    void typesIntoTheFocusedWindowAndEnds() {
        const QByteArray text =
            "Command line on sway: \xc3\xa9\xc3\x9f\xe2\x82\xac \xe4\xb8\xad 42!";
        QVERIFY(testing::writeTypingMacro(m_sandbox, text, testing::MacroStart::CommandLine));
        runIntoAWitness(QStringLiteral("Typed"), text);
    }

    // A keystroke macro recorded on X11: the process ends once the playback has finished.
    void playsAKeystrokeMacroAndEnds() {
        QVERIFY(testing::writeKeystrokeMacro(m_sandbox, QStringLiteral("Keys")));
        runIntoAWitness(QStringLiteral("Keys"), testing::kKeystrokeMacroTyped);
    }

    void startsAProgramAndEnds() {
        const QString marker = m_sandbox.filePath(QStringLiteral("started on sway"));
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"),
                                    "[Main]\nEntries=1\nFirstRun=0\n"
                                    "[Macro1]\nName=Make Marker\nType=1\nFileName=touch~~\"" +
                                        marker.toUtf8() + "\"~~\n"));
        runToItsEnd(QStringLiteral("Make Marker"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    }
};

QTEST_GUILESS_MAIN(WaylandCommandLineTest)
#include "tst_wayland_command_line.moc"
