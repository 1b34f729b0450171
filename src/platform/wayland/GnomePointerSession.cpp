/*
 * Opens and drives a mutter remote-desktop session that plays the pointer. open() creates the
 * remote-desktop session, links a screen-cast session to it with one stream per logical monitor
 * (record()), starts the session, and then reads each stream's monitor rectangle from its
 * Parameters property. moveTo() sends an absolute motion to the stream of the monitor nearest the
 * point, which streamPlaceOf() picks. button() and scroll() pass straight to the session. Every
 * D-Bus call in this file blocks on the session bus.
 */
#include "platform/wayland/GnomePointerSession.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <algorithm>
#include <limits>

namespace quillet::platform::wayland {

namespace {

const QString kScreenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString kCastSession = QStringLiteral("org.gnome.Mutter.ScreenCast.Session");
const QString kCastStream = QStringLiteral("org.gnome.Mutter.ScreenCast.Stream");
const QString kDisplayConfig = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// This is a blocking method call, and the reply comes back as is, so each caller must check for an
// error message itself.
QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method,
                  const QList<QVariant>& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message);
}

QVariant propertyOf(const QDBusConnection& bus, const QString& service, const QString& path,
                    const QString& interface, const QString& name) {
    // Properties.Get answers with the value wrapped in a variant. An empty QVariant stands for an
    // error or an empty reply.
    const QDBusMessage reply =
        call(bus, service, path, kProperties, QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// The connector of one monitor of each logical monitor (monitors that mirror each other
// share one), from mutter's display configuration:
// (u a((ssss)a(siiddada{sv})a{sv}) a(iiduba(ssss)a{sv}) a{sv}).
QStringList logicalMonitorConnectors(const QDBusConnection& bus, QString* error) {
    const QDBusMessage reply =
        call(bus, kDisplayConfig, QStringLiteral("/org/gnome/Mutter/DisplayConfig"), kDisplayConfig,
             QStringLiteral("GetCurrentState"));
    // GetCurrentState answers with the serial, the monitors, the logical monitors and the
    // properties. Only the third one, the logical monitors, is read here.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 3) {
        *error = QStringLiteral("GNOME does not tell its monitors: %1").arg(reply.errorMessage());
        return {};
    }
    QStringList connectors;
    const QDBusArgument logical = reply.arguments().at(2).value<QDBusArgument>();
    logical.beginArray();
    while (!logical.atEnd()) {
        // Each field of the logical monitor's structure is read in order, though only the
        // connector is kept, because a QDBusArgument is read sequentially.
        int x = 0;
        int y = 0;
        double scale = 1;
        uint transform = 0;
        bool primary = false;
        logical.beginStructure();
        logical >> x >> y >> scale >> transform >> primary;
        logical.beginArray();
        bool first = true;
        while (!logical.atEnd()) {
            QString connector, vendor, product, serial;
            logical.beginStructure();
            logical >> connector >> vendor >> product >> serial;
            logical.endStructure();
            // Only the first monitor of each logical monitor is kept, so mirrored monitors yield a
            // single stream.
            if (first)
                connectors << connector;
            first = false;
        }
        logical.endArray();
        QVariantMap properties;
        logical >> properties;
        logical.endStructure();
    }
    logical.endArray();
    // An empty list also follows a failed reply, and in that case error already holds mutter's
    // reason.
    if (connectors.isEmpty())
        *error = QStringLiteral("GNOME tells of no monitor to move the mouse on");
    return connectors;
}

// Reads a stream's Parameters, where position and size are each a structure of two ints. Each int
// starts at 0.
QRect monitorOf(const QVariantMap& parameters) {
    int x = 0, y = 0, width = 0, height = 0;
    const QDBusArgument position =
        parameters.value(QStringLiteral("position")).value<QDBusArgument>();
    position.beginStructure();
    position >> x >> y;
    position.endStructure();
    const QDBusArgument size = parameters.value(QStringLiteral("size")).value<QDBusArgument>();
    size.beginStructure();
    size >> width >> height;
    size.endStructure();
    return {x, y, width, height};
}

// Clamps value to the pixels from low to low + length - 1. A length below 1 counts as 1, so the
// range never inverts. For low 1920 and length 1280, the value 3500 becomes 3199.
double clamped(double value, int low, int length) {
    return std::clamp(value, double(low), double(low + std::max(length, 1) - 1));
}

} // namespace

// Picks the monitor with the smallest squared distance from global to its clamped point, which is
// 0 for a point inside it. The strict comparison lets the earliest monitor win ties. With monitors
// (0,0,1920x1080) and (1920,0,1280x1024), the point (2000,1100) is 7002 from the first (clamped to
// 1919,1079) and 5929 from the second (clamped to 2000,1023). It therefore goes to monitor 1 at
// (80,1023).
StreamPlace streamPlaceOf(const std::vector<QRect>& monitors, QPointF global) {
    StreamPlace best;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const QRect& monitor = monitors[i];
        const QPointF onIt(clamped(global.x(), monitor.x(), monitor.width()),
                           clamped(global.y(), monitor.y(), monitor.height()));
        const QPointF off = global - onIt;
        const double distance = QPointF::dotProduct(off, off);
        if (distance < bestDistance) {
            bestDistance = distance;
            // The place is taken relative to the chosen monitor's top-left corner.
            best = {i, onIt - QPointF(monitor.topLeft())};
        }
    }
    return best;
}

