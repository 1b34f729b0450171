#pragma once

#include "runtime/EventClock.h"

#include <functional>
#include <map>

namespace quillet::runtime {

// A clock that moves only while the code under test waits: waiting jumps straight to the
// next piece of scheduled work (the stand-in for a timer or an arriving event), runs it,
// and goes on to the deadline. Work may wait itself; nested waits move the same clock.
class ManualEventClock : public EventClock {
public:
    // Runs work at the first event pass once the clock has reached time; work scheduled
    // for the same time runs in the order it was scheduled.
    void at(qint64 time, std::function<void()> work);
    void setLocalStart(const QDateTime& start) { m_localStart = start; }
    // Back to time 0, with nothing scheduled, no passes counted and no limit, for a
    // harness that reuses the clock for many runs.
    void restart();

    qint64 now() override { return m_now; }
    QDateTime localDateTime() override { return m_localStart.addMSecs(m_now); }
    void processEvents() override;
    void processEventsUntil(qint64 deadline) override;
    // Jumps to the next scheduled work; raises std::logic_error when there is none, since
    // a real program would then wait forever.
    void waitForEvents() override;
    // An event pass at every step: time stands still while a script loops.
    void keepResponsive() override { processEvents(); }

    // Raised by the event pass after the last one allowed; not a std::exception, so that
    // no error report on the way catches it.
    struct OutOfPasses {};
    // From now on, at most count more event passes; the next one raises OutOfPasses.
    // A negative count lifts the limit.
    void limitPasses(int count) { m_passLimit = count < 0 ? -1 : passes + count; }

    int passes = 0; // event passes of any kind

private:
    void runFirst();
    void countPass();

    qint64 m_now = 0;
    QDateTime m_localStart = QDateTime(QDate(2026, 12, 11), QTime(15, 4, 5));
    std::multimap<qint64, std::function<void()>> m_scheduled;
    int m_passLimit = -1;
};

} // namespace quillet::runtime
