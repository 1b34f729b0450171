#pragma once

#include <QDateTime>

namespace quillet::runtime {

// The time and the event processing that running scripts wait with. Every wait handles
// the program's events as they arrive, so hot keys, timers and other macros run inside it.
class EventClock {
public:
    virtual ~EventClock() = default;

    // Milliseconds on a steady clock.
    virtual qint64 now() = 0;
    // The local date and time, for the date and time tokens.
    virtual QDateTime localDateTime() = 0;

    // One pass over the pending events.
    virtual void processEvents() = 0;
    // Handles events as they arrive until now() reaches deadline, sleeping in between; at
    // least one pass even when the deadline has passed already.
    virtual void processEventsUntil(qint64 deadline) = 0;
    // Sleeps until events arrive and handles them.
    virtual void waitForEvents() = 0;
    // Called at every step of a script's loops, which may run without end: handles the
    // pending events unless that was done a moment ago, so that the program answers (its
    // tray, its windows, a request to end) however long a script runs.
    virtual void keepResponsive() = 0;
};

} // namespace quillet::runtime