// The order matters: the screen cast is recorded before Start because it starts with this session,
// and the streams' Parameters are read only after Start.
std::unique_ptr<GnomePointerSession> GnomePointerSession::open(QString* error) {
    auto session = GnomeRemoteDesktop::create(QStringLiteral("the mouse"), error);
    if (!session)
        return nullptr;
    std::unique_ptr<GnomePointerSession> pointer(new GnomePointerSession(std::move(session)));
    // Returning here destroys the remote-desktop session, and its destructor stops the session
    // unless a failure was already recorded.
    if (!pointer->record(error))
        return nullptr;
    QString why;
    if (!pointer->m_session->start(&why)) {
        *error = QStringLiteral("GNOME moves the mouse only for a screen cast, which needs "
                                "PipeWire running; mutter says: %1")
                     .arg(why);
        return nullptr;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Each stream's monitor rectangle has been empty until now and is filled from the stream's
    // Parameters property.
    for (Stream& stream : pointer->m_streams)
        stream.monitor = monitorOf(qdbus_cast<QVariantMap>(
            propertyOf(bus, kScreenCast, stream.path, kCastStream, QStringLiteral("Parameters"))));
    // An empty union means that no stream told its rectangle. moveTo() also relies on at least one
    // stream existing, which a non-empty layout implies.
    if (pointer->layout().isEmpty()) {
        *error = QStringLiteral("GNOME tells of no monitor to move the mouse on");
        return nullptr;
    }
    return pointer;
}

GnomePointerSession::GnomePointerSession(std::unique_ptr<GnomeRemoteDesktop> session)
    : m_session(std::move(session)) {}

// A screen-cast session linked to this one, with a stream of each monitor; it starts
// with this session.
bool GnomePointerSession::record(QString* error) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // CreateSession links the cast to the remote-desktop session by that session's id. The reply
    // is the object path of the cast session.
    const QDBusReply<QDBusObjectPath> cast =
        call(bus, kScreenCast, QStringLiteral("/org/gnome/Mutter/ScreenCast"), kScreenCast,
             QStringLiteral("CreateSession"),
             {QVariantMap{{QStringLiteral("remote-desktop-session-id"), m_session->sessionId()}}});
    if (!cast.isValid()) {
        *error = QStringLiteral("GNOME refuses the screen cast that moving the mouse needs: %1")
                     .arg(cast.error().message());
        return false;
    }
    // On failure this leaves error set and returns no connectors, so the loop is skipped and false
    // is returned.
    const QStringList connectors = logicalMonitorConnectors(bus, error);
    for (const QString& connector : connectors) {
        const QDBusReply<QDBusObjectPath> stream =
            call(bus, kScreenCast, cast.value().path(), kCastSession,
                 QStringLiteral("RecordMonitor"), {connector, QVariantMap()});
        // A single refused monitor fails the whole session, and open() then discards the object.
        if (!stream.isValid()) {
            *error = QStringLiteral("GNOME refuses to cast the monitor %1, which moving the "
                                    "mouse needs: %2")
                         .arg(connector, stream.error().message());
            return false;
        }
        // The rectangle stays empty until open() reads the stream's Parameters after Start.
        m_streams.push_back({stream.value().path(), {}});
    }
    return !connectors.isEmpty();
}

QRect GnomePointerSession::layout() const {
    // QRect's union ignores empty rectangles, so unread monitors add nothing. For example,
    // (0,0,1920x1080) and (1920,0,1280x1024) give (0,0,3200x1080).
    QRect around;
    for (const Stream& stream : m_streams)
        around |= stream.monitor;
    return around;
}

// The point is in the desktop's logical coordinates and is sent as a place on one stream. notify()
// throws a RuntimeError once the session has failed.
void GnomePointerSession::moveTo(QPointF global) {
    std::vector<QRect> monitors;
    for (const Stream& stream : m_streams)
        monitors.push_back(stream.monitor);
    const StreamPlace target = streamPlaceOf(monitors, global);
    m_session->notify(QStringLiteral("NotifyPointerMotionAbsolute"),
                      {m_streams[target.monitor].path, target.place.x(), target.place.y()});
}

void GnomePointerSession::button(std::uint32_t evdev, bool down) {
    m_session->notify(QStringLiteral("NotifyPointerButton"), {static_cast<int>(evdev), down});
}

void GnomePointerSession::scroll(std::uint32_t axis, int steps) {
    m_session->notify(QStringLiteral("NotifyPointerAxisDiscrete"), {axis, steps});
}

} // namespace quillet::platform::wayland
