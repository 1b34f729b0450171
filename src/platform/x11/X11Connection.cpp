#include "platform/x11/X11Connection.h"

#include <QPointer>
#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <map>

namespace quillet::platform::x11 {

namespace {

// Xlib has one error handler per process. Ours keeps errors of our connections and
// passes those of any other connection to the handler that was there before it.
std::map<Display*, int>& trappedErrors() {
    static std::map<Display*, int> errors;
    return errors;
}
XErrorHandler previousHandler = nullptr;

int keepError(Display* display, XErrorEvent* error) {
    auto found = trappedErrors().find(display);
    if (found != trappedErrors().end()) {
        found->second = error->error_code;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

void trapErrorsOf(Display* display) {
    static const bool installed = [] {
        previousHandler = XSetErrorHandler(keepError);
        return true;
    }();
    (void)installed;
    trappedErrors()[display] = 0;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open(const QByteArray& display, QString* error) {
    Display* opened = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!opened) {
        if (error) {
            *error = QStringLiteral("the X display \"%1\" cannot be opened")
                         .arg(QString::fromLocal8Bit(
                             XDisplayName(display.isEmpty() ? nullptr : display.constData())));
        }
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(opened));
}

X11Connection::X11Connection(Display* display)
    : m_display(display),
      m_notifier(new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this)) {
    trapErrorsOf(display);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::deliverEvents);
}

X11Connection::~X11Connection() {
    delete m_notifier;
    XCloseDisplay(m_display);
    trappedErrors().erase(m_display);
}

void X11Connection::flush() {
    XFlush(m_display);
    deliverQueuedLater();
}

void X11Connection::sync() {
    XSync(m_display, False);
    deliverQueuedLater();
}

int X11Connection::takeErrorCode() {
    int& code = trappedErrors()[m_display];
    const int taken = code;
    code = 0;
    return taken;
}

void X11Connection::deliverEvents() {
    m_deliveryQueued = false;
    QPointer<X11Connection> alive(this);
    // XPending reads what the socket holds; events that Xlib read during other calls are
    // already queued and would not wake the notifier.
    while (alive && XPending(m_display) > 0) {
        XEvent next;
        XNextEvent(m_display, &next);
        if (m_handler)
            m_handler(next);
    }
}

void X11Connection::deliverQueuedLater() {
    if (m_deliveryQueued || XQLength(m_display) == 0)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(this, &X11Connection::deliverEvents, Qt::QueuedConnection);
}

} // namespace quillet::platform::x11
