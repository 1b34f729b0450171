#pragma once

#include "platform/WindowSystem.h"
#include "runtime/ScriptFixture.h"
#include "support/WindowLists.h"

#include <QTest>

#include <memory>

// What every window system of a real desktop does with other programs' windows. Desk
// names the desktop's helpers: Desk::Window(title), a program's window, ended with the
// object, with waitUntilShown(); Desk::focus(title), as the user focuses a window; and
// Desk::focusedTitle(), the title of the window the desktop has focused.
namespace quillet::testing {

// A window closed and opened again with the same title is another window.
template <typename Desk> void windowOpenedAgainIsAnotherWindow(platform::WindowSystem& windows) {
    using platform::WindowId;
    const QString title = QStringLiteral("Opened Again");
    auto first = std::make_unique<typename Desk::Window>(title);
    QTRY_VERIFY_WITH_TIMEOUT(windows.findWindowByTitle(title) != 0, 10000);
    const WindowId firstId = windows.findWindowByTitle(title);
    first.reset();
    QTRY_COMPARE(windows.findWindowByTitle(title), WindowId(0));
    QVERIFY(!windows.isWindowVisible(firstId));
    QVERIFY(!listed(windows, firstId));

    typename Desk::Window second(title);
    QTRY_VERIFY_WITH_TIMEOUT(windows.findWindowByTitle(title) != 0, 10000);
    const WindowId secondId = windows.findWindowByTitle(title);
    QVERIFY(secondId != firstId);
    QVERIFY(!windows.isWindowVisible(firstId)); // the closed window stays closed
    QVERIFY(windows.isWindowVisible(secondId));
}

// The focus the user gives is seen, and the focus given is the desktop's, on return.
template <typename Desk> void followsAndGivesTheFocus(platform::WindowSystem& windows) {
    using platform::WindowId;
    typename Desk::Window first(QStringLiteral("First Window"));
    typename Desk::Window second(QStringLiteral("Second Window"));
    QVERIFY(first.waitUntilShown() && second.waitUntilShown());
    QTRY_VERIFY(windows.findWindowByTitle(QStringLiteral("First Window")) != 0 &&
                windows.findWindowByTitle(QStringLiteral("Second Window")) != 0);
    const WindowId firstId = windows.findWindowByTitle(QStringLiteral("First Window"));
    const WindowId secondId = windows.findWindowByTitle(QStringLiteral("Second Window"));

    // The order may follow the focus a moment later: GNOME Shell restacks after it focuses.
    Desk::focus(QStringLiteral("Second Window"));
    QTRY_COMPARE(windows.foregroundWindow(), secondId);
    QTRY_VERIFY(placeOf(windows, secondId) < placeOf(windows, firstId));

    windows.setForegroundWindow(firstId);
    QCOMPARE(windows.foregroundWindow(), firstId); // already on return
    QCOMPARE(Desk::focusedTitle(), QStringLiteral("First Window"));
    QTRY_VERIFY(placeOf(windows, firstId) < placeOf(windows, secondId));

    windows.setForegroundWindow(0); // nothing happens
    windows.setForegroundWindow(secondId + 1000);
    QCOMPARE(Desk::focusedTitle(), QStringLiteral("First Window"));
}

// A script's <<FOCUS: gives the window with exactly that title the focus, and its keys
// go there.
template <typename Desk> void scriptFocusesAWindow(platform::WindowSystem& windows) {
    typename Desk::Window target(QStringLiteral("Focus Target"));
    typename Desk::Window other(QStringLiteral("Other Window"));
    QVERIFY(target.waitUntilShown() && other.waitUntilShown());
    Desk::focus(QStringLiteral("Other Window"));
    QTRY_COMPARE(Desk::focusedTitle(), QStringLiteral("Other Window"));
    QTRY_VERIFY(windows.foregroundWindow() ==
                windows.findWindowByTitle(QStringLiteral("Other Window")));

    ScriptFixture fixture(ScriptFixture::Time::Real, nullptr, &windows);
    QCOMPARE(fixture.runScript("<<FOCUS:Focus Target>>typed"), QString());
    QCOMPARE(Desk::focusedTitle(), QStringLiteral("Focus Target"));
    QCOMPARE(fixture.typed(), QStringLiteral("typed"));
    // The exact title only.
    QCOMPARE(fixture.runScript("<<FOCUS:other window>>"), QString());
    QCOMPARE(Desk::focusedTitle(), QStringLiteral("Focus Target"));
}

} // namespace quillet::testing
