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
                               static_cast<std::uint16_t>(m_hotKey & 0xE000));
    });
}

HotKeySlot::~HotKeySlot() {
    setHotKey(0);
    m_hotKeys.releaseId(m_slotId);
}

void HotKeySlot::registerCurrent() {
    // The registered key is the value without its three modifier bits.
    m_registered = m_hotKeys.registerHotKey(m_slotId, registrationModifiers(m_hotKey),
                                            static_cast<std::uint8_t>(m_hotKey & 0x1FFF));
}

void HotKeySlot::releaseCurrent() {
    if (m_registered)
        m_hotKeys.unregisterHotKey(m_slotId);
    m_registered = false;
}

void HotKeySlot::setHotKey(std::uint16_t value) {
    if (value == m_hotKey)
        return;
    if (m_enabled) {
        if (value != 0) {
            m_hotKey = value;
            // An earlier registration under the same id stays until 0 is set.
            if (!m_registered)
                registerCurrent();
        } else {
            releaseCurrent();
        }
    }
    m_hotKey = value;
}

void HotKeySlot::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        if (m_hotKey != 0)
            registerCurrent();
    } else if (m_hotKey != 0) {
        releaseCurrent();
    }
}

} // namespace quillet::keys
