#include "keys/HotKeySlot.h"

#include "platform/HotKeys.h"

namespace quillet::keys {

namespace {

std::uint32_t registrationModifiers(std::uint16_t value) {
    std::uint32_t modifiers = 0;
    if (value & ShortcutAlt)
        modifiers |= platform::ModAlt;
    if (value & ShortcutCtrl)
        modifiers |= platform::ModControl;
    if (value & ShortcutShift)
        modifiers |= platform::ModShift;
    return modifiers;
}

} // namespace

HotKeySlot::HotKeySlot(platform::HotKeys& hotKeys, QObject* parent)
    : QObject(parent), m_hotKeys(hotKeys), m_slotId(hotKeys.acquireId()) {
    connect(&m_hotKeys, &platform::HotKeys::pressed, this, [this](int id) {
        if (id == m_slotId && m_registered)
            emit hotKeyPressed(this, static_cast<std::uint8_t>(m_hotKey & 0xFF),
                               static_cast<std::uint16_t>(m_hotKey & ShortcutModifiers));
    });
    connect(&m_hotKeys, &platform::HotKeys::refused, this, [this](int id) {
        if (id == m_slotId)
            m_registered = false;
    });
}

HotKeySlot::~HotKeySlot() {
    setHotKey(0);
    m_hotKeys.releaseId(m_slotId);
}

void HotKeySlot::registerCurrent() {
    // The registered key is the value without its three modifier bits. A value whose key
    // part is empty or wider than a virtual key names no key: it cannot be registered
    // (cutting it down to a byte would take some other key).
    const std::uint16_t key = m_hotKey & ~ShortcutModifiers;
    m_registered = key != 0 && key <= 0xFF &&
                   m_hotKeys.registerHotKey(m_slotId, registrationModifiers(m_hotKey),
                                            static_cast<std::uint8_t>(key));
}

void HotKeySlot::releaseCurrent() {
    if (m_registered)
        m_hotKeys.unregisterHotKey(m_slotId);
    m_registered = false;
}

void HotKeySlot::setHotKey(std::uint16_t value) {
    if (value == m_hotKey)
        return;
    // An earlier registration is released before a new one is made, so a slot never
    // keeps a combination it no longer shows.
    if (m_enabled)
        releaseCurrent();
    m_hotKey = value;
    if (m_enabled && value != 0)
        registerCurrent();
}

void HotKeySlot::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        releaseCurrent();
    else if (m_hotKey != 0)
        registerCurrent();
}

} // namespace quillet::keys
