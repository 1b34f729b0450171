#include "platform/x11/X11Player.h"

#include "platform/x11/X11Connection.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace quillet::platform::x11 {

namespace {

// At high speed the events go out in batches; after each the player waits until the
// server has handled it, so the connection never floods and nothing is dropped.
constexpr size_t HighSpeedBatch = 64;
// At high speed a press of a button is left this long to the other clients before the
// next event goes: the window manager gives the focus to a clicked window only when it
// has seen the click, and keys typed straight after it would reach the old window.
constexpr int ButtonSettleMs = 30;
// How long a playback waits for the cancel watch to begin before it plays without it.
constexpr int CancelWatchWaitMs = 1000;
// A late timer is caught up at once; an event due this close to now goes out with it.
constexpr std::int64_t EarlyNs = 300'000;
// Long gaps are waited out in steps, which keeps the timer's interval in range.
constexpr std::int64_t LongestWaitMs = 60'000;
// An event leaving later than this after its time counts as late.
constexpr std::int64_t LateNs = 1'000'000;

} // namespace

X11Player::X11Player(X11Connection& control, QObject* parent)
    : QObject(parent), m_control(control), m_cancelWatch(control) {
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
    connect(&m_cancelWatch, &X11RecordContext::deliveryBegun, this, [this] {
        if (m_state == State::Arming)
            begin();
    });

    Display* display = m_control.display();
    m_markWindow =
        XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(display, m_markWindow, PropertyChangeMask);
    m_markAtom = XInternAtom(display, "_QUILLET_JOURNAL_MARK", False);
    m_markHandler = m_control.addHandler([this](const XEvent& event) {
        if (event.type == PropertyNotify && event.xproperty.window == m_markWindow)
            markSeen();
    });
    m_control.flush();
}

X11Player::~X11Player() {
    if (m_state != State::Idle)
        releaseHeld();
    m_control.removeHandler(m_markHandler);
    XDestroyWindow(m_control.display(), m_markWindow);
    m_control.flush();
}

bool X11Player::play(journal::Journal journal, bool hiSpeed, QString* error) {
    Display* display = m_control.display();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        *error = QStringLiteral("the X server has no XTEST extension");
        return false;
    }
    XDisplayKeycodes(display, &m_minKeyCode, &m_maxKeyCode);
    unsigned char map[256];
    m_buttonCount = XGetPointerMapping(display, map, sizeof map);

    m_journal = std::move(journal);
    m_hiSpeed = hiSpeed;
    m_next = 0;
    m_previousNs = 0;
    m_cancelKeys = journal::CancelKeyWatch({XKeysymToKeycode(display, XK_Escape)});
    m_state = State::Arming;
    // Our own Esc presses are only told from the user's when the watch sees all of them,
    // so the playback waits until the watch is running. Without RECORD it plays uncancelled.
    QString watchError;
    if (!m_cancelWatch.start(
            X11RecordContext::Range::Keys,
            [this](const InterceptedInput& input) { watchKey(input); }, &watchError)) {
        QMetaObject::invokeMethod(this, &X11Player::begin, Qt::QueuedConnection);
        return true;
    }
    m_timer.start(CancelWatchWaitMs);
    return true;
}

void X11Player::begin() {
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
void X11Player::playDue() {
    const std::int64_t now = m_clock.nsecsElapsed();
    while (m_next < m_journal.events.size()) {
        const journal::JournalEvent& event = m_journal.events[m_next];
        const std::int64_t due = m_previousNs + std::int64_t(event.delayMs) * 1'000'000;
        if (due > now + EarlyNs) {
            m_control.flush();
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

void X11Player::playBatch() {
    const size_t end = std::min(m_journal.events.size(), m_next + HighSpeedBatch);
    m_settleAfterMark = false;
    while (m_next < end && !m_settleAfterMark) {
        const journal::JournalEvent& event = m_journal.events[m_next++];
        send(event);
        m_settleAfterMark = event.kind == journal::InputKind::ButtonDown;
    }
    if (m_next == m_journal.events.size()) {
        releaseHeld();
        m_state = State::Draining;
    }
    requestMark();
}

bool X11Player::sendable(const journal::JournalEvent& event) const {
    switch (event.kind) {
    case journal::InputKind::KeyDown:
    case journal::InputKind::KeyUp:
        return event.code >= m_minKeyCode && event.code <= m_maxKeyCode;
    case journal::InputKind::ButtonDown:
    case journal::InputKind::ButtonUp:
        return event.code >= 1 && event.code <= m_buttonCount;
    case journal::InputKind::Motion:
        return true;
    }
    return false;
}

// Events this display cannot take (a key code or button it lacks) are left out rather
// than sent into an error.
void X11Player::send(const journal::JournalEvent& event) {
    if (!sendable(event))
        return;
    Display* display = m_control.display();
    m_held.note(event);
    m_cancelKeys.sending(event);
    const auto code = static_cast<unsigned int>(event.code);
    switch (event.kind) {
    case journal::InputKind::KeyDown:
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        break;
    case journal::InputKind::KeyUp:
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        break;
    case journal::InputKind::ButtonDown:
        XTestFakeButtonEvent(display, code, True, CurrentTime);
        break;
    case journal::InputKind::ButtonUp:
        XTestFakeButtonEvent(display, code, False, CurrentTime);
        break;
    case journal::InputKind::Motion:
        // Positions are played as recorded; on a smaller screen the server keeps the
        // pointer inside it.
        XTestFakeMotionEvent(display, -1, event.x, event.y, CurrentTime);
        break;
    }
}

void X11Player::releaseHeld() {
    for (const journal::JournalEvent& release : m_held.takeReleases())
        send(release);
    m_control.flush();
}

// A property change on our own window comes back as an event once the server has
// handled everything sent before it.
void X11Player::requestMark() {
    const unsigned char value = 0;
    XChangeProperty(m_control.display(), m_markWindow, m_markAtom, XA_INTEGER, 8, PropModeReplace,
                    &value, 1);
    ++m_marksSent;
    m_control.flush();
}

void X11Player::markSeen() {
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

void X11Player::watchKey(const InterceptedInput& input) {
    if (m_state == State::Idle)
        return;
    if (input.type == KeyRelease)
        m_cancelKeys.released(input.detail);
    else if (input.type == KeyPress && m_cancelKeys.cancelsOn(input.detail))
        finish(true);
}

void X11Player::finish(bool userCancel) {
    m_timer.stop();
    releaseHeld();
    m_state = State::Idle;
    m_journal = {};
    m_cancelWatch.stop();
    emit ended(userCancel);
}

} // namespace quillet::platform::x11
