#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace quillet::platform::wayland {

// One shortcut as the desktop portal's GlobalShortcuts interface carries it (D-Bus type
// (sa{sv})): its id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

inline QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Registers the types with QtDBus; call before the first use.
void registerPortalShortcutTypes();

} // namespace quillet::platform::wayland

Q_DECLARE_METATYPE(quillet::platform::wayland::PortalShortcut)
