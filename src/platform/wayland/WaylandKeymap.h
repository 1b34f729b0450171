#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillet::platform::wayland {

// The evdev code of the key a virtual key presses on a US keyboard, 0 when none.
unsigned usKeyOf(std::uint8_t virtualKey);
// The name of a key symbol as xkbcommon spells it ("k", "F12", "semicolon"); empty when
// the symbol has none.
std::string keysymName(std::uint32_t keysym);
// The virtual keys Windows leaves unassigned or to the makers of keyboards, which no key
// string and no recorded US keyboard presses: free to stand for keys of characters.
std::vector<std::uint8_t> spareVirtualKeys();
// The key of a control character as Windows types it: Ctrl+Enter for a line feed, Ctrl
// with the letter for the others up to 26; 0 for every other character. The virtual key
// in the low byte, 0x200 for Ctrl.
std::uint16_t controlCharacterKey(char32_t ch);
// Whether the virtual key is down, down telling it for single keys: the generic
// modifier keys stand for both keys of their kind.
bool isVirtualKeyDown(std::uint8_t virtualKey, const std::function<bool(std::uint8_t)>& down);

// The keymap of this program's virtual keyboard, which it writes itself: a US keyboard
// whose keys sit at their evdev keycodes, and character keys that type whatever
// characters the text needs, bound on demand.
//
// The virtual keys of the logic press fixed keys: letters, digits, punctuation, function,
// editing, cursor, keypad and modifier keys. Every character key has a virtual key of its
// own among those Windows leaves unassigned and a keycode of its own that no US key uses.
// A character key types a letter in its two cases (plain the lower one, with Shift the
// upper one) or any other character on both levels, so that Shift does what it does on a
// layout key.
//
// A key keeps its character until the key is wanted for another one and every key is
// taken: then the one used longest ago is bound anew. Keys of characters still wanted
// keep theirs, and so does everything already sent, whatever comes after.
class WaylandKeymap {
public:
    // Key codes are xkb keycodes: evdev codes plus 8.
    static constexpr unsigned EvdevOffset = 8;
    // The modifier masks of the keymap, as the modifiers request takes them.
    static constexpr std::uint32_t ShiftMask = 1u << 0;
    static constexpr std::uint32_t ControlMask = 1u << 2;
    static constexpr std::uint32_t AltMask = 1u << 3;   // Mod1
    static constexpr std::uint32_t SuperMask = 1u << 6; // Mod4

    WaylandKeymap();

    // The key that types ch now: the virtual key in the low byte, 0x100 for Shift, 0x200
    // for Ctrl; 0 when no key types it (yet).
    std::uint16_t keyForCharacter(char32_t ch) const;
    // Whether ch is typed with a character key (one no key of the layout types).
    bool needsCharacterKey(char32_t ch) const;
    // The keycode a virtual key presses, 0 when none.
    unsigned keycodeOf(std::uint8_t virtualKey) const { return m_keycodes[virtualKey]; }
    // The symbol of the key without modifiers, 0 when none.
    std::uint32_t keysymOf(std::uint8_t virtualKey) const;
    // Whether a keycode is a key of the US keyboard, which it means whatever characters
    // the keymap binds elsewhere.
    static bool isLayoutKeycode(unsigned keycode);
    // Whether an X key code is an evdev code plus the offset (X key codes go up to 255).
    static bool hasEvdevCode(int xKeycode) {
        return xKeycode > static_cast<int>(EvdevOffset) && xKeycode <= 255;
    }
    // The modifier a keycode stands for, 0 when none.
    std::uint32_t modifierOf(unsigned keycode) const;
    bool isCharacterKey(std::uint8_t virtualKey) const;
    // How many character keys there are.
    int capacity() const { return static_cast<int>(m_characterKeys.size()); }

    // Binds the characters that need a character key and have none yet, the first
    // ones first, as far as the keys go; the keys of every character listed stay. Whether
    // the keymap changed.
    bool bind(const std::vector<char32_t>& characters);
    // Notes that a key was pressed: character keys used last are bound anew last.
    void used(std::uint8_t virtualKey);

    // The keymap in the text form of xkbcommon.
    std::string text() const;

private:
    struct CharacterKey {
        std::uint8_t virtualKey = 0;
        unsigned keycode = 0;
        char32_t plain = 0;
        char32_t shifted = 0;
        std::uint64_t lastUse = 0;
        bool types(char32_t ch) const { return ch != 0 && (ch == plain || ch == shifted); }
        bool bound() const { return plain != 0; }
    };

    const CharacterKey* characterKeyFor(char32_t ch) const;
    bool wanted(const CharacterKey& key, const std::vector<char32_t>& characters) const;

    std::array<unsigned, 256> m_keycodes{};
    std::unordered_map<char32_t, std::uint16_t> m_layoutKeys;
    std::vector<CharacterKey> m_characterKeys;
    std::uint64_t m_uses = 0;
};

} // namespace quillet::platform::wayland
