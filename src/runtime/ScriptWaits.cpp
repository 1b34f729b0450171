/*
 * Carries out the script's waiting and window commands using an event clock, a window system and a
 * shell. delay and waitForWindow hand control to the clock's event passes, so timers, other macros
 * and nested delays run in the meantime. delay also keeps the shared trigger timer stopped while
 * any delay is running, counting them in m_runningDelays.
 */
#include "runtime/ScriptWaits.h"

#include "platform/Shell.h"
#include "platform/WindowSystem.h"
#include "runtime/EventClock.h"
#include "runtime/WindowSearch.h"

#include <QTimer>

#include <algorithm>

namespace quillet::runtime {

namespace {
constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
} // namespace

ScriptWaits::ScriptWaits(EventClock& clock, platform::WindowSystem& windows, platform::Shell& shell,
                         QTimer& triggerTimer)
    : m_clock(clock), m_windows(windows), m_shell(shell), m_triggerTimer(triggerTimer) {}

void ScriptWaits::delay(int count, Unit unit) {
    // A negative count becomes 0. For example, 2 minutes give 2 * 60000 = 120000 ms; the int is
    // widened to qint64 before the multiplication.
    const qint64 length = std::max(count, 0) * (unit == Unit::Seconds ? kSecond : kMinute);
    const qint64 deadline = m_clock.now() + length;
    // The trigger poll stays off until the last of nested delays has ended.
    struct TriggersOff {
        ScriptWaits& waits;
        explicit TriggersOff(ScriptWaits& w) : waits(w) {
            ++waits.m_runningDelays;
            waits.m_triggerTimer.stop();
        }
        // Runs during unwinding too, so an error raised inside the event passes still lowers the
        // count and restarts the timer.
        ~TriggersOff() {
            if (--waits.m_runningDelays == 0)
                waits.m_triggerTimer.start();
        }
    } triggersOff(*this);
    m_clock.processEventsUntil(deadline);
}

void ScriptWaits::waitForWindow(const QString& title, Unit unit, int count) {
    // A count of 0 or less makes no check and no event pass; 3 minutes give 180 checks.
    const qint64 checks = unit == Unit::Seconds ? qint64(count) : qint64(count) * 60;
    for (qint64 check = 0; check < checks; ++check) {
        const bool found = findTitledWindow(m_windows, title) != 0;
        m_clock.processEvents();
        if (found)
            return;
        m_clock.processEventsUntil(m_clock.now() + kSecond);
    }
}

void ScriptWaits::focus(const QString& title) {
    if (const platform::WindowId window = m_windows.findWindowByTitle(title))
        m_windows.setForegroundWindow(window);
}

void ScriptWaits::execute(const QString& command, const QString& parameters,
                          const QString& folder) {
    m_shell.open(command, parameters, folder);
}

} // namespace quillet::runtime
