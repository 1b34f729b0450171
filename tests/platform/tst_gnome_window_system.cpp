/*
 * Drives GnomeWindowSystem over a GnomeShellExtension on the session bus, against weston-terminal
 * windows the test starts itself. initTestCase skips without a reachable GNOME remote desktop,
 * then builds the extension and the window system that every later slot shares. Most slots open a
 * terminal, poll findWindowByTitle until the window is listed, then check titles, title changes,
 * focus, window triggers and script waits; several hand the work to shared scenario templates
 * through the GnomeDesk adapter. Qt runs the slots in declaration order, and the last one disables
 * the extension and relies on its accepted offer to turn it back on.
 */
#include "catalogue/MacroCatalogue.h"
#include "platform/WindowSystemScenarios.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/wayland/GnomeDesktop.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "platform/wayland/GnomeWindowSystem.h"
#include "runtime/WindowTriggerPoll.h"
#include "runtime/WindowWaitScenario.h"
#include "support/GnomeTestDesk.h"
#include "support/WindowLists.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillet;
using platform::GnomeWindowSystem;
using platform::WindowId;
using platform::wayland::GnomeShellExtension;
using testing::listed;
using WestonTerminal = testing::GnomeTerminal;

namespace {

// Adapter the shared scenario templates take: the window type they open and static focus helpers
// that act through the GNOME test support functions.
struct GnomeDesk {
    using Window = WestonTerminal;
    static void focus(const QString& title) { testing::gnomeFocus(title); }
    static QString focusedTitle() { return testing::gnomeFocusedTitle(); }
};

} // namespace

// The windows of a GNOME session through Quillet's GNOME Shell extension, with
// weston-terminal windows as other programs' windows.
class GnomeWindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reachableOnlyWithMutter();
    void listsWindowsWithTheirTitles_data();
    void listsWindowsWithTheirTitles();
    void seesTitleChanges();
    void aWindowOpenedAgainIsAnotherWindow();
    void followsAndGivesTheFocus();
    void triggersFireOncePerWindow();
    void scriptFocusesAWindow();
    void scriptWaitEndsWhenTheWindowAppears();
    void missingExtensionIsOfferedAndEnabled();

private:
    std::unique_ptr<GnomeShellExtension> m_extension;
    // Built from *m_extension in initTestCase; declared after it, so it is destroyed first.
    std::unique_ptr<GnomeWindowSystem> m_windows;
};

// The extension must answer before the window system is built, because every later slot finds
// windows through it.
void GnomeWindowSystemTest::initTestCase() {
    if (!platform::wayland::GnomeRemoteDesktop::reachable())
        QSKIP("no GNOME session: run under scripts/with-gnome");
    m_extension = std::make_unique<GnomeShellExtension>(QDBusConnection::sessionBus());
    QVERIFY(m_extension->available());
    m_windows = std::make_unique<GnomeWindowSystem>(*m_extension);
}

void GnomeWindowSystemTest::reachableOnlyWithMutter() {
    QString why;
    QVERIFY2(platform::GnomeDesktop::reachable(&why), qPrintable(why));
    // The variable is put back before any check, so a failing QVERIFY, which returns at once,
    // cannot leave later slots without WAYLAND_DISPLAY.
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    const bool reached = platform::GnomeDesktop::reachable(&why);
    qputenv("WAYLAND_DISPLAY", display);
    QVERIFY(!reached);
    QVERIFY2(why.contains(QStringLiteral("WAYLAND_DISPLAY")), qPrintable(why));
}

// The non-ASCII row mixes umlauts, a check mark and CJK so the title has to pass through the
// extension intact.
void GnomeWindowSystemTest::listsWindowsWithTheirTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("ASCII") << QStringLiteral("Plain Title");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße ✓ 中文");
}

void GnomeWindowSystemTest::listsWindowsWithTheirTitles() {
    QFETCH(QString, title);
    // No such window may exist before the terminal starts, so the id found afterwards can only be
    // this terminal's.
    QCOMPARE(m_windows->findWindowByTitle(title), WindowId(0));
    WestonTerminal terminal(title);
    QVERIFY(terminal.waitUntilShown());
    // Being shown does not mean being listed yet, so the lookup is retried until it finds the
    // window.
    QTRY_VERIFY(m_windows->findWindowByTitle(title) != 0);
    const WindowId id = m_windows->findWindowByTitle(title);
    QVERIFY(listed(*m_windows, id)->visible);
    QVERIFY(m_windows->isWindowVisible(id));
}

void GnomeWindowSystemTest::seesTitleChanges() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("title"));
    QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {fifo}) == 0);
    // The shell blocks reading the fifo, then prints an OSC 2 escape that sets the window title to
    // the line read, then sleeps so the window stays open.
    WestonTerminal terminal(QStringLiteral("Before Change"),
                            QStringLiteral("read -r title < '%1'; printf '\\033]2;%s\\007' "
                                           "\"$title\"; exec sleep 600")
                                .arg(fifo));
    QVERIFY(terminal.waitUntilShown());
    QTRY_VERIFY(m_windows->findWindowByTitle(QStringLiteral("Before Change")) != 0);
    const WindowId id = m_windows->findWindowByTitle(QStringLiteral("Before Change"));
    // Opening the fifo for writing and sending one line unblocks the shell's read and sets the new
    // title.
    QFile pipe(fifo);
    QVERIFY(pipe.open(QIODevice::WriteOnly));
    pipe.write("After Change\n");
    pipe.close();
    // The same id under the new title shows that a title change keeps the window's identity.
    QTRY_COMPARE_WITH_TIMEOUT(m_windows->findWindowByTitle(QStringLiteral("After Change")), id,
                              10000);
    QCOMPARE(m_windows->findWindowByTitle(QStringLiteral("Before Change")), WindowId(0));
}

