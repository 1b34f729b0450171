#pragma once

#include <QString>

#include <cstdint>

namespace quillet::platform {
class Keyboard;
}

namespace quillet::common {

// The text a 16-bit shortcut value is shown as: "Shift+", "Ctrl+", "Alt+" as its bits say,
// then the name of the key in the low byte. Empty when the key has no name (0 included).
// Keys without a fixed name take the one the keyboard layout gives them, provided it is a
// single character.
QString shortcutDisplayText(std::uint16_t value, platform::Keyboard& keyboard);
// "Shift+", "Ctrl+", "Alt+" as the modifier bits of a shortcut value say, in that order.
QString shortcutModifiersText(std::uint16_t value);

} // namespace quillet::common
