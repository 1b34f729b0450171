#pragma once

#include <QObject>

#include <cstdint>

namespace quillet::platform {

// Modifier bits of a hot-key registration.
inline constexpr std::uint32_t ModAlt = 1;
inline constexpr std::uint32_t ModControl = 2;
inline constexpr std::uint32_t ModShift = 4;

// System-wide shortcuts. A registration fails when any other holder (another program,
// another process of ours, or an earlier registration of ours) has the same combination.
class HotKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A registration id unique in the system for as long as it is held.
    virtual int acquireId() = 0;
    virtual void releaseId(int id) = 0;

    // Registers modifiers (Mod* bits) + virtual key under id. False when it is taken.
    virtual bool registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) = 0;
    virtual void unregisterHotKey(int id) = 0;

signals:
    // Delivered on the UI thread when the shortcut registered under id is pressed.
    void pressed(int id);
    // A registration that was taken in good faith was refused later: by a service that
    // answers only once the user has decided, or that let it go. Nothing is held under id
    // any more, and nothing is to be unregistered.
    void refused(int id);
};

} // namespace quillet::platform
