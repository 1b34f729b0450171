#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace quillet::platform::wayland {

// A remote-desktop session of mutter (GNOME's compositor) on the session bus, through
// which this program's keys enter the desktop as if typed on a keyboard of its own.
// mutter makes the session's devices when it starts and ends the session when the
// program leaves the bus, so one session serves the program's whole life.
//
// Events go out without waiting for mutter, in order, a batch at a time: the bus holds
// only so many calls awaiting their answers for one connection. An event mutter refuses,
// or the end of the session, is reported by the next call.
class GnomeRemoteDesktop : public QObject {
    Q_OBJECT
public:
    // Whether mutter's remote-desktop service is on the bus.
    static bool reachable(const QDBusConnection& bus = QDBusConnection::sessionBus());
    // A started session for typing; nullptr, with error telling why, when mutter refuses
    // one.
    static std::unique_ptr<GnomeRemoteDesktop> open(QString* error);
    // A session not started yet, for what purpose says ("typing"); nullptr, with error
    // telling why, when mutter refuses one.
    static std::unique_ptr<GnomeRemoteDesktop> create(const QString& purpose, QString* error);
    ~GnomeRemoteDesktop() override;

    // Starts the session; false, with error set to mutter's reason, when it does not.
    bool start(QString* error);
    // The session's id, which links a screen-cast session to it.
    QString sessionId() const;

    // A key by its evdev code.
    void keycode(unsigned evdev, bool down);
    // Sends one event, a method of mutter's session interface.
    void notify(const QString& method, const QList<QVariant>& arguments);
    // Waits until mutter has handled every event sent before.
    void sync();
    // Returns at once; seen runs from the event loop, in context, once mutter has handled
    // every event sent before (of this session or another of this program's sessions).
    void mark(QObject* context, std::function<void()> seen);
    // The first event mutter refused, or the end of the session; empty while all is well.
    QString failure() const { return m_failure; }

signals:
    // mutter refused an event or ended the session (see failure()); once, from the event
    // loop.
    void failed(const QString& why);

private slots:
    void accepted() {}
    void refused(const QDBusError& error);
    void closed();

private:
    GnomeRemoteDesktop(QDBusConnection bus, QString path);
    void broke(const QString& why);
    void throwIfBroken();

    QDBusConnection m_bus;
    QString m_path;
    QString m_failure;
    int m_unanswered = 0; // events sent since the last sync()
};

} // namespace quillet::platform::wayland
