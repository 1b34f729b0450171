#include "platform/x11/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <map>

#include <X11/Xlib.h>

namespace quillet::platform {

namespace {

// The innermost trap; Xlib has one error handler for the whole process.
X11ErrorTrap* g_innermostTrap = nullptr;
// The last untrapped error of each open connection.
std::map<Display*, int> g_connectionErrors;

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

std::unique_ptr<X11Connection> X11Connection::open(const QByteArray& name, QString* error) {
    const char* displayName = name.isEmpty() ? nullptr : name.constData();
    auto connection = open(displayName);
    if (!connection && error)
        *error = QStringLiteral("the X display \"%1\" cannot be opened")
                     .arg(QString::fromLocal8Bit(XDisplayName(displayName)));
    return connection;
}

X11Connection::X11Connection(Display* display)
    : m_display(display), m_notifier(std::make_unique<QSocketNotifier>(ConnectionNumber(display),
                                                                       QSocketNotifier::Read)) {
    g_connectionErrors[m_display] = 0;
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
    g_connectionErrors.erase(m_display);
}

int X11Connection::addHandler(Handler handler) {
    m_handlers.emplace_back(m_nextHandlerId, std::move(handler));
    return m_nextHandlerId++;
}

void X11Connection::removeHandler(int id) {
    std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
}

void X11Connection::flush() {
    XFlush(m_display);
    queueDispatch();
}

void X11Connection::sync() {
    XSync(m_display, False);
    queueDispatch();
}

void X11Connection::queueDispatch() {
    // Events read while waiting for a reply sit in Xlib's queue, where the socket no
    // longer announces them.
    if (m_dispatchQueued || XQLength(m_display) == 0)
        return;
    m_dispatchQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_dispatchQueued = false;
            dispatchPending();
        },
        Qt::QueuedConnection);
}

int X11Connection::takeErrorCode() {
    return std::exchange(g_connectionErrors[m_display], 0);
}

void X11Connection::dispatchPending() {
    if (m_dispatching) // a handler that syncs must not recurse into the handlers
        return;
    m_dispatching = true;
    const QPointer<X11Connection> alive(this); // a handler may end the connection
    while (alive && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        const auto handlers = m_handlers; // a handler may add or remove handlers
        for (const auto& [id, handler] : handlers)
            if (alive)
                handler(event);
    }
    if (alive)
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
    const auto connection = g_connectionErrors.find(display);
    if (connection == g_connectionErrors.end())
        return false;
    connection->second = errorCode;
    return true;
}

} // namespace quillet::platform
