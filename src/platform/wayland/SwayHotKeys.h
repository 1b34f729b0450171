#pragma once

#include "platform/HotKeys.h"
#include "platform/wayland/WaylandKeymap.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>

class QJsonObject;

namespace quillet::platform {

namespace wayland {
class SwayIpc;
}

// System-wide shortcuts as key bindings of the sway compositor, made over its IPC socket.
// Each registration is a bindsym whose command is a nop naming this object and the
// registration; sway reports the press on a second connection as a "binding" event. sway
// replaces a binding of the same keys without a word, so a combination counts as taken
// when the loaded configuration binds it, when another registration here holds it, or when
// another process of ours claimed it (a lock file in the runtime folder, let go by the
// system even when that process is killed). Other programs binding keys at run time
// (swaymsg) cannot be seen. A reload of the configuration drops every run-time binding:
// the registrations are bound again, except those the new configuration binds itself.
class SwayHotKeys : public HotKeys {
    Q_OBJECT
public:
    // nullptr when sway's socket (path: $SWAYSOCK) does not answer.
    static std::unique_ptr<SwayHotKeys> open(const QString& path);

    SwayHotKeys(std::unique_ptr<wayland::SwayIpc> commands,
                std::unique_ptr<wayland::SwayIpc> events, const QString& path,
                QObject* parent = nullptr);
    ~SwayHotKeys() override;

    int acquireId() override;
    void releaseId(int id) override;
    bool registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) override;
    void unregisterHotKey(int id) override;

signals:
    // The registrations were bound again after sway reloaded its configuration.
    void configurationReloaded();

private:
    struct Registration {
        QString combination;
        // The claim of the combination among the processes of this program; -1 for none.
        int claimFd = -1;
        // False while the configuration binds the combination itself (after a reload).
        bool bound = false;
    };

    bool heldHere(const QString& combination) const;
    // The claim's file descriptor; nullopt when another process holds the combination,
    // -1 when the runtime folder takes no claim.
    std::optional<int> claim(const QString& combination) const;
    bool bind(int id, Registration& registration);
    void unbind(Registration& registration);
    void release(Registration& registration);
    void handleEvent(std::uint32_t type, const QJsonObject& body);
    void bindAgain();

    std::unique_ptr<wayland::SwayIpc> m_commands;
    std::unique_ptr<wayland::SwayIpc> m_events;
    QString m_claimPrefix;
    QString m_markerPrefix;
    wayland::WaylandKeymap m_keymap;
    int m_nextId = 1;
    std::set<int> m_liveIds;
    std::map<int, Registration> m_registrations;
};

} // namespace quillet::platform
