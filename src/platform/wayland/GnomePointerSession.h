#pragma once

#include "platform/wayland/GnomeRemoteDesktop.h"

#include <QPointF>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace quillet::platform::wayland {

// Where a place of the desktop goes as an absolute motion of mutter: the monitor whose
// stream takes it, and the place on that monitor. A place off every monitor goes to the
// nearest one, on its edge.
struct StreamPlace {
    std::size_t monitor = 0;
    QPointF place;

    bool operator==(const StreamPlace&) const = default;
};
// monitors: their rectangles in the desktop's logical coordinates, not empty.
StreamPlace streamPlaceOf(const std::vector<QRect>& monitors, QPointF global);

// A remote-desktop session of mutter that plays the pointer. mutter takes absolute
// motions only as places on a screen-cast stream linked to the session (a stream goes
// over PipeWire, so PipeWire must run), and GNOME Shell shows that the screen is being
// shared while such a session lives: so it lives only while it is needed. It records
// every monitor: a place goes to the stream of the monitor it is on. The streams' frames
// are never read.
//
// Events go out as GnomeRemoteDesktop sends them: the first mutter refuses, or the end of
// the session, is kept in failure(), and each one after it throws a RuntimeError.
class GnomePointerSession {
public:
    // A started session; nullptr, with error telling why (the reason only), when GNOME
    // refuses one.
    static std::unique_ptr<GnomePointerSession> open(QString* error);

    // The rectangle around every monitor, in the desktop's logical coordinates.
    QRect layout() const;
    void moveTo(QPointF global);
    // A button by its evdev code.
    void button(std::uint32_t evdev, bool down);
    // Steps of the wheel along a wl_pointer axis (0 vertical, 1 horizontal).
    void scroll(std::uint32_t axis, int steps);
    QString failure() const { return m_session->failure(); }
    // Reports the failure when it comes (GnomeRemoteDesktop::failed()).
    GnomeRemoteDesktop& session() { return *m_session; }

private:
    struct Stream {
        QString path;
        QRect monitor;
    };

    explicit GnomePointerSession(std::unique_ptr<GnomeRemoteDesktop> session);
    bool record(QString* error);

    std::unique_ptr<GnomeRemoteDesktop> m_session;
    std::vector<Stream> m_streams;
};

} // namespace quillet::platform::wayland
