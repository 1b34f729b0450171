/*
 * Runs the KDE window system against a live KWin session, using Weston terminals as the windows.
 * It checks listing with titles and application id, identity through a title change and a close,
 * windows of the same title, focus and stacking, title triggers, and scripts that focus a window
 * or wait for one. initTestCase skips without Wayland, sets a C.UTF-8 locale for both the
 * environment and this process, checks that the desktop is reachable and opens it. All tests share
 * the KdeWindowSystem pointer taken from it. Terminals are mostly locals that close when their
 * test returns, and each one is waited for in the list before the test acts on it.
 */
#include "platform/wayland/KdeDesktop.h"
#include "runtime/ScriptFixture.h"
#include "runtime/TriggerRuns.h"
#include "runtime/WindowWaitScenario.h"
#include "support/WestonTerminal.h"
#include "support/WindowLists.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

using namespace quillet;
using platform::KdeDesktop;
using platform::KdeWindowSystem;
using platform::WindowId;
using testing::listed;
using testing::placeOf;
using testing::waitUntilListed;
using testing::WestonTerminal;

class KdeWindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsWindowsWithTheirTitles_data();
    void listsWindowsWithTheirTitles();
    void seesTitleChangesAndClosedWindows();
    void windowsOfTheSameTitleKeepIt();
    void followsAndGivesTheFocus();
    void triggersFireOncePerWindow();
    void scriptFocusesAWindowAndTypesIntoIt();
    void scriptWaitEndsWhenTheWindowAppears();

private:
    std::unique_ptr<KdeDesktop> m_desktop;
    // Borrowed from m_desktop and only valid until cleanupTestCase resets it.
    KdeWindowSystem* m_windows = nullptr;
};

void KdeWindowSystemTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-kwin");
    // qputenv sets the environment that processes started from here inherit; setlocale sets this
    // process's C library locale.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    QString why;
    // reachable runs first, so a session that cannot be reached fails with its own reason before
    // open is tried.
    QVERIFY2(KdeDesktop::reachable(&why), qPrintable(why));
    m_desktop = KdeDesktop::open(&why);
    QVERIFY2(m_desktop, qPrintable(why));
    m_windows = &m_desktop->windows();
}

void KdeWindowSystemTest::cleanupTestCase() {
    m_desktop.reset();
}

void KdeWindowSystemTest::listsWindowsWithTheirTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("ASCII") << QStringLiteral("Plain Title");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße ✓ 中文");
}

void KdeWindowSystemTest::listsWindowsWithTheirTitles() {
    QFETCH(QString, title);
    // WindowId 0 stands for no window: the title must be absent before the terminal opens, so the
    // later lookup finds this row's terminal.
    QCOMPARE(m_windows->findWindowByTitle(title), WindowId(0));
    WestonTerminal terminal(title);
    QVERIFY(waitUntilListed(*m_windows, title));
    const WindowId id = m_windows->findWindowByTitle(title);
    QVERIFY(listed(*m_windows, id)->visible);
    QVERIFY(m_windows->isWindowVisible(id));
    QCOMPARE(m_windows->applicationId(id),
             QStringLiteral("org.freedesktop.weston.wayland-terminal"));
    // No listed window may have an empty title.
    for (const auto& window : m_windows->topLevelWindows())
        QVERIFY(!window.title.isEmpty());
}

// A window keeps its identity through title changes; a closed one is gone for good, and
// one opened again is another window.
void KdeWindowSystemTest::seesTitleChangesAndClosedWindows() {
    auto terminal = std::make_unique<WestonTerminal>(QStringLiteral("Before Change"));
    QVERIFY(waitUntilListed(*m_windows, QStringLiteral("Before Change")));
    const WindowId id = m_windows->findWindowByTitle(QStringLiteral("Before Change"));
    // retitle is retried until it returns true.
    QTRY_VERIFY(terminal->retitle(QStringLiteral("After Change")));
    // The changed title must lead to the same id the old title had.
    QTRY_COMPARE(m_windows->findWindowByTitle(QStringLiteral("After Change")), id);
    QCOMPARE(m_windows->findWindowByTitle(QStringLiteral("Before Change")), WindowId(0));

    terminal->close();
    // false waits until the title is no longer listed.
    QVERIFY(waitUntilListed(*m_windows, QStringLiteral("After Change"), false));
    QVERIFY(!m_windows->isWindowVisible(id));
    QVERIFY(!listed(*m_windows, id));

    WestonTerminal again(QStringLiteral("After Change"));
    QVERIFY(waitUntilListed(*m_windows, QStringLiteral("After Change")));
    const WindowId againId = m_windows->findWindowByTitle(QStringLiteral("After Change"));
    // A window opened again under the old title gets a new id, and the old id stays invisible.
    QVERIFY(againId != id);
    QVERIFY(!m_windows->isWindowVisible(id));
    QVERIFY(m_windows->isWindowVisible(againId));
}

// KWin marks the titles of windows whose titles are the same ("Twin <2>"); the windows'
// own titles are the ones listed.
void KdeWindowSystemTest::windowsOfTheSameTitleKeepIt() {
    WestonTerminal first(QStringLiteral("Twin"));
    QVERIFY(waitUntilListed(*m_windows, QStringLiteral("Twin")));
    WestonTerminal second(QStringLiteral("Twin"));
    // Counts listed titles equal to "Twin"; if KWin's "<2>" mark were listed, the count would stay
    // at 1.
    const auto twins = [this] {
        const QList<platform::TopLevelWindow> windows = m_windows->topLevelWindows();
        return std::count_if(windows.begin(), windows.end(),
                             [](const auto& window) { return window.title == u"Twin"; });
    };
    // Retried, because the second terminal is never waited for by itself.
    QTRY_COMPARE(twins(), 2);
}

