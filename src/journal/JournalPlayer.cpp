#include "journal/JournalPlayer.h"

#include <algorithm>

namespace quillet::journal {

namespace {

// At high speed the events go out in batches; after each the player waits until the
// display has handled it, so the connection never floods and nothing is dropped.
constexpr size_t HighSpeedBatch = 64;
// At high speed a press of a button is left this long to the other clients before the
// next event goes: a window manager gives the focus to a clicked window only when it
// has seen the click, and keys typed straight after it would reach the old window.
constexpr int ButtonSettleMs = 30;
// A late timer is caught up at once; an event due this close to now goes out with it.
constexpr std::int64_t EarlyNs = 300'000;
// Long gaps are waited out in steps, which keeps the timer's interval in range.
constexpr std::int64_t LongestWaitMs = 60'000;
// An event leaving later than this after its time counts as late.
constexpr std::int64_t LateNs = 1'000'000;

} // namespace

JournalPlayer::JournalPlayer(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_state == State::Arming)
            begin();
        else if (m_state == State::Playing && m_hiSpeed)
            playBatch();
        else if (m_state == State::Playing)
            playDue();
    });
}

void JournalPlayer::arm(Journal journal, bool hiSpeed, int readyWithinMs) {
    m_journal = std::move(journal);
    m_hiSpeed = hiSpeed;
    m_next = 0;
    m_previousNs = 0;
    m_state = State::Arming;
    m_timer.start(readyWithinMs);
}

void JournalPlayer::begin() {
    if (m_state != State::Arming)
        return;
    m_timer.stop();
    m_state = State::Playing;
    m_clock.start();
    if (m_hiSpeed)
        playBatch();
    else
        playDue();
}

// Each event is due its recorded delay after the one before it went out. When the
// process was held up and an event leaves late, the rest follow at their recorded gaps
// from it instead of rushing out together: the gaps are what the input means (a double
// click, a pause before a key), not the total time.
void JournalPlayer::playDue() {
    const std::int64_t now = m_clock.nsecsElapsed();
    while (m_next < m_journal.events.size()) {
        const JournalEvent& event = m_journal.events[m_next];
        const std::int64_t due = m_previousNs + std::int64_t(event.delayMs) * 1'000'000;
        if (due > now + EarlyNs) {
            flushDelivered();
            const std::int64_t waitMs = (due - now + 999'999) / 1'000'000;
            m_timer.start(static_cast<int>(std::min(waitMs, LongestWaitMs)));
            return;
        }
        m_previousNs = now - due > LateNs ? now : due;
        send(event);
        ++m_next;
    }
    releaseHeld();
    m_state = State::Draining;
    requestMark();
}

void JournalPlayer::playBatch() {
    const size_t end = std::min(m_journal.events.size(), m_next + HighSpeedBatch);
    m_settleAfterMark = false;
    while (m_next < end && !m_settleAfterMark) {
        const JournalEvent& event = m_journal.events[m_next++];
        send(event);
        m_settleAfterMark = event.kind == InputKind::ButtonDown;
    }
    if (m_next == m_journal.events.size()) {
        releaseHeld();
        m_state = State::Draining;
    }
    requestMark();
}

void JournalPlayer::send(const JournalEvent& event) {
    if (!sendable(event))
        return;
    m_held.note(event);
    m_cancelKeys.sending(event);
    deliver(event);
}

void JournalPlayer::deliver(const JournalEvent& event) {
    switch (event.kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp:
        deliverKey(event.code, event.kind == InputKind::KeyDown);
        break;
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
        deliverButton(event.code, event.kind == InputKind::ButtonDown);
        break;
    case InputKind::Motion:
        deliverMotion(event.x, event.y);
        break;
    }
}

void JournalPlayer::releaseHeld() {
    for (const JournalEvent& release : m_held.takeReleases())
        send(release);
    flushDelivered();
}

void JournalPlayer::releaseIfPlaying() {
    if (m_state != State::Idle)
        releaseHeld();
}

void JournalPlayer::requestMark() {
    ++m_marksSent;
    sendMark();
}

void JournalPlayer::markSeen() {
    ++m_marksSeen;
    if (m_marksSeen < m_marksSent)
        return;
    if (m_state == State::Draining)
        finish(false);
    else if (m_state == State::Playing && m_hiSpeed && m_settleAfterMark)
        m_timer.start(ButtonSettleMs);
    else if (m_state == State::Playing && m_hiSpeed)
        playBatch();
}

void JournalPlayer::fail(const QString& reason) {
    emit broke(reason);
    finish(false);
}

void JournalPlayer::finish(bool userCancel) {
    m_timer.stop();
    releaseHeld();
    m_state = State::Idle;
    m_journal = {};
    stopped();
    emit ended(userCancel);
}

} // namespace quillet::journal
