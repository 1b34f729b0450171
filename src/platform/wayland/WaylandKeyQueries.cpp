#include "platform/wayland/WaylandKeyQueries.h"

#include "platform/Keyboard.h"
#include "platform/TypingHint.h"

#include <xkbcommon/xkbcommon.h>

namespace quillet::platform::wayland {

std::uint32_t evdevCodeOf(const WaylandKeymap& keymap, std::uint8_t virtualKey) {
    const unsigned keycode = keymap.keycodeOf(virtualKey);
    return keycode >= WaylandKeymap::EvdevOffset ? keycode - WaylandKeymap::EvdevOffset : 0;
}

QString keyCapName(const WaylandKeymap& keymap, std::uint8_t virtualKey) {
    const xkb_keysym_t keysym = keymap.keysymOf(virtualKey);
    if (keysym == XKB_KEY_NoSymbol)
        return {};
    const char32_t ch = xkb_keysym_to_utf32(keysym);
    if (keyMayBeMadeFor(ch) && ch != U' ')
        return QString::fromUcs4(&ch, 1).toUpper();
    char name[64] = {};
    return xkb_keysym_get_name(keysym, name, sizeof name) > 0 ? QString::fromLatin1(name)
                                                              : QString();
}

bool isVirtualKeyDown(const WaylandKeymap& keymap, std::uint8_t virtualKey,
                      const std::function<bool(unsigned keycode)>& held) {
    const auto down = [&](std::uint8_t key) {
        const unsigned keycode = keymap.keycodeOf(key);
        return keycode != 0 && held(keycode);
    };
    switch (virtualKey) {
    case vk::Shift:
        return down(0xA0) || down(0xA1);
    case vk::Control:
        return down(0xA2) || down(0xA3);
    case vk::Menu:
        return down(0xA4) || down(0xA5);
    default:
        return down(virtualKey);
    }
}

} // namespace quillet::platform::wayland