void KdeWindowSystemTest::followsAndGivesTheFocus() {
    WestonTerminal first(QStringLiteral("First Window"));
    QVERIFY(waitUntilListed(*m_windows, QStringLiteral("First Window")));
    WestonTerminal second(QStringLiteral("Second Window"));
    QVERIFY(waitUntilListed(*m_windows, QStringLiteral("Second Window")));
    const WindowId firstId = m_windows->findWindowByTitle(QStringLiteral("First Window"));
    const WindowId secondId = m_windows->findWindowByTitle(QStringLiteral("Second Window"));

    m_windows->setForegroundWindow(secondId);
    QCOMPARE(m_windows->foregroundWindow(), secondId); // already on return
    // placeOf gives a window's position in the list; the focused window must come to an earlier
    // position than the other, which may take a while, hence the retry.
    QTRY_VERIFY(placeOf(*m_windows, secondId) < placeOf(*m_windows, firstId));

    m_windows->setForegroundWindow(firstId);
    QCOMPARE(m_windows->foregroundWindow(), firstId);
    QTRY_VERIFY(placeOf(*m_windows, firstId) < placeOf(*m_windows, secondId));

    // Neither 0 nor an id with no window behind it may take the focus away from first.
    m_windows->setForegroundWindow(0); // nothing happens
    m_windows->setForegroundWindow(secondId + 1000);
    QCOMPARE(m_windows->foregroundWindow(), firstId);
}

// Windows that appear, change their title to the trigger's, close and appear again: the
// macro runs once for each window.
void KdeWindowSystemTest::triggersFireOncePerWindow() {
    // TriggerRuns records the window id of each macro run in runs.
    testing::TriggerRuns triggers(*m_windows);
    QList<WindowId>& runs = triggers.runs;

    auto first = std::make_unique<WestonTerminal>(QStringLiteral("Trigger Me"));
    // Up to 10 seconds for the first terminal to set off the trigger.
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 1, 10000);
    // KWin may open a window below the active one (it keeps new windows from taking the
    // focus): the user brings it up, as the newer window must be the first of that title
    // in the list.
    const auto bringUp = [this](const QString& title) {
        QVERIFY(waitUntilListed(*m_windows, title));
        m_windows->setForegroundWindow(m_windows->findWindowByTitle(title));
    };
    WestonTerminal renamed(QStringLiteral("Some Title"));
    bringUp(QStringLiteral("Some Title"));
    // Taking the trigger's title by a rename must count as a second window.
    QTRY_VERIFY(renamed.retitle(QStringLiteral("Trigger Me")));
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 2, 10000);
    // The first window closes before a third opens with the same title.
    first.reset();
    WestonTerminal again(QStringLiteral("Trigger Me"));
    // The newest window of that title: identities only grow.
    const auto newest = [this] {
        WindowId id = 0;
        for (const auto& window : m_windows->topLevelWindows())
            if (window.title == QStringLiteral("Trigger Me"))
                id = std::max(id, window.id);
        return id;
    };
    // Wait until a "Trigger Me" window exists whose id is larger than the last run's, that is, the
    // third one.
    QTRY_VERIFY_WITH_TIMEOUT(newest() > runs.last(), 10000);
    // Brought up for the same reason as with bringUp.
    m_windows->setForegroundWindow(newest());
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 3, 10000);
    QTest::qWait(1000); // ticks go on; none runs the macro again
    QCOMPARE(runs.size(), 3);
    // Three distinct ids: each window ran the macro once.
    QCOMPARE(QSet<WindowId>(runs.begin(), runs.end()).size(), 3);
    // No error dialog was raised during the runs.
    QVERIFY(triggers.dialogs.errors.isEmpty());
}

// <<FOCUS: makes the window active and the keys that follow go to it, typed by KWin.
void KdeWindowSystemTest::scriptFocusesAWindowAndTypesIntoIt() {
    QTemporaryDir dir;
    testing::WestonWitness target(QStringLiteral("Focus Target"),
                                  dir.filePath(QStringLiteral("target")));
    QVERIFY(target.waitUntilFocused(*m_windows));
    testing::WestonWitness other(QStringLiteral("Other Window"),
                                 dir.filePath(QStringLiteral("other")));
    QVERIFY(other.waitUntilFocused(*m_windows));

    // Real time, with keys typed by the desktop's keyboard and windows found through m_windows.
    testing::ScriptFixture fixture(testing::ScriptFixture::Time::Real, &m_desktop->keyboard(),
                                   m_windows);
    // An empty string means the script ran without error.
    QCOMPARE(fixture.runScript("<<FOCUS:Focus Target>>typed é"), QString());
    QCOMPARE(m_windows->foregroundWindow(),
             m_windows->findWindowByTitle(QStringLiteral("Focus Target")));
    QTRY_COMPARE(target.received(), QStringLiteral("typed é").toUtf8());
    // The exact title only.
    QCOMPARE(fixture.runScript("<<FOCUS:other window>>more"), QString());
    QTRY_COMPARE(target.received(), QStringLiteral("typed émore").toUtf8());
    // The other witness has received nothing at all.
    QCOMPARE(other.received(), QByteArray());
}

void KdeWindowSystemTest::scriptWaitEndsWhenTheWindowAppears() {
    // The shared waiting scenario, run with Weston terminals as the windows.
    testing::waitEndsWhenTheWindowAppears<WestonTerminal>(*m_windows);
}

QTEST_MAIN(KdeWindowSystemTest)
#include "tst_kde_window_system.moc"
