#pragma once

#include "platform/wayland/WaylandKeymap.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace quillet::platform::wayland {

// What a keyboard typing through a WaylandKeymap says about its keys, whatever carries
// them to the compositor.

// The evdev code of the key the virtual key presses (the scan code of set 1 for the keys
// it has), 0 when none.
std::uint32_t evdevCodeOf(const WaylandKeymap& keymap, std::uint8_t virtualKey);

// The text the key's cap shows: the character it types, upper case, or the keysym's name.
QString keyCapName(const WaylandKeymap& keymap, std::uint8_t virtualKey);

// Whether the virtual key is down, given which keycodes are held; the generic modifier
// keys stand for both keys of their kind.
bool isVirtualKeyDown(const WaylandKeymap& keymap, std::uint8_t virtualKey,
                      const std::function<bool(unsigned keycode)>& held);

} // namespace quillet::platform::wayland
