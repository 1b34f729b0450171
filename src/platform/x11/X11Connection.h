#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct _XDisplay;
union _XEvent;

class QSocketNotifier;

namespace quillet::platform::x11 {

// A connection of our own to the X server, read from the Qt event loop: its events go to
// the event handler as they arrive, nothing polls. Protocol errors on it are kept for errorCode()
// instead of ending the process the way Xlib's default handler would.
class X11Connection : public QObject {
    Q_OBJECT
public:
    // Opens the display named by display (empty: the default one); null with error set
    // when it cannot be opened.
    static std::unique_ptr<X11Connection> open(const QByteArray& display, QString* error);
    ~X11Connection() override;

    _XDisplay* display() const { return m_display; }
    // Sends what Xlib has buffered, and makes sure events it read meanwhile are delivered.
    void flush();
    // Waits until the server has handled every request sent so far.
    void sync();
    // The last protocol error on this connection since the previous call, 0 for none.
    int takeErrorCode();

    void setEventHandler(std::function<void(const _XEvent&)> handler) {
        m_handler = std::move(handler);
    }

private:
    explicit X11Connection(_XDisplay* display);
    void deliverEvents();
    void deliverQueuedLater();

    _XDisplay* m_display;
    QSocketNotifier* m_notifier;
    bool m_deliveryQueued = false;
    std::function<void(const _XEvent&)> m_handler;
};

} // namespace quillet::platform::x11
