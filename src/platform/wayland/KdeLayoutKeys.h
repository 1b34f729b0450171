#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct xkb_keymap;

namespace quillet::platform::wayland {

// How one character is typed on a keyboard layout: a key, and the modifier keys held
// while it goes down. All are evdev codes.
struct KeyStroke {
    unsigned key = 0;
    bool shift = false;              // Shift is among the modifiers
    std::vector<unsigned> modifiers; // every modifier key, Shift included, in press order

    bool operator==(const KeyStroke&) const = default;
};

// The keys of the user's own keyboard layout, as a compositor that takes key codes only
// (no keymap of the program's own) types them: which key and which level keys (Shift,
// AltGr and the like) type a character, and which key a virtual key of the logic
// presses.
//
// Letter virtual keys press the key whose plain level is that letter, as Windows maps
// them by the key's label; all other virtual keys press the key at their place on a US
// keyboard. Characters are looked for on every key, the levels reached with fewer
// modifier keys first; levels that need Ctrl, Alt, the Windows key or a lock are not
// used, as they would do other things in the window that gets them.
class KdeLayoutKeys {
public:
    // The keys of layout (a group of keymap; 0 is the first one). The keymap is not kept.
    KdeLayoutKeys(xkb_keymap* keymap, unsigned layout);

    // How ch is typed; nothing when no key of the layout types it.
    std::optional<KeyStroke> strokeFor(char32_t ch) const;
    // The evdev code a virtual key presses, 0 when none.
    unsigned keyOf(std::uint8_t virtualKey) const { return m_keys[virtualKey]; }
    // The virtual key that presses an evdev key, 0 when none.
    std::uint8_t virtualKeyOf(unsigned key) const;
    // The symbol the virtual key's key types without modifiers, 0 when none.
    std::uint32_t keysymOf(std::uint8_t virtualKey) const;

private:
    struct Typed {
        char32_t ch;
        KeyStroke stroke;
    };
    std::array<unsigned, 256> m_keys{};
    std::vector<Typed> m_typed; // the best stroke of each character, in the order found
    std::vector<std::pair<unsigned, std::uint32_t>> m_plainKeysyms; // evdev, keysym
};

} // namespace quillet::platform::wayland
