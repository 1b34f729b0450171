/*
 * Tracks whether the StatusNotifierWatcher service is registered on the session bus. The state is
 * queried once at construction; later registrations and unregistrations arrive through a service
 * watcher, and presentChanged is emitted only on a real change.
 */
#include "app/widgets/TrayHostWatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

namespace quillet::app {

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
}

TrayHostWatch::TrayHostWatch(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no such host, now or later.
    if (!bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(watcherService, bus,
                                        QDBusServiceWatcher::WatchForRegistration |
                                            QDBusServiceWatcher::WatchForUnregistration,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { setPresent(true); });
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { setPresent(false); });
    // The query comes after the connections, so a change just after the query still reaches
    // setPresent.
    m_present = bus.interface()->isServiceRegistered(watcherService);
}

void TrayHostWatch::setPresent(bool present) {
    // A repeated signal for an unchanged state emits nothing.
    if (m_present == present)
        return;
    m_present = present;
    emit presentChanged(present);
}

} // namespace quillet::app
