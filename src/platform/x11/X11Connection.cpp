#include "platform/x11/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>

namespace quillet::platform {

namespace {

// The innermost trap; Xlib has one error handler for the whole process.
X11ErrorTrap* g_innermostTrap = nullptr;

int handleXError(Display* display, XErrorEvent* error) {
    if (X11ErrorTrap::record(display, error->error_code))
        return 0;
    // An error outside every trap: report it and go on, never end the program.
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    qWarning("X error: %s (request %d)", text, error->request_code);
    return 0;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open(const char* name) {
    XSetErrorHandler(&handleXError);
    Display* display = XOpenDisplay(name);
    if (!display)
        return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display)
    : m_display(display), m_notifier(std::make_unique<QSocketNotifier>(ConnectionNumber(display),
                                                                       QSocketNotifier::Read)) {
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { dispatchPending(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (XEventsQueued(m_display, QueuedAlready) > 0)
                dispatchPending();
        });
}

unsigned long X11Connection::root() const {
    return DefaultRootWindow(m_display);
}

X11Connection::~X11Connection() {
    m_notifier.reset();
    XCloseDisplay(m_display);
}

void X11Connection::addHandler(Handler handler) {
    m_handlers.push_back(std::move(handler));
}

void X11Connection::dispatchPending() {
    if (m_dispatching) // a handler that syncs must not recurse into the handlers
        return;
    m_dispatching = true;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        for (const auto& handler : m_handlers)
            handler(event);
    }
    m_dispatching = false;
}

X11ErrorTrap::X11ErrorTrap(Display* display) : m_display(display), m_outer(g_innermostTrap) {
    XSync(m_display, False); // errors of earlier requests are not ours
    g_innermostTrap = this;
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(m_display, False);
    g_innermostTrap = m_outer;
}

bool X11ErrorTrap::failed() {
    return firstError() != 0;
}

int X11ErrorTrap::firstError() {
    XSync(m_display, False);
    return m_firstError;
}

bool X11ErrorTrap::record(_XDisplay* display, int errorCode) {
    for (X11ErrorTrap* trap = g_innermostTrap; trap; trap = trap->m_outer) {
        if (trap->m_display == display) {
            if (trap->m_firstError == 0)
                trap->m_firstError = errorCode;
            return true;
        }
    }
    return false;
}

} // namespace quillet::platform
