/*
 * Turns hot-key registrations into accelerator grabs of the GNOME Shell extension, and turns the
 * shell's activations back into pressed signals. registerHotKey finds the virtual key's keysym
 * through the keymap, builds the accelerator text and stores the action number the extension
 * returns under the registration id. activated looks that number up to emit the id.
 * unregisterHotKey and the destructor give the grabs back.
 */
#include "platform/wayland/GnomeHotKeys.h"

#include "platform/wayland/WaylandLog.h"

namespace quillet::platform {

QString wayland::gnomeAccelerator(std::uint32_t modifiers, std::uint32_t keysym) {
    const std::string name = wayland::keysymName(keysym);
    if (name.empty())
        return {};
    // Modifiers go in a fixed order, Shift, Control, Alt, so Control with Alt on keysym k gives
    // "<Control><Alt>k"; other bits in modifiers are left out.
    QString accelerator;
    if (modifiers & ModShift)
        accelerator += QStringLiteral("<Shift>");
    if (modifiers & ModControl)
        accelerator += QStringLiteral("<Control>");
    if (modifiers & ModAlt)
        accelerator += QStringLiteral("<Alt>");
    return accelerator + QString::fromStdString(name);
}

GnomeHotKeys::GnomeHotKeys(wayland::GnomeShellExtension& extension, QObject* parent)
    : HotKeys(parent), m_extension(extension) {
    connect(&m_extension, &wayland::GnomeShellExtension::acceleratorActivated, this,
            &GnomeHotKeys::activated);
}

GnomeHotKeys::~GnomeHotKeys() {
    for (const auto& [id, action] : m_actions)
        m_extension.ungrab(action);
}

bool GnomeHotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) {
    const QString accelerator = wayland::gnomeAccelerator(modifiers, m_keymap.keysymOf(virtualKey));
    // A second registration under an id already held is refused, not replaced, so the grab stored
    // for it stays the one that gets ungrabbed.
    if (accelerator.isEmpty() || m_actions.contains(id))
        return false;
    const std::uint32_t action = m_extension.grab(accelerator);
    qCDebug(wayland::lcWayland, "hot key %d %s: action %u", id, qPrintable(accelerator), action);
    // Action 0 counts as refused, and nothing is stored for it.
    if (action == 0)
        return false;
    m_actions[id] = action;
    return true;
}

void GnomeHotKeys::unregisterHotKey(int id) {
    if (const auto found = m_actions.find(id); found != m_actions.end()) {
        m_extension.ungrab(found->second);
        m_actions.erase(found);
    }
}

void GnomeHotKeys::activated(std::uint32_t action) {
    // An action that no registration holds matches nothing and is dropped.
    for (const auto& [id, held] : m_actions)
        if (held == action) {
            emit pressed(id);
            return;
        }
}

} // namespace quillet::platform
