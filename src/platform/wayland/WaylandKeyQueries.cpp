/*
 * Answers questions about keys from a WaylandKeymap and from xkbcommon keysyms, sending nothing to
 * the compositor.
 */
#include "platform/wayland/WaylandKeyQueries.h"

#include "platform/Keyboard.h"
#include "platform/TypingHint.h"

#include <xkbcommon/xkbcommon.h>

namespace quillet::platform::wayland {

std::uint32_t evdevCodeOf(const WaylandKeymap& keymap, std::uint8_t virtualKey) {
    const unsigned keycode = keymap.keycodeOf(virtualKey);
    // Keymap keycodes are evdev codes plus EvdevOffset; a lower keycode, including 0 for an
    // unmapped key, yields 0 instead of wrapping the unsigned subtraction.
    return keycode >= WaylandKeymap::EvdevOffset ? keycode - WaylandKeymap::EvdevOffset : 0;
}

QString keyCapText(std::uint32_t keysym) {
    if (keysym == XKB_KEY_NoSymbol)
        return {};
    const char32_t ch = xkb_keysym_to_utf32(keysym);
    // A space would show a blank cap, so it falls through to the keysym's name.
    if (keyMayBeMadeFor(ch) && ch != U' ')
        return QString::fromUcs4(&ch, 1).toUpper();
    char name[64] = {};
    return xkb_keysym_get_name(keysym, name, sizeof name) > 0 ? QString::fromLatin1(name)
                                                              : QString();
}

} // namespace quillet::platform::wayland
