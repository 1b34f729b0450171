#include "platform/x11/X11Player.h"

#include "platform/x11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace quillet::platform::x11 {

namespace {

// How long a playback waits for the cancel watch to begin before it plays without it.
constexpr int CancelWatchWaitMs = 1000;

} // namespace

X11Player::X11Player(X11Connection& control, QObject* parent)
    : JournalPlayer(parent), m_control(control), m_cancelWatch(control) {
    connect(&m_cancelWatch, &X11RecordContext::deliveryBegun, this, &X11Player::begin);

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
    releaseIfPlaying();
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

    cancelKeys() = journal::CancelKeyWatch({XKeysymToKeycode(display, XK_Escape)});
    // Our own Esc presses are only told from the user's when the watch sees all of them,
    // so the playback waits until the watch is running. Without RECORD it plays uncancelled.
    arm(std::move(journal), hiSpeed, CancelWatchWaitMs);
    QString watchError;
    if (!m_cancelWatch.start(
            X11RecordContext::Range::Keys,
            [this](const InterceptedInput& input) { watchKey(input); }, &watchError))
        QMetaObject::invokeMethod(this, &X11Player::begin, Qt::QueuedConnection);
    return true;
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

void X11Player::deliverKey(int keycode, bool down) {
    XTestFakeKeyEvent(m_control.display(), static_cast<unsigned int>(keycode), down, CurrentTime);
}

void X11Player::deliverButton(int button, bool down) {
    XTestFakeButtonEvent(m_control.display(), static_cast<unsigned int>(button), down, CurrentTime);
}

// Positions are played as recorded; on a smaller screen the server keeps the pointer
// inside it.
void X11Player::deliverMotion(int x, int y) {
    XTestFakeMotionEvent(m_control.display(), -1, x, y, CurrentTime);
}

void X11Player::flushDelivered() {
    m_control.flush();
}

// A property change on our own window comes back as an event once the server has
// handled everything sent before it.
void X11Player::sendMark() {
    const unsigned char value = 0;
    XChangeProperty(m_control.display(), m_markWindow, m_markAtom, XA_INTEGER, 8, PropModeReplace,
                    &value, 1);
    m_control.flush();
}

void X11Player::watchKey(const InterceptedInput& input) {
    if (!playing())
        return;
    if (input.type == KeyRelease)
        cancelKeys().released(input.detail);
    else if (input.type == KeyPress && cancelKeys().cancelsOn(input.detail))
        finish(true);
}

void X11Player::stopped() {
    m_cancelWatch.stop();
}

} // namespace quillet::platform::x11
