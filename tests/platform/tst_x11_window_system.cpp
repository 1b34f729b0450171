#include "X11TestDesk.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"
#include "runtime/ScriptFixture.h"
#include "runtime/WindowWaitScenario.h"
#include "support/WindowLists.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace quillet;
using desk::Xterm;
using platform::TopLevelWindow;
using platform::WindowId;
using platform::X11WindowSystem;
using testing::listed;
using testing::placeOf;

namespace {

// A window of a connection of its own, as another program's.
class OwnWindow {
public:
    explicit OwnWindow(const char* title) : m_display(XOpenDisplay(nullptr)) {
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 10, 10, 100, 50, 0, 0, 0);
        XStoreName(m_display, m_window, title);
        XFlush(m_display);
    }
    ~OwnWindow() {
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    void map() {
        XMapWindow(m_display, m_window);
        XFlush(m_display);
    }
    void withdraw() {
        XWithdrawWindow(m_display, m_window, DefaultScreen(m_display));
        XFlush(m_display);
    }
    Window xId() const { return m_window; }

private:
    Display* m_display;
    Window m_window;
};

// The listed window of an X id.
std::optional<TopLevelWindow> listedX(X11WindowSystem& windows, Window xId) {
    for (const auto& window : windows.topLevelWindows())
        if (X11WindowSystem::xWindowOf(window.id) == xId)
            return window;
    return std::nullopt;
}

} // namespace

class TestX11WindowSystem : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listsANewWindowWithItsTitle_data();
    void listsANewWindowWithItsTitle();
    void seesTitleChanges();
    void hiddenWindowsAreListedButNotVisible();
    void aWindowReusingAClosedWindowsXIdIsAnotherWindow();
    void oneProcessOfTheDisplayHoldsTheTriggerWatch();
    void searchesOfAnUnchangedDesktopAskTheServerNothing();
    void bringsAWindowToTheFront();
    void focusingAHiddenWindowDoesNotWait();
    void scriptFocusesAWindowAndTypesIntoIt();
    void scriptWaitEndsWhenTheWindowAppears();

private:
    Window activeWindow();

    std::unique_ptr<platform::X11Connection> m_connection;
    std::unique_ptr<X11WindowSystem> m_windows;
};

void TestX11WindowSystem::initTestCase() {
    // Non-ASCII titles: xterm sets them as compound text of the locale.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    QString error;
    m_connection = platform::X11Connection::open({}, &error);
    QVERIFY2(m_connection, qPrintable(error));
    m_windows = std::make_unique<X11WindowSystem>(*m_connection);
}

Window TestX11WindowSystem::activeWindow() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_connection->display(), m_connection->root(),
                       XInternAtom(m_connection->display(), "_NET_ACTIVE_WINDOW", False), 0, 1,
                       False, XA_WINDOW, &type, &format, &count, &after, &data);
    const Window active = data && count == 1 ? *reinterpret_cast<unsigned long*>(data) : 0;
    if (data)
        XFree(data);
    return active;
}

void TestX11WindowSystem::listsANewWindowWithItsTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("ASCII") << QStringLiteral("Plain Title");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße ✓ 中文");
}

