#pragma once

#include <QObject>

#include <cstdint>

namespace quillet::platform {
class HotKeys;
}

namespace quillet::keys {

// Shortcut value bits: the virtual key in the low byte, plus these modifiers.
inline constexpr std::uint16_t ShortcutShift = 0x2000;
inline constexpr std::uint16_t ShortcutCtrl = 0x4000;
inline constexpr std::uint16_t ShortcutAlt = 0x8000;
inline constexpr std::uint16_t ShortcutModifiers = ShortcutShift | ShortcutCtrl | ShortcutAlt;

// One system-wide shortcut. Setting a non-zero shortcut registers it (a taken combination
// fails silently and the value is kept anyway); setting 0 releases it. The slot holds at
// most one registration: that of its current value.
class HotKeySlot : public QObject {
    Q_OBJECT
public:
    explicit HotKeySlot(platform::HotKeys& hotKeys, QObject* parent = nullptr);
    ~HotKeySlot() override;

    std::uint16_t hotKey() const { return m_hotKey; }
    void setHotKey(std::uint16_t value);

    // While disabled nothing is registered; the value is kept and registered on enabling.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The registration id, unique in the system while the slot lives.
    int slotId() const { return m_slotId; }
    // Whether the current shortcut is registered with the system.
    bool isRegistered() const { return m_registered; }

signals:
    // The shortcut was pressed: the key part and the modifier bits of hotKey(). It is
    // emitted from the event loop, so a receiver must not let an error escape.
    void hotKeyPressed(quillet::keys::HotKeySlot* sender, std::uint8_t key,
                       std::uint16_t modifiers);

private:
    void registerCurrent();
    void releaseCurrent();

    platform::HotKeys& m_hotKeys;
    std::uint16_t m_hotKey = 0;
    bool m_enabled = true;
    bool m_registered = false;
    int m_slotId = 0;
};

} // namespace quillet::keys
