#include "platform/HotKeys.h"
#include "platform/wayland/KdeDesktop.h"
#include "support/CtrlAltK.h"
#include "support/KeystrokeMacro.h"
#include "support/QuilletProcess.h"
#include "support/TypingMacro.h"
#include "support/WestonTerminal.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillet;
using testing::endQuilletProcesses;
using testing::QuilletSandbox;

// The real program in a KWin session, started as a desktop shortcut starts it:
// "/OPEN:name" and "/CLOSE". scripts/with-kwin has written the desktop entry KWin trusts
// it by.
class KdeCommandLineTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;
    std::unique_ptr<platform::KdeDesktop> m_desktop; // the test's own view of the windows

    // Runs the macro in a process of its own with a witness active, which receives
    // expected; the process ends after the macro with status 0.
    void runIntoAWitness(const QString& name, const QByteArray& expected) {
        testing::WestonWitness witness(QStringLiteral("Command line witness"),
                                       m_sandbox.filePath(name + QStringLiteral(".txt")));
        QVERIFY(witness.waitUntilFocused(m_desktop->windows()));
        const QString failed = testing::runToItsEnd(m_sandbox, name, this);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), expected, 10000);
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            QSKIP("no Wayland session: run under scripts/with-kwin");
        testing::letTheProgramFindItsDesktop();
        QString error;
        m_desktop = platform::KdeDesktop::open(&error);
        QVERIFY2(m_desktop, qPrintable(error));
    }
    void init() { QVERIFY(m_sandbox.emptyMacroFolder()); }
    void cleanup() { endQuilletProcesses(this); }
    void cleanupTestCase() { m_desktop.reset(); }

    // Every character arrives, the last ones too: the process ends only after them.
    void typesIntoTheActiveWindowAndEnds() {
        const QByteArray text = "Command line on KWin: \xc3\xa9\xe2\x82\xac\xc3\x89 42!";
        QVERIFY(testing::writeTypingMacro(m_sandbox, text, testing::MacroStart::CommandLine));
        runIntoAWitness(QStringLiteral("Typed"), text);
    }

    // A keystroke macro recorded on X11 plays through KWin: the process ends once the
    // playback has finished, every key delivered.
    void playsAKeystrokeMacroAndEnds() {
        QVERIFY(testing::writeKeystrokeMacro(m_sandbox, QStringLiteral("Keys")));
        runIntoAWitness(QStringLiteral("Keys"), testing::kKeystrokeMacroTyped);
    }

    // A macro's shortcut pressed through KWin's input path runs it, typing into the active
    // window; the shortcut is KDE's only while the program runs, also when it ends by
    // SIGTERM.
    void shortcutRunsTheMacroIntoTheActiveWindow() {
        const QByteArray text = "Hot key on KWin: \xc3\xa9\xe2\x82\xac 42!";
        QVERIFY(testing::writeTypingMacro(m_sandbox, text, testing::MacroStart::CtrlAltK));
        // At the first run the list window shows, after the shortcuts are registered.
        QProcess* quillet = testing::startUntil(m_sandbox, this, [this] {
            return testing::waitUntilListed(m_desktop->windows(),
                                            QStringLiteral("Velmora Quillet"));
        });
        QVERIFY(quillet);

        testing::WestonWitness witness(QStringLiteral("Hot key witness"),
                                       m_sandbox.filePath(QStringLiteral("hot key.txt")));
        QVERIFY(witness.waitUntilFocused(m_desktop->windows()));
        testing::pressCtrlAltK(m_desktop->keyboard());
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), text, 10000);

        quillet->terminate();
        QVERIFY(quillet->waitForFinished(10000));
        platform::HotKeys& hotKeys = m_desktop->hotKeys();
        const int id = hotKeys.acquireId();
        QVERIFY(hotKeys.registerHotKey(id, platform::ModControl | platform::ModAlt, 'K'));
        hotKeys.releaseId(id);
    }

    // A quillet that no desktop entry names gets neither protocol: it says why, naming
    // itself and what the user can do, on standard error and in a box on the session, and
    // runs nothing behind the box, not even the macro its command line names.
    void namesWhatIsMissingWithoutItsDesktopEntry() {
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("quillet"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLET_BINARY), copy));
        QProcess quillet;
        quillet.start(copy, {QStringLiteral("/OPEN:Typed"), QStringLiteral("/CLOSE")});
        QVERIFY(quillet.waitForStarted());
        const bool shown =
            testing::waitUntilListed(m_desktop->windows(), QStringLiteral("Quillet"));
        const QString said = QString::fromLocal8Bit(quillet.readAllStandardError());
        QVERIFY2(shown, qPrintable(said));
        QCOMPARE(quillet.state(), QProcess::Running);
        QVERIFY2(said.contains(QStringLiteral(
                     "quillet: KWin does not offer org_kde_kwin_fake_input, "
                     "org_kde_plasma_window_management to Quillet: macros cannot type;")),
                 qPrintable(said));
        QVERIFY2(
            said.contains(QStringLiteral("log in again should KWin still refuse; this quillet (%1)")
                              .arg(copy)),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Quillet runs on KDE Plasma on Wayland or ")),
                 qPrintable(said));
        quillet.kill();
        QVERIFY(quillet.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(KdeCommandLineTest)
#include "tst_kde_command_line.moc"
