#include "platform/HotKeys.h"
#include "platform/wayland/KdeDesktop.h"
#include "support/KeystrokeMacro.h"
#include "support/QuilletProcess.h"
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
        QProcess* quillet =
            m_sandbox.start({QStringLiteral("/OPEN:") + name, QStringLiteral("/CLOSE")}, this);
        QVERIFY(quillet->waitForStarted());
        QVERIFY2(quillet->waitForFinished(20000), "the process did not end after its macro");
        QCOMPARE(quillet->exitStatus(), QProcess::NormalExit);
        QCOMPARE(quillet->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), expected, 10000);
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            QSKIP("no Wayland session: run under scripts/with-kwin");
        // The program finds its desktop itself; the witness writes what it receives as UTF-8.
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
        qputenv("LC_ALL", "C.UTF-8");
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
        QVERIFY(m_sandbox.writeFile(QStringLiteral("Typed.key"), text));
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"),
                                    "[Main]\nEntries=1\nFirstRun=0\n"
                                    "[Macro1]\nName=Typed\nType=4\nFileName=Typed.key\n"));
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
        QVERIFY(m_sandbox.writeFile(QStringLiteral("Typed.key"), text));
        // Ctrl+Alt+K: 0x4000 | 0x8000 | 'K'.
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"),
                                    "[Main]\nEntries=1\nFirstRun=1\n"
                                    "[Macro1]\nName=Typed\nType=4\nFileName=Typed.key\n"
                                    "HotKey=49227\n"));
        QProcess* quillet = m_sandbox.start({}, this);
        QVERIFY(quillet->waitForStarted());
        // At the first run the list window shows, after the shortcuts are registered.
        QVERIFY(testing::waitUntilListed(m_desktop->windows(), QStringLiteral("Velmora Quillet")));

        testing::WestonWitness witness(QStringLiteral("Hot key witness"),
                                       m_sandbox.filePath(QStringLiteral("hot key.txt")));
        QVERIFY(witness.waitUntilFocused(m_desktop->windows()));
        platform::Keyboard& keyboard = m_desktop->keyboard();
        for (const std::uint8_t key :
             {platform::vk::Control, platform::vk::Menu, std::uint8_t('K')})
            keyboard.sendKeyEvent(key, 0, 0);
        for (const std::uint8_t key :
             {std::uint8_t('K'), platform::vk::Menu, platform::vk::Control})
            keyboard.sendKeyEvent(key, 0, platform::KeyEventKeyUp);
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