void GnomeWindowSystemTest::aWindowOpenedAgainIsAnotherWindow() {
    testing::windowOpenedAgainIsAnotherWindow<GnomeDesk>(*m_windows);
}

void GnomeWindowSystemTest::followsAndGivesTheFocus() {
    testing::followsAndGivesTheFocus<GnomeDesk>(*m_windows);
}

// Windows that appear, change their title to the trigger's, close and appear again: the
// macro runs once for each window.
void GnomeWindowSystemTest::triggersFireOncePerWindow() {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("macros.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A catalogue with one macro triggered by "trigger me", lower case, while the windows are
    // titled "Trigger Me"; the runs below are still expected.
    file.write("[Main]\nEntries=1\n[Macro1]\nName=m1\nTrigger=trigger me\n");
    file.close();
    catalogue::MacroCatalogue catalogue(dir.path() + u'/');
    platform::FakeDialogs dialogs;
    QList<WindowId> runs;
    // The callback must only ever get macro 1; the text after the last comma of its FoundHandle
    // record is read as the window id that fired it.
    runtime::WindowTriggerPoll poll(catalogue, *m_windows, dialogs, [&](int n) {
        QCOMPARE(n, 1);
        runs.append(catalogue.readRecord(1, QStringLiteral("FoundHandle"), {})
                        .split(u',')
                        .last()
                        .toULongLong());
    });
    poll.start();

    // Held by unique_ptr so the first window can be closed halfway through, after the renamed one.
    auto first = std::make_unique<WestonTerminal>(QStringLiteral("Trigger Me"));
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 1, 10000);
    const QString fifo = dir.filePath(QStringLiteral("title"));
    QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {fifo}) == 0);
    WestonTerminal renamed(QStringLiteral("Some Title"),
                           QStringLiteral("read -r title < '%1'; printf '\\033]2;%s\\007' "
                                          "\"$title\"; exec sleep 600")
                               .arg(fifo));
    QVERIFY(renamed.waitUntilShown());
    QFile pipe(fifo);
    QVERIFY(pipe.open(QIODevice::WriteOnly));
    pipe.write("Trigger Me\n");
    pipe.close();
    // Only the first window of that title in the list is looked at: the newer one, on top.
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 2, 10000);
    // Closing the first window and opening one of the same title must fire a third time, for the
    // new window.
    first.reset();
    WestonTerminal again(QStringLiteral("Trigger Me"));
    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 3, 10000);
    QVERIFY(again.waitUntilShown());
    // Checked again after the window is shown, so a late extra run would fail; three distinct ids
    // mean one run per window.
    QCOMPARE(runs.size(), 3);
    QCOMPARE(QSet<WindowId>(runs.begin(), runs.end()).size(), 3);
    QVERIFY(dialogs.errors.isEmpty());
}

void GnomeWindowSystemTest::scriptFocusesAWindow() {
    testing::scriptFocusesAWindow<GnomeDesk>(*m_windows);
}

void GnomeWindowSystemTest::scriptWaitEndsWhenTheWindowAppears() {
    testing::waitEndsWhenTheWindowAppears<WestonTerminal>(*m_windows);
}

// While the extension does not run there are no windows, and the desktop asks once
// whether to enable it; Yes enables it.
void GnomeWindowSystemTest::missingExtensionIsOfferedAndEnabled() {
    // With the extension disabled, a window that is still open must not be found.
    WestonTerminal terminal(QStringLiteral("Still There"));
    QVERIFY(terminal.waitUntilShown());
    QCOMPARE(GnomeShellExtension::disable(), QString());
    QTRY_VERIFY(!m_extension->available());
    QCOMPARE(m_windows->findWindowByTitle(QStringLiteral("Still There")), WindowId(0));

    QString error;
    auto desktop = platform::GnomeDesktop::open(&error);
    QVERIFY2(desktop, qPrintable(error));
    // A refused offer is asked once, reports no error and leaves the extension disabled.
    platform::FakeDialogs refusing;
    refusing.answers = {false};
    desktop->platform(refusing);
    QCOMPARE(refusing.questions, QStringList{platform::GnomeDesktop::enableQuestion()});
    QVERIFY(refusing.errors.isEmpty());
    QVERIFY(!m_extension->available());

    platform::FakeDialogs accepting;
    accepting.answers = {true};
    // Accepting through offerExtension enables the extension and its windows are listed again.
    QVERIFY(desktop->offerExtension(accepting));
    QVERIFY(m_extension->available());
    QVERIFY(accepting.errors.isEmpty());
    QTRY_VERIFY(m_windows->findWindowByTitle(QStringLiteral("Still There")) != 0);
    desktop->platform(accepting); // asked once only
    QCOMPARE(accepting.questions.size(), 1);
}

QTEST_MAIN(GnomeWindowSystemTest)
#include "tst_gnome_window_system.moc"