void TestX11WindowSystem::listsANewWindowWithItsTitle() {
    QFETCH(QString, title);
    QCOMPARE(m_windows->findWindowByTitle(title), WindowId(0));
    Xterm xterm(title);
    QTRY_VERIFY_WITH_TIMEOUT(m_windows->findWindowByTitle(title) != 0, 10000);
    const WindowId id = m_windows->findWindowByTitle(title);
    // The handle is the program's own window, the one xdotool finds too.
    const QByteArray found = desk::xdotool(
        {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Plain Title$|^Gr")});
    QVERIFY2(found.split('\n').contains(QByteArray::number(X11WindowSystem::xWindowOf(id))),
             found.constData());
    QTRY_VERIFY(listed(*m_windows, id) && listed(*m_windows, id)->visible);
    QCOMPARE(listed(*m_windows, id)->title, title);
}

void TestX11WindowSystem::seesTitleChanges() {
    Xterm xterm(QStringLiteral("Before Change"),
                QStringLiteral("sleep 1; printf '\\033]2;After Change\\007'; sleep 600"));
    QTRY_VERIFY_WITH_TIMEOUT(m_windows->findWindowByTitle(QStringLiteral("Before Change")) != 0,
                             10000);
    const WindowId id = m_windows->findWindowByTitle(QStringLiteral("Before Change"));
    QTRY_COMPARE_WITH_TIMEOUT(m_windows->findWindowByTitle(QStringLiteral("After Change")), id,
                              10000);
    QCOMPARE(m_windows->findWindowByTitle(QStringLiteral("Before Change")), WindowId(0));
}

void TestX11WindowSystem::hiddenWindowsAreListedButNotVisible() {
    OwnWindow window("Hidden Window");
    QTRY_VERIFY(listedX(*m_windows, window.xId()).has_value());
    const WindowId id = listedX(*m_windows, window.xId())->id;
    QCOMPARE(listed(*m_windows, id)->title, QStringLiteral("Hidden Window"));
    QVERIFY(!listed(*m_windows, id)->visible);
    QVERIFY(!m_windows->isWindowVisible(id));

    window.map();
    QTRY_VERIFY(m_windows->isWindowVisible(id));
    QTRY_VERIFY(listed(*m_windows, id)->visible);

    window.withdraw();
    QTRY_VERIFY(!m_windows->isWindowVisible(id));
    QTRY_VERIFY(listed(*m_windows, id).has_value() && !listed(*m_windows, id)->visible);
}

void TestX11WindowSystem::aWindowReusingAClosedWindowsXIdIsAnotherWindow() {
    // A program that ends frees its X ids; the next program to connect is given them.
    auto first = std::make_unique<OwnWindow>("Reused Id");
    first->map();
    QTRY_VERIFY(m_windows->isWindowVisible(m_windows->findWindowByTitle("Reused Id")));
    const WindowId firstId = m_windows->findWindowByTitle("Reused Id");
    const Window xId = first->xId();
    first.reset();
    QTRY_COMPARE(m_windows->findWindowByTitle("Reused Id"), WindowId(0));

    OwnWindow second("Reused Id");
    if (second.xId() != xId)
        QSKIP("the server gave the new window another X id");
    second.map();
    QTRY_VERIFY(m_windows->findWindowByTitle("Reused Id") != 0);
    const WindowId secondId = m_windows->findWindowByTitle("Reused Id");
    QCOMPARE(X11WindowSystem::xWindowOf(secondId), xId);
    QVERIFY(secondId != firstId);
    QTRY_VERIFY(m_windows->isWindowVisible(secondId));
    QVERIFY(!m_windows->isWindowVisible(firstId)); // the closed window stays closed
}

void TestX11WindowSystem::oneProcessOfTheDisplayHoldsTheTriggerWatch() {
    const auto openWindows = [] {
        auto connection = platform::X11Connection::open();
        auto windows = std::make_unique<X11WindowSystem>(*connection);
        return std::pair(std::move(connection), std::move(windows));
    };
    auto holder = openWindows();
    auto other = openWindows();
    QVERIFY(holder.second->claimTriggerWatch());
    QVERIFY(holder.second->claimTriggerWatch()); // held, not taken twice
    QVERIFY(!other.second->claimTriggerWatch());
    QVERIFY(!m_windows->claimTriggerWatch());
    // The holder's process ends: its connection closes, and another takes the watch.
    holder.second.reset();
    holder.first.reset();
    QVERIFY(other.second->claimTriggerWatch());
    QVERIFY(!m_windows->claimTriggerWatch());
}

void TestX11WindowSystem::searchesOfAnUnchangedDesktopAskTheServerNothing() {
    Xterm xterm(QStringLiteral("Quiet Desktop"));
    QTRY_VERIFY_WITH_TIMEOUT(m_windows->findWindowByTitle(QStringLiteral("Quiet Desktop")) != 0,
                             10000);
    const WindowId id = m_windows->findWindowByTitle(QStringLiteral("Quiet Desktop"));
    QTest::qWait(300); // the window manager has done its work
    m_windows->topLevelWindows();

    const unsigned long before = XNextRequest(m_connection->display());
    for (int i = 0; i < 100; ++i) {
        QVERIFY(!m_windows->topLevelWindows().isEmpty());
        QCOMPARE(m_windows->findWindowByTitle(QStringLiteral("Quiet Desktop")), id);
        QVERIFY(m_windows->isWindowVisible(id));
    }
    QCOMPARE(XNextRequest(m_connection->display()), before);
}

void TestX11WindowSystem::bringsAWindowToTheFront() {
    Xterm first(QStringLiteral("First Window"));
    Xterm second(QStringLiteral("Second Window"));
    QTRY_VERIFY_WITH_TIMEOUT(m_windows->findWindowByTitle(QStringLiteral("First Window")) != 0 &&
                                 m_windows->findWindowByTitle(QStringLiteral("Second Window")) != 0,
                             10000);
    const WindowId firstId = m_windows->findWindowByTitle(QStringLiteral("First Window"));
    const WindowId secondId = m_windows->findWindowByTitle(QStringLiteral("Second Window"));
    desk::focus(QByteArray::number(X11WindowSystem::xWindowOf(secondId)));
    QTRY_COMPARE(activeWindow(), X11WindowSystem::xWindowOf(secondId));
    QCOMPARE(m_windows->foregroundWindow(), secondId);

    m_windows->setForegroundWindow(firstId);
    QCOMPARE(activeWindow(), X11WindowSystem::xWindowOf(firstId)); // already on return
    QCOMPARE(m_windows->foregroundWindow(), firstId);
    // Topmost windows come first.
    QTRY_VERIFY(placeOf(*m_windows, firstId) < placeOf(*m_windows, secondId));
}

// The window manager leaves a hidden window alone; the call returns without polling for
// an activation that never comes (each poll is a request to the server).
void TestX11WindowSystem::focusingAHiddenWindowDoesNotWait() {
    Xterm active(QStringLiteral("Stays Active"));
    OwnWindow hidden("Hidden Target");
    QTRY_VERIFY_WITH_TIMEOUT(m_windows->findWindowByTitle(QStringLiteral("Stays Active")) != 0,
                             10000);
    const WindowId activeId = m_windows->findWindowByTitle(QStringLiteral("Stays Active"));
    QTRY_VERIFY(listedX(*m_windows, hidden.xId()).has_value());
    QVERIFY(!m_windows->isWindowVisible(listedX(*m_windows, hidden.xId())->id));
    desk::focus(QByteArray::number(X11WindowSystem::xWindowOf(activeId)));
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), X11WindowSystem::xWindowOf(activeId), 10000);

    testing::ScriptFixture fixture(testing::ScriptFixture::Time::Real, nullptr, m_windows.get());
    const unsigned long before = XNextRequest(m_connection->display());
    QCOMPARE(fixture.runScript("<<FOCUS:Hidden Target>>"), QString());
    const unsigned long requests = XNextRequest(m_connection->display()) - before;
    QVERIFY2(requests < 20, qPrintable(QStringLiteral("%1 requests").arg(requests)));
    QCOMPARE(activeWindow(), X11WindowSystem::xWindowOf(activeId));
}

void TestX11WindowSystem::scriptFocusesAWindowAndTypesIntoIt() {
    QTemporaryDir dir;
    desk::XtermWitness target(QStringLiteral("Focus Target"), dir.filePath(QStringLiteral("t")));
    desk::XtermWitness other(QStringLiteral("Other Window"), dir.filePath(QStringLiteral("o")));
    QVERIFY(target.ready() && other.ready());
    other.focus();

    platform::X11Keyboard keyboard(*m_connection);
    testing::ScriptFixture fixture(testing::ScriptFixture::Time::Real, &keyboard, m_windows.get());
    QCOMPARE(fixture.runScript("<<FOCUS:Focus Target>>hello, 世界"), QString());
    const QByteArray expected = QStringLiteral("hello, 世界").toUtf8();
    QTRY_COMPARE(target.received(), expected);
    QCOMPARE(other.received(), QByteArray());
}

void TestX11WindowSystem::scriptWaitEndsWhenTheWindowAppears() {
    testing::waitEndsWhenTheWindowAppears<Xterm>(*m_windows);
}

QTEST_MAIN(TestX11WindowSystem)
#include "tst_x11_window_system.moc"
