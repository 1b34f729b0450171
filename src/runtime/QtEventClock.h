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

private:
    QElapsedTimer m_clock;
};

} // namespace quillet::runtime
