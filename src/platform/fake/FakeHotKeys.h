#pragma once

#include "platform/HotKeys.h"

#include <QMap>
#include <QSet>

namespace quillet::platform {

// Registrations kept in memory; combinations can be marked as held by other programs.
class FakeHotKeys : public HotKeys {
    Q_OBJECT
public:
    using HotKeys::HotKeys;

    struct Combination {
        std::uint32_t modifiers = 0;
        std::uint8_t virtualKey = 0;
        bool operator==(const Combination&) const = default;
    };

    int acquireId() override;
    void releaseId(int id) override;
    bool registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) override;
    void unregisterHotKey(int id) override;

    // Another program holds this combination.
    void holdElsewhere(std::uint32_t modifiers, std::uint8_t virtualKey);
    // The service lets a registration go after taking it, as a portal does whose user
    // declined the shortcut.
    void refuseLater(int id);
    // The user presses the combination; returns whether a registration of ours took it.
    bool press(std::uint32_t modifiers, std::uint8_t virtualKey);

    QMap<int, Combination> registrations() const { return m_registrations; }
    QSet<int> liveIds() const { return m_liveIds; }

private:
    bool isTaken(const Combination& combination) const;

    int m_nextId = 1;
    QSet<int> m_liveIds;
    QMap<int, Combination> m_registrations;
    QList<Combination> m_heldElsewhere;
};

} // namespace quillet::platform
