#pragma once

#include "runtime/EventClock.h"

#include <QElapsedTimer>

namespace quillet::runtime {

// The event clock of the program: the Qt event loop of the UI thread and the system time.
class QtEventClock : public EventClock {
public:
    QtEventClock();

    qint64 now() override { return m_clock.elapsed(); }
    QDateTime localDateTime() override { return QDateTime::currentDateTime(); }
    void processEvents() override;
    void processEventsUntil(qint64 deadline) override;
    void waitForEvents() override;
    // An event pass at most every ResponsivePassMs: a pass costs far more than a step of
    // a script that types nothing, such as an empty repetition.
    void keepResponsive() override;

    static constexpr qint64 ResponsivePassMs = 10;

private:
    QElapsedTimer m_clock;
    qint64 m_lastPass = 0;
};

} // namespace quillet::runtime
