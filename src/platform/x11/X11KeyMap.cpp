#include "platform/x11/X11KeyMap.h"

#include "platform/Keyboard.h"
#include "platform/x11/VirtualKeys.h"

#include <xkbcommon/xkbcommon.h>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

namespace quillet::platform::x11 {

namespace {

constexpr std::uint16_t kShift = 0x100;
constexpr std::uint16_t kCtrl = 0x200;

// What the key gives with the modifiers, as a client translating the event would see it.
KeySym translate(XkbDescPtr xkb, unsigned keycode, int group, unsigned modifiers) {
    unsigned consumed = 0;
    KeySym keysym = NoSymbol;
    if (!XkbTranslateKeyCode(xkb, static_cast<KeyCode>(keycode),
                             XkbBuildCoreState(modifiers, group), &consumed, &keysym))
        return NoSymbol;
    return keysym;
}

char32_t characterOf(KeySym keysym) {
    return keysym == NoSymbol ? 0 : xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
}

// A key of the layout that is not spare, with what it types plain and shifted.
struct Key {
    unsigned keycode;
    KeySym plain;
    KeySym shifted;
};

// Reads the keys of the layout; the spare ones go to spare, in ascending order.
std::vector<Key> readKeys(XkbDescPtr xkb, int group,
                          const std::function<bool(unsigned)>& spareAnyway,
                          std::vector<unsigned>& spare) {
    std::vector<Key> keys;
    for (unsigned keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
        if (spareAnyway(keycode) ||
            (XkbKeyNumSyms(xkb, keycode) == 0 && !XkbKeyHasActions(xkb, keycode))) {
            spare.push_back(keycode);
            continue;
        }
        keys.push_back({keycode, translate(xkb, keycode, group, 0),
                        translate(xkb, keycode, group, ShiftMask)});
    }
    return keys;
}

// The virtual keys given to the keys so far: the keycode and plain symbol of each virtual
// key, and the virtual key whose characters each keycode types.
struct Assignment {
    std::array<unsigned, 256>& keycodes;
    std::array<unsigned long, 256>& keysyms;
    std::array<std::uint8_t, 256> virtualKeyOf{}; // by keycode

    void assign(std::uint8_t virtualKey, const Key& key) {
        keycodes[virtualKey] = key.keycode;
        keysyms[virtualKey] = key.plain;
        if (virtualKeyOf[key.keycode] == 0)
            virtualKeyOf[key.keycode] = virtualKey;
    }
};

// A key's own virtual key, from the symbol it types without modifiers.
void assignOwnVirtualKeys(const std::vector<Key>& keys, Assignment& assignment) {
    for (const Key& key : keys) {
        const std::uint8_t virtualKey = virtualKeyForKeysym(key.plain);
        if (virtualKey != 0 && !isSpareVirtualKey(virtualKey) &&
            assignment.keycodes[virtualKey] == 0)
            assignment.assign(virtualKey, key);
    }
}

// Virtual keys whose symbol is on a key already taken (the left Shift of 0xA0) or only on
// a shifted level press that key; its characters stay with the key's own virtual key.
void assignSharedVirtualKeys(const std::vector<Key>& keys, Assignment& assignment) {
    for (int virtualKey = 1; virtualKey < 0xFF; ++virtualKey) {
        const KeySym wanted = keysymForVirtualKey(static_cast<std::uint8_t>(virtualKey));
        if (wanted == NoSymbol || assignment.keycodes[virtualKey] != 0)
            continue;
        for (const Key& key : keys) {
            if (key.plain == wanted || key.shifted == wanted) {
                assignment.keycodes[virtualKey] = key.keycode;
                assignment.keysyms[virtualKey] = key.plain;
                break;
            }
        }
    }
}

// Keys that type characters but have no virtual key yet get an unassigned one.
void assignUnassignedVirtualKeys(const std::vector<Key>& keys, Assignment& assignment) {
    const auto isFree = [&](int virtualKey) {
        const auto candidate = static_cast<std::uint8_t>(virtualKey);
        return assignment.keycodes[candidate] == 0 && keysymForVirtualKey(candidate) == 0 &&
               !isSpareVirtualKey(candidate);
    };
    int nextFree = 1;
    for (const Key& key : keys) {
        if (assignment.virtualKeyOf[key.keycode] != 0 ||
            (characterOf(key.plain) == 0 && characterOf(key.shifted) == 0))
            continue;
        while (nextFree < 0xFF && !isFree(nextFree))
            ++nextFree;
        if (nextFree == 0xFF)
            break;
        assignment.assign(static_cast<std::uint8_t>(nextFree), key);
    }
}

// The characters: main keys before the keypad, plain before shifted.
void addTypedCharacters(const std::vector<Key>& keys, const Assignment& assignment,
                        std::unordered_map<char32_t, std::uint16_t>& characters) {
    for (const bool keypad : {false, true}) {
        for (const bool shifted : {false, true}) {
            for (const Key& key : keys) {
                const std::uint8_t virtualKey = assignment.virtualKeyOf[key.keycode];
                if (virtualKey == 0 || bool(IsKeypadKey(key.plain)) != keypad)
                    continue;
                const char32_t ch = characterOf(shifted ? key.shifted : key.plain);
                if (ch != 0 && !characters.contains(ch))
                    characters.emplace(ch, std::uint16_t((shifted ? kShift : 0) | virtualKey));
            }
        }
    }
}

// Control characters as Windows types them: Ctrl+Enter for a line feed, Ctrl with the
// letter for the others without a key of their own.
void addControlCharacters(const std::array<unsigned, 256>& keycodes,
                          std::unordered_map<char32_t, std::uint16_t>& characters) {
    if (keycodes[vk::Return] != 0)
        characters.emplace(U'\n', std::uint16_t(kCtrl | vk::Return));
    for (char32_t ch = 1; ch <= 26; ++ch) {
        const auto letter = static_cast<std::uint8_t>('A' + ch - 1);
        if (keycodes[letter] != 0)
            characters.emplace(ch, std::uint16_t(kCtrl | letter));
    }
}

} // namespace

X11KeyMap::X11KeyMap(const _XkbDesc* constXkb, int group,
                     const std::function<bool(unsigned)>& spareAnyway) {
    // Xlib's look-ups take a non-const description but do not change it.
    auto* xkb = const_cast<XkbDescPtr>(constXkb);
    const std::vector<Key> keys = readKeys(xkb, group, spareAnyway, m_spare);
    Assignment assignment{m_keycodes, m_keysyms};
    assignOwnVirtualKeys(keys, assignment);
    assignSharedVirtualKeys(keys, assignment);
    assignUnassignedVirtualKeys(keys, assignment);
    addTypedCharacters(keys, assignment, m_keys);
    addControlCharacters(m_keycodes, m_keys);
}

std::uint16_t X11KeyMap::keyForCharacter(char32_t ch) const {
    const auto found = m_keys.find(ch);
    return found == m_keys.end() ? 0 : found->second;
}

} // namespace quillet::platform::x11
