/*
 * Checks a Wayland window system against a live compositor session. One connection and window
 * system are opened in initTestCase and shared by every slot. Tests open Foot windows with a title
 * and optionally a shell command, then poll findWindowByTitle with the QTRY macros until the
 * window system catches up. Shared scenarios are run as templates over SwayDesk, which supplies
 * the window type and the focus helpers. The trigger-watch test takes a flock from a shell and
 * uses an OtherProcess with its own connection to show that only one holder succeeds at a time.
 */
#include "platform/WindowSystemScenarios.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "runtime/TriggerRuns.h"
#include "runtime/WindowWaitScenario.h"
#include "support/WaylandTestDesk.h"
#include "support/WindowLists.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace quillet;
using platform::WaylandConnection;
using platform::WaylandWindowSystem;
using platform::WindowId;
using testing::Foot;
using testing::listed;

namespace {

// A window system of a connection of its own, as another process of the program has.
struct OtherProcess {
    // Without an error out-parameter there is no message to report, so a failed open ends the
    // whole run through qFatal instead of failing one test.
    OtherProcess() : connection(WaylandConnection::open(nullptr)) {
        if (!connection)
            qFatal("no second connection to the compositor");
        windows = std::make_unique<WaylandWindowSystem>(*connection);
    }
    // Declared before windows so it is destroyed after it: windows is built on *connection and
    // must not outlive it.
    std::unique_ptr<WaylandConnection> connection;
    std::unique_ptr<WaylandWindowSystem> windows;
};

// Template argument for the shared scenarios: the window type to open and how to give or read the
// focus.
struct SwayDesk {
    using Window = Foot;
    static void focus(const QString& title) { testing::focus(title); }
    static QString focusedTitle() { return testing::focusedTitle(); }
};

} // namespace

class WaylandWindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reachableNamesWhatIsWrong();
    void listsAWindowOnceItsTitleIsKnown_data();
    void listsAWindowOnceItsTitleIsKnown();
    void seesTitleChanges();
    void aWindowOpenedAgainIsAnotherWindow();
    void followsAndGivesTheFocus();
    void oneProcessOfTheSessionHoldsTheTriggerWatch();
    void triggersFireOncePerWindow();
    void scriptFocusesAWindow();
    void scriptWaitEndsWhenTheWindowAppears();

private:
    std::unique_ptr<WaylandConnection> m_connection;
    std::unique_ptr<WaylandWindowSystem> m_windows;
};

void WaylandWindowSystemTest::initTestCase() {
    // QSKIP in initTestCase skips every test of the class, so the slots below can assume m_windows
    // is set.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-wayland");
    QString error;
    m_connection = WaylandConnection::open(&error);
    QVERIFY2(m_connection, qPrintable(error));
    // m_windows is built on *m_connection; the member order keeps the connection alive longer.
    m_windows = std::make_unique<WaylandWindowSystem>(*m_connection);
}

void WaylandWindowSystemTest::reachableNamesWhatIsWrong() {
    QString why;
    QVERIFY2(WaylandConnection::reachable(&why), qPrintable(why));
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    qputenv("WAYLAND_DISPLAY", "no-such-display");
    const bool reached = WaylandConnection::reachable(&why);
    // Restored before the QVERIFY so that a failure cannot leave the bogus display set for the
    // later tests.
    qputenv("WAYLAND_DISPLAY", display);
    QVERIFY(!reached);
    QVERIFY2(why.contains(QStringLiteral("\"no-such-display\" cannot be reached")),
             qPrintable(why));
}

void WaylandWindowSystemTest::listsAWindowOnceItsTitleIsKnown_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("ASCII") << QStringLiteral("Plain Title");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße ✓ 中文");
}

// A window's title comes after the window itself; no window is listed with an empty title
// on the way.
void WaylandWindowSystemTest::listsAWindowOnceItsTitleIsKnown() {
    QFETCH(QString, title);
    // No window of this title may exist beforehand, or the poll below could find a leftover from
    // an earlier row.
    QCOMPARE(m_windows->findWindowByTitle(title), WindowId(0));
    Foot foot(title);
    QVERIFY(foot.waitUntilShown());
    // Polled because the title arrives after the window; QTRY gives up after its default timeout.
    QTRY_VERIFY(m_windows->findWindowByTitle(title) != 0);
    const WindowId id = m_windows->findWindowByTitle(title);
    QVERIFY(listed(*m_windows, id)->visible);
    QVERIFY(m_windows->isWindowVisible(id));
    for (const auto& window : m_windows->topLevelWindows())
        QVERIFY(!window.title.isEmpty());
}

