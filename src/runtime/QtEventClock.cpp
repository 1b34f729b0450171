#include "runtime/QtEventClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace quillet::runtime {

QtEventClock::QtEventClock() {
    m_clock.start();
}

void QtEventClock::processEvents() {
    QCoreApplication::processEvents();
    m_lastPass = now();
}

void QtEventClock::keepResponsive() {
    if (now() - m_lastPass >= ResponsivePassMs)
        processEvents();
}

void QtEventClock::processEventsUntil(qint64 deadline) {
    QCoreApplication::processEvents();
    // The timer only wakes the wait at the deadline. Waiting for events (rather than
    // running a nested QEventLoop) keeps sleeping even after the application was told to
    // quit, when a new QEventLoop would return at once and the wait would spin.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (qint64 left = deadline - now(); left > 0; left = deadline - now()) {
        if (!wake.isActive())
            wake.start(static_cast<int>(std::min<qint64>(left, INT_MAX)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_lastPass = now();
}

void QtEventClock::waitForEvents() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_lastPass = now();
}

} // namespace quillet::runtime
