#include "support/QuilletProcess.h"
#include "support/X11TestDesk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace quillet;

// Advanced macros run by the real program, typing into an xterm that writes what it
// receives to a file: what the user does meanwhile must not change what arrives.
class X11ScriptsTest : public QObject {
    Q_OBJECT

    testing::QuilletSandbox m_sandbox;
    Display* m_display = nullptr;

    // One advanced macro named Script.
    void writeScript(const QByteArray& script) {
        QVERIFY(m_sandbox.writeFile(QStringLiteral("Script.key"), script));
        QVERIFY(m_sandbox.writeFile(QStringLiteral("macros.ini"),
                                    "[Main]\nEntries=1\nFirstRun=0\n"
                                    "[Macro1]\nName=Script\nType=4\nFileName=Script.key\n"));
    }

    QProcess* runScript() {
        return m_sandbox.start({QStringLiteral("/OPEN:Script"), QStringLiteral("/CLOSE")}, this);
    }

private slots:
    void initTestCase() {
        QVERIFY2(qgetenv("DISPLAY").size() > 0, "needs a display: run under scripts/with-display");
        // The witness writes what it receives as UTF-8.
        qputenv("LC_ALL", "C.UTF-8");
        m_display = XOpenDisplay(nullptr);
        QVERIFY(m_display);
        // Windows of the program go while the test looks at them.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    void cleanupTestCase() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    void init() { QVERIFY(m_sandbox.emptyMacroFolder()); }
    void cleanup() { testing::endQuilletProcesses(this); }

    // The Enter that closes the prompt is still down when the script goes on; the
    // script's own Enter would be lost if it came before the user let go.
    void scriptGoesOnOnceTheUserLetsGoOfThePromptsKey() {
        testing::XtermWitness witness(QStringLiteral("prompt witness"),
                                      m_sandbox.filePath(QStringLiteral("prompt.txt")));
        QVERIFY(witness.ready());
        writeScript("x<<INPUT:v>><<WRITEVALUE>>y<<ENTER>>z");
        witness.focus();
        QProcess* process = runScript();
        QVERIFY(process->waitForStarted());
        const QByteArray prompt =
            testing::xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                              QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("^Quillet Input Box$")})
                .output.split('\n')
                .value(0);
        QVERIFY(!prompt.isEmpty());
        testing::focus(prompt);
        testing::xdotool({QStringLiteral("type"), QStringLiteral("abc")});
        // Held keys repeat: the witness would get the repeats once the prompt is gone.
        const auto repeat = [this](int mode) {
            XKeyboardControl control{};
            control.key = XKeysymToKeycode(m_display, XK_Return);
            control.auto_repeat_mode = mode;
            XChangeKeyboardControl(m_display, KBKey | KBAutoRepeatMode, &control);
            XSync(m_display, False);
        };
        repeat(AutoRepeatModeOff);
        testing::xdotool({QStringLiteral("keydown"), QStringLiteral("Return")});
        const auto promptShown = [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(m_display, prompt.toULong(nullptr, 0), &attributes) &&
                   attributes.map_state == IsViewable;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!promptShown(), 10000);
        // The user holds Enter a little longer, as people do.
        QTest::qWait(250);
        const QByteArray whileHeld = witness.received();
        testing::xdotool({QStringLiteral("keyup"), QStringLiteral("Return")});
        repeat(AutoRepeatModeDefault);
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), QByteArray("xabcy\rz"), 10000);
        QCOMPARE(whileHeld, QByteArray("x"));
        QVERIFY(process->waitForFinished(10000));
    }

    // The process ends right after typing characters the layout lacks while the xterm
    // stands still: it reads them after the process has gone, with the map the process
    // left, so the keys keep their characters until then and are given back after.
    void stoppedTargetReadsTheTextAfterTheProcessEnded() {
        testing::XtermWitness witness(QStringLiteral("stopped witness"),
                                      m_sandbox.filePath(QStringLiteral("stopped.txt")));
        QVERIFY(witness.ready());
        const QString text = QStringLiteral("café crème brûlée 中文");
        writeScript(text.toUtf8());
        witness.focus();
        const auto mapBefore = testing::keyboardMap(m_display);
        witness.stop();
        QProcess* process = runScript();
        QVERIFY(process->waitForStarted());
        QTest::qWait(2000); // the xterm stands still this long
        witness.resume();
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), text.toUtf8(), 10000);
        QVERIFY(process->waitForFinished(15000));
        QCOMPARE(process->exitCode(), 0);
        QVERIFY(testing::keyboardMap(m_display) == mapBefore);
    }
};

QTEST_GUILESS_MAIN(X11ScriptsTest)
#include "tst_x11_scripts.moc"