void WaylandWindowSystemTest::seesTitleChanges() {
    // The command waits a second, writes the escape sequence that sets the terminal title, and
    // then keeps the window open.
    Foot foot(QStringLiteral("Before Change"),
              QStringLiteral("sleep 1; printf '\\033]2;After Change\\007'; sleep 600"));
    QTRY_VERIFY_WITH_TIMEOUT(m_windows->findWindowByTitle(QStringLiteral("Before Change")) != 0,
                             10000);
    const WindowId id = m_windows->findWindowByTitle(QStringLiteral("Before Change"));
    // The same id under the new title shows that the rename keeps the window's identity.
    QTRY_COMPARE_WITH_TIMEOUT(m_windows->findWindowByTitle(QStringLiteral("After Change")), id,
                              10000);
    QCOMPARE(m_windows->findWindowByTitle(QStringLiteral("Before Change")), WindowId(0));
    QCOMPARE(testing::focusedTitle(), QStringLiteral("After Change"));
}

void WaylandWindowSystemTest::aWindowOpenedAgainIsAnotherWindow() {
    testing::windowOpenedAgainIsAnotherWindow<SwayDesk>(*m_windows);
}

void WaylandWindowSystemTest::followsAndGivesTheFocus() {
    testing::followsAndGivesTheFocus<SwayDesk>(*m_windows);
}

void WaylandWindowSystemTest::oneProcessOfTheSessionHoldsTheTriggerWatch() {
    // A process that holds the watch and is then killed outright.
    QProcess killed;
    // The shell opens the watch file (passed as $0) on descriptor 9, locks it, prints "held", and
    // execs sleep so that the same process keeps the descriptor and the lock.
    killed.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 9>\"$0\"; flock 9; echo held; exec sleep 600"),
                  WaylandWindowSystem::triggerWatchFile()});
    QVERIFY(killed.waitForReadyRead(10000));
    // Waiting for "held" ensures the lock is taken before either claim is tried.
    QCOMPARE(killed.readAllStandardOutput(), QByteArray("held\n"));
    OtherProcess other;
    QVERIFY(!m_windows->claimTriggerWatch());
    QVERIFY(!other.windows->claimTriggerWatch());
    // Killing the shell closes its descriptor, which drops the flock.
    killed.kill();
    killed.waitForFinished();

    QVERIFY(other.windows->claimTriggerWatch());
    QVERIFY(other.windows->claimTriggerWatch()); // held, not taken twice
    QVERIFY(!m_windows->claimTriggerWatch());
    // Destroying the window system gives up its claim, which frees the watch for m_windows.
    other.windows.reset(); // its process ends
    QVERIFY(m_windows->claimTriggerWatch());
}

// Windows that appear, change their title to the trigger's, close and appear again: the
// macro runs once for each window.
void WaylandWindowSystemTest::triggersFireOncePerWindow() {
    testing::TriggerRuns triggers(*m_windows);
    QList<WindowId>& runs = triggers.runs;

    auto first = std::make_unique<Foot>(QStringLiteral("Trigger Me"));
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 1, 10000);
    Foot renamed(QStringLiteral("Some Title"),
                 QStringLiteral("sleep 1; printf '\\033]2;Trigger Me\\007'; sleep 600"));
    // Only the first window of that title in the list is looked at: the newer one, once
    // it has the focus.
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 2, 10000);
    first.reset();
    Foot again(QStringLiteral("Trigger Me"));
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 3, 10000);
    // A second of further ticks; a repeated run for an already seen window would raise the count
    // past 3.
    QTest::qWait(1000); // ticks go on; none runs the macro again
    QCOMPARE(runs.size(), 3);
    // Three distinct ids: each run belonged to a different window.
    QCOMPARE(QSet<WindowId>(runs.begin(), runs.end()).size(), 3);
    QVERIFY(triggers.dialogs.errors.isEmpty());
}

void WaylandWindowSystemTest::scriptFocusesAWindow() {
    testing::scriptFocusesAWindow<SwayDesk>(*m_windows);
}

void WaylandWindowSystemTest::scriptWaitEndsWhenTheWindowAppears() {
    testing::waitEndsWhenTheWindowAppears<Foot>(*m_windows);
}

QTEST_MAIN(WaylandWindowSystemTest)
#include "tst_wayland_window_system.moc"
