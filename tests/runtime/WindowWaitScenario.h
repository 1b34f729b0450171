#pragma once

#include "runtime/ScriptFixture.h"
#include "support/CountingWindows.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace quillet::testing {

// A script's wait for a window on a real desktop ends as soon as the window appears:
// LateWindow(title) opens a window of another program, 1.5 s into the wait.
template <typename LateWindow> void waitEndsWhenTheWindowAppears(platform::WindowSystem& real) {
    CountingWindows windows(real);
    ScriptFixture fixture(ScriptFixture::Time::Real, nullptr, &windows);
    std::unique_ptr<LateWindow> late;
    QTimer::singleShot(
        1500, [&late] { late = std::make_unique<LateWindow>(QStringLiteral("Late Window")); });
    // Any letter case and blanks around it, as window searches take titles.
    QCOMPARE(fixture.runScript("<<LOOKFOR: late WINDOW ~~SECS:30>>"), QString());
    QVERIFY(late);
    QVERIFY(real.findWindowByTitle(QStringLiteral("Late Window")) != 0);
    QVERIFY2(windows.enumerations < 30, "the wait went on after the window had appeared");
}

} // namespace quillet::testing
