#pragma once

#include "platform/HotKeys.h"
#include "platform/wayland/WaylandKeymap.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <optional>

namespace quillet::platform {

namespace wayland {
// The trigger the desktop's shortcut services take for Mod* bits and a key symbol, such
// as "CTRL+ALT+k"; empty when the symbol has no name.
QString shortcutTrigger(std::uint32_t modifiers, std::uint32_t keysym);
} // namespace wayland

// System-wide shortcuts through the desktop portal's GlobalShortcuts interface, which
// GNOME offers from version 48 on. The portal binds the shortcuts of a session all at
// once, and a session only once: the registrations made during one pass of the event loop
// are bound together in a fresh session, and a change closes it and binds anew (nothing
// happens when the set is the same). The desktop may ask the user first, so the answer
// comes later: a registration is taken in good faith, and one the portal does not bind
// with a trigger (the user declined it, another program holds the combination) is refused
// afterwards, as is one whose trigger the user clears later or whose session the desktop
// ends. Closing the session gives everything back. The shortcuts are named after their
// triggers.
class PortalHotKeys : public HotKeys {
    Q_OBJECT
public:
    // The version of the portal's GlobalShortcuts interface on the bus; nothing when the
    // portal does not offer it.
    static std::optional<unsigned> portalVersion(const QDBusConnection& bus);

    explicit PortalHotKeys(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalHotKeys() override;

    int acquireId() override { return m_nextId++; }
    void releaseId(int id) override { unregisterHotKey(id); }
    bool registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) override;
    void unregisterHotKey(int id) override;

    // Whether the portal has answered for every registration made so far.
    bool isSettled() const { return m_step == Step::Idle && !m_rebind.isActive(); }

private slots:
    void responded(const QDBusMessage& message);
    void activated(const QDBusMessage& message);
    void sessionClosed(const QDBusMessage& message);
    // The user changed the session's shortcuts in the desktop's settings.
    void shortcutsChanged(const QDBusMessage& message);

private:
    enum class Step { Idle, Creating, Binding };
    using Triggers = std::map<QString, int>; // trigger -> registration id

    void rebind();
    Triggers wanted() const;
    void closeSession();
    bool request(const QString& method, const QVariantList& arguments, const QString& token);
    void listenTo(const QString& request, bool on);
    void bind(const QString& session);
    void finish(const QStringList& boundTriggers);
    // Lets go of the bound shortcuts not among triggers: refused from now on.
    void keepOnly(const QStringList& triggers);

    QDBusConnection m_bus;
    wayland::WaylandKeymap m_keymap; // the key symbols of the virtual keys
    int m_nextId = 1;
    std::map<int, QString> m_registrations; // id -> trigger, held or in good faith
    Triggers m_asked;                       // what the pending request binds
    Triggers m_bound;                       // what the open session holds
    QString m_session;
    QString m_request;
    Step m_step = Step::Idle;
    bool m_changedMeanwhile = false;
    int m_token = 0;
    QTimer m_rebind;
};

} // namespace quillet::platform
