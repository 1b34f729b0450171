#pragma once

#include <Qt>

#include <cstdint>

namespace quillet::authoring {

// What a key press does to a hot-key field, which holds a 16-bit shortcut value (virtual
// key in the low byte, Shift, Ctrl and Alt bits above it). A combination needs Ctrl or Alt:
// a key alone and a key with Shift alone are refused, so that typing in other fields never
// collides with a shortcut.
struct HotKeyPress {
    enum class Effect {
        Set,       // the field takes value
        Clear,     // Backspace or Delete alone: no shortcut
        Modifiers, // only modifiers are held so far; value holds their bits
        Ignore,    // not for the field: it keeps its value and the window gets the key
    };
    Effect effect = Effect::Ignore;
    std::uint16_t value = 0;
    bool operator==(const HotKeyPress&) const = default;
};

// qtKey and modifiers as a key event reports them.
HotKeyPress hotKeyForKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);

// The virtual key of a Qt key, 0 when it has none. keypad: the key is on the numeric
// keypad. Punctuation maps to the key that carries it on a US keyboard, shifted or not.
std::uint8_t virtualKeyForQtKey(int qtKey, bool keypad);

} // namespace quillet::authoring
