#include "platform/wayland/KdeLayoutWatch.h"

#include "platform/wayland/WaylandLog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace quillet::platform {

namespace {

const QString kService = QStringLiteral("org.kde.keyboard");
const QString kPath = QStringLiteral("/Layouts");
const QString kInterface = QStringLiteral("org.kde.KeyboardLayouts");

} // namespace

KdeLayoutWatch::KdeLayoutWatch(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Connected first, so that no change between the question and the answer is missed.
    bus.connect(kService, kPath, kInterface, QStringLiteral("layoutChanged"), this,
                SLOT(layoutChanged(uint)));
    if (!bus.interface()->isServiceRegistered(kService))
        return; // a single layout
    const QDBusReply<uint> current = bus.call(
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("getLayout")));
    if (current.isValid())
        m_layout = current.value();
}

void KdeLayoutWatch::layoutChanged(uint index) {
    qCDebug(wayland::lcWayland, "keyboard layout %u is the current one", index);
    m_layout = index;
}

} // namespace quillet::platform
