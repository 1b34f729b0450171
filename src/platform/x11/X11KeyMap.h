#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

struct _XkbDesc;

namespace quillet::platform::x11 {

// Virtual keys that stand for the spare keys bound to characters the layout lacks: the
// n-th spare key is FirstSpareVirtualKey + n. Windows leaves this block unassigned.
inline constexpr std::uint8_t FirstSpareVirtualKey = 0xC1;
inline constexpr int SpareVirtualKeyCount = 26;

inline bool isSpareVirtualKey(std::uint8_t virtualKey) {
    return virtualKey >= FirstSpareVirtualKey &&
           virtualKey < FirstSpareVirtualKey + SpareVirtualKeyCount;
}

// One reading of the keyboard layout, as the synthesizer needs it: the key (virtual key
// and Shift) that types a character, the keycode a virtual key presses, and the spare
// keycodes (no symbols, no actions) that can be bound to other characters.
//
// Keys whose symbol has a virtual key of its own get that one; other keys that type
// characters (the umlauts of a German layout, say) get one of the virtual keys Windows
// leaves unassigned, so that everything the layout types is typed with its own key.
class X11KeyMap {
public:
    X11KeyMap() = default;
    // group: the active keyboard group. spareAnyway: keycodes that count as spare whatever
    // they hold (the ones this program has bound itself).
    X11KeyMap(const _XkbDesc* xkb, int group, const std::function<bool(unsigned)>& spareAnyway);

    // The virtual key in the low byte, 0x100 for Shift, 0x200 for Ctrl; 0 when the layout
    // has no key for ch.
    std::uint16_t keyForCharacter(char32_t ch) const;
    // 0 when the layout has no key for the virtual key.
    unsigned keycodeOf(std::uint8_t virtualKey) const { return m_keycodes[virtualKey]; }
    // The symbol of the key without modifiers, 0 when none.
    unsigned long keysymOf(std::uint8_t virtualKey) const { return m_keysyms[virtualKey]; }
    // In ascending order.
    const std::vector<unsigned>& spareKeycodes() const { return m_spare; }

private:
    std::array<unsigned, 256> m_keycodes{};
    std::array<unsigned long, 256> m_keysyms{};
    std::unordered_map<char32_t, std::uint16_t> m_keys;
    std::vector<unsigned> m_spare;
};

} // namespace quillet::platform::x11
