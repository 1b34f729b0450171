/*
 * Drives the fake clock. Scheduled work sits in a time-ordered multimap, and each wait runs due
 * work one item at a time, counting passes against an optional limit.
 */
#include "runtime/fake/ManualEventClock.h"

#include <algorithm>
#include <stdexcept>

namespace quillet::runtime {

void ManualEventClock::at(qint64 time, std::function<void()> work) {
    m_scheduled.emplace(time, std::move(work));
}

void ManualEventClock::restart() {
    m_now = 0;
    m_scheduled.clear();
    passes = 0;
    m_passLimit = -1;
}

void ManualEventClock::runFirst() {
    auto first = m_scheduled.begin();
    m_now = std::max(m_now, first->first);
    // The work is moved out and erased before it runs, so it may schedule or wait again without
    // disturbing the map; time never goes back.
    const std::function<void()> work = std::move(first->second);
    m_scheduled.erase(first);
    work();
}

void ManualEventClock::countPass() {
    if (m_passLimit >= 0 && passes >= m_passLimit)
        throw OutOfPasses();
    ++passes;
}

void ManualEventClock::processEvents() {
    countPass();
    while (!m_scheduled.empty() && m_scheduled.begin()->first <= m_now)
        runFirst();
}

void ManualEventClock::processEventsUntil(qint64 deadline) {
    processEvents();
    // Example: with now 0, work at 500 and 2000, and deadline 1000, the first pass runs nothing, a
    // second runs the 500 work, and the clock ends at 1000.
    while (!m_scheduled.empty() && m_scheduled.begin()->first <= deadline) {
        countPass();
        runFirst();
    }
    m_now = std::max(m_now, deadline);
}

void ManualEventClock::waitForEvents() {
    if (m_scheduled.empty())
        throw std::logic_error("waiting for events that nothing will send");
    countPass();
    runFirst();
}

} // namespace quillet::runtime
