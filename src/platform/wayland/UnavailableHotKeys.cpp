/*
 * Refuses every system-wide shortcut, logging its id, modifiers and key at debug level so that
 * each refusal can be traced.
 */
#include "platform/wayland/UnavailableHotKeys.h"

#include "platform/wayland/WaylandLog.h"

namespace quillet::platform {

bool UnavailableHotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint8_t virtualKey) {
    qCDebug(wayland::lcWayland,
            "hot key %d (modifiers %u, key 0x%02x) refused: not on this desktop", id, modifiers,
            virtualKey);
    return false;
}

} // namespace quillet::platform
