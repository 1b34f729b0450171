#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Xlib's macros (None, Status, Bool...) clash with Qt's names: X headers are included only
// in .cpp files, after every Qt header.
struct _XDisplay;
union _XEvent;

class QSocketNotifier;

namespace quillet::platform {

// One connection to the X server, read from the Qt event loop: events are delivered to
// the handlers as soon as they arrive, without polling.
class X11Connection : public QObject {
    Q_OBJECT
public:
    // nullptr when no display can be opened (name nullptr: $DISPLAY).
    static std::unique_ptr<X11Connection> open(const char* name = nullptr);
    // The same for a display name (empty: $DISPLAY); error tells why it failed.
    static std::unique_ptr<X11Connection> open(const QByteArray& name, QString* error);
    ~X11Connection() override;

    _XDisplay* display() const { return m_display; }
    unsigned long root() const;

    using Handler = std::function<void(_XEvent&)>;
    // Every event read on this connection goes to every handler, in the order added.
    // Returns an id for removeHandler().
    int addHandler(Handler handler);
    void removeHandler(int id);

    // Sends what Xlib has buffered.
    void flush();
    // Waits until the server has handled every request sent so far.
    void sync();
    // The last protocol error on this connection that no X11ErrorTrap took, since the
    // previous call; 0 for none.
    int takeErrorCode();

    // Hands every event Xlib has already read or can read without blocking to the handlers.
    // Requests that wait for a reply (XSync and the like) read events into Xlib's queue,
    // where the socket no longer announces them; they are drained here and before the
    // event loop goes to sleep.
    void dispatchPending();

private:
    explicit X11Connection(_XDisplay* display);
    void queueDispatch();

    _XDisplay* m_display;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_nextHandlerId = 1;
    bool m_dispatching = false;
    bool m_dispatchQueued = false;
};

// Catches the X errors that requests on one display raise while it lives. failed() waits
// for the server (XSync) so that errors of every earlier request have arrived. Errors
// outside every trap are logged; none ends the program.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(_XDisplay* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    bool failed();
    // The error code of the first trapped error, 0 when none.
    int firstError();

    // Gives an error of display to the innermost trap on it, else to the connection's
    // takeErrorCode(); false when neither is ours.
    static bool record(_XDisplay* display, int errorCode);

private:
    _XDisplay* m_display;
    X11ErrorTrap* m_outer;
    int m_firstError = 0;
};

} // namespace quillet::platform
