#pragma once

#include "platform/wayland/WaylandKeymap.h"

#include <QString>

#include <cstdint>

namespace quillet::platform::wayland {

// What a keyboard typing through a WaylandKeymap says about its keys, whatever carries
// them to the compositor.

// The evdev code of the key the virtual key presses (the scan code of set 1 for the keys
// it has), 0 when none.
std::uint32_t evdevCodeOf(const WaylandKeymap& keymap, std::uint8_t virtualKey);

// The text a key's cap shows for the symbol it types without modifiers: the character in
// upper case, or the symbol's name for keys that type none; empty for no symbol.
QString keyCapText(std::uint32_t keysym);

} // namespace quillet::platform::wayland
