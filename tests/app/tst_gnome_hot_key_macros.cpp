#include "platform/wayland/GnomeRemoteDesktop.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "support/GnomeTestDesk.h"
#include "support/QuilletProcess.h"
#include "support/TypingMacro.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using platform::wayland::GnomeRemoteDesktop;
using platform::wayland::GnomeShellExtension;
using testing::endQuilletProcesses;
using testing::QuilletSandbox;

// The real program in a GNOME session: a macro's shortcut, pressed on a keyboard of the
// session (mutter's remote-desktop input, as the user's keyboard), runs it.
class GnomeHotKeyMacrosTest : public QObject {
    Q_OBJECT

    QuilletSandbox m_sandbox;

private slots:
    void initTestCase() {
        if (!GnomeRemoteDesktop::reachable())
            QSKIP("no GNOME session: run under scripts/with-gnome");
        testing::letTheProgramFindItsDesktop();
    }
    void init() { QVERIFY(m_sandbox.emptyMacroFolder()); }
    void cleanup() { endQuilletProcesses(this); }

    // Typed into the terminal byte for byte; the shortcut is the program's only while it
    // runs, also when it ends by SIGTERM.
    void shortcutRunsTheMacroIntoTheTerminal() {
        QProcess* quillet = startWithMacro();
        QVERIFY(quillet);
        testing::WestonWitness witness(QStringLiteral("Hot key witness"),
                                       m_sandbox.filePath(QStringLiteral("typed.txt")));
        QVERIFY(testing::waitUntilFocused(witness));
        QString error;
        auto user = GnomeRemoteDesktop::open(&error);
        QVERIFY2(user, qPrintable(error));
        testing::pressCtrlAltK(*user);
        user->sync();
        QTRY_VERIFY2_WITH_TIMEOUT(witness.received() == kText,
                                  qPrintable(QStringLiteral("received \"%1\", focused \"%2\"")
                                                 .arg(QString::fromUtf8(witness.received()),
                                                      testing::gnomeFocusedTitle())),
                                  10000);

        quillet->terminate();
        QVERIFY(quillet->waitForFinished(10000));
        // The shell has the combination back: this process can take it now.
        GnomeShellExtension extension(QDBusConnection::sessionBus());
        std::uint32_t action = 0;
        const auto taken = [&] {
            if (action == 0)
                action = extension.grab(QStringLiteral("<Control><Alt>k"));
            return action != 0;
        };
        QTRY_VERIFY(taken());
        extension.ungrab(action);
    }

    // mutter applies the modifiers the user holds to the keys of every keyboard: the macro
    // waits until the user has let go of Ctrl and Alt, or it would type Ctrl+Alt keys.
    void macroWaitsUntilTheUserLetsGoOfTheModifiers() {
        QVERIFY(startWithMacro());
        testing::WestonWitness witness(QStringLiteral("Held witness"),
                                       m_sandbox.filePath(QStringLiteral("held.txt")));
        QVERIFY(testing::waitUntilFocused(witness));
        GnomeShellExtension extension(QDBusConnection::sessionBus());
        QSignalSpy activated(&extension, &GnomeShellExtension::acceleratorActivated);
        QString error;
        auto user = GnomeRemoteDesktop::open(&error);
        QVERIFY2(user, qPrintable(error));
        for (const unsigned key : {testing::kEvdevCtrl, testing::kEvdevAlt, testing::kEvdevK})
            user->keycode(key, true);
        user->keycode(testing::kEvdevK, false);
        user->sync();
        QVERIFY(activated.wait(10000));
        QTest::qWait(1000); // the program has the press; while Ctrl and Alt are down:
        QCOMPARE(witness.received(), QByteArray());
        for (const unsigned key : {testing::kEvdevAlt, testing::kEvdevCtrl})
            user->keycode(key, false);
        user->sync();
        QTRY_COMPARE_WITH_TIMEOUT(witness.received(), kText, 10000);
    }

private:
    const QByteArray kText = "Hot key on GNOME: éß€ 42!";

    // The program, with one macro typing kText on Ctrl+Alt+K, once its shortcuts are
    // bound; nullptr when it does not get that far.
    QProcess* startWithMacro() {
        if (!testing::writeTypingMacro(m_sandbox, kText, testing::MacroStart::CtrlAltK))
            return nullptr;
        // At the first run the list window shows, after the shortcuts are bound, and takes
        // the focus as a new window does (later than the witness, were it not waited for).
        return testing::startUntil(m_sandbox, this, [] {
            return testing::gnomeFocusedTitle() == QStringLiteral("Velmora Quillet");
        });
    }
};

QTEST_GUILESS_MAIN(GnomeHotKeyMacrosTest)
#include "tst_gnome_hot_key_macros.moc"
