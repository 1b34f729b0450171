#include "platform/wayland/WaylandKeymap.h"

#include "platform/Keyboard.h"
#include "platform/TypingHint.h"

#include <algorithm>
#include <map>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace quillet::platform::wayland {

namespace {

constexpr std::uint16_t kShift = 0x100;
constexpr std::uint16_t kCtrl = 0x200;

// A key of the US keyboard: the virtual keys that press it, its evdev code and what it
// types without and with Shift (0: the same as without).
struct LayoutKey {
    std::uint8_t virtualKey;
    std::uint8_t evdev;
    xkb_keysym_t plain;
    xkb_keysym_t shifted = 0;
};

// Several virtual keys of one key share its row (the generic Shift and the left one).
constexpr LayoutKey kLayout[] = {
    {'A', 30, XKB_KEY_a, XKB_KEY_A},
    {'B', 48, XKB_KEY_b, XKB_KEY_B},
    {'C', 46, XKB_KEY_c, XKB_KEY_C},
    {'D', 32, XKB_KEY_d, XKB_KEY_D},
    {'E', 18, XKB_KEY_e, XKB_KEY_E},
    {'F', 33, XKB_KEY_f, XKB_KEY_F},
    {'G', 34, XKB_KEY_g, XKB_KEY_G},
    {'H', 35, XKB_KEY_h, XKB_KEY_H},
    {'I', 23, XKB_KEY_i, XKB_KEY_I},
    {'J', 36, XKB_KEY_j, XKB_KEY_J},
    {'K', 37, XKB_KEY_k, XKB_KEY_K},
    {'L', 38, XKB_KEY_l, XKB_KEY_L},
    {'M', 50, XKB_KEY_m, XKB_KEY_M},
    {'N', 49, XKB_KEY_n, XKB_KEY_N},
    {'O', 24, XKB_KEY_o, XKB_KEY_O},
    {'P', 25, XKB_KEY_p, XKB_KEY_P},
    {'Q', 16, XKB_KEY_q, XKB_KEY_Q},
    {'R', 19, XKB_KEY_r, XKB_KEY_R},
    {'S', 31, XKB_KEY_s, XKB_KEY_S},
    {'T', 20, XKB_KEY_t, XKB_KEY_T},
    {'U', 22, XKB_KEY_u, XKB_KEY_U},
    {'V', 47, XKB_KEY_v, XKB_KEY_V},
    {'W', 17, XKB_KEY_w, XKB_KEY_W},
    {'X', 45, XKB_KEY_x, XKB_KEY_X},
    {'Y', 21, XKB_KEY_y, XKB_KEY_Y},
    {'Z', 44, XKB_KEY_z, XKB_KEY_Z},
    {'1', 2, XKB_KEY_1, XKB_KEY_exclam},
    {'2', 3, XKB_KEY_2, XKB_KEY_at},
    {'3', 4, XKB_KEY_3, XKB_KEY_numbersign},
    {'4', 5, XKB_KEY_4, XKB_KEY_dollar},
    {'5', 6, XKB_KEY_5, XKB_KEY_percent},
    {'6', 7, XKB_KEY_6, XKB_KEY_asciicircum},
    {'7', 8, XKB_KEY_7, XKB_KEY_ampersand},
    {'8', 9, XKB_KEY_8, XKB_KEY_asterisk},
    {'9', 10, XKB_KEY_9, XKB_KEY_parenleft},
    {'0', 11, XKB_KEY_0, XKB_KEY_parenright},
    {0xBD, 12, XKB_KEY_minus, XKB_KEY_underscore},
    {0xBB, 13, XKB_KEY_equal, XKB_KEY_plus},
    {0xDB, 26, XKB_KEY_bracketleft, XKB_KEY_braceleft},
    {0xDD, 27, XKB_KEY_bracketright, XKB_KEY_braceright},
    {0xBA, 39, XKB_KEY_semicolon, XKB_KEY_colon},
    {0xDE, 40, XKB_KEY_apostrophe, XKB_KEY_quotedbl},
    {0xC0, 41, XKB_KEY_grave, XKB_KEY_asciitilde},
    {0xDC, 43, XKB_KEY_backslash, XKB_KEY_bar},
    {0xBC, 51, XKB_KEY_comma, XKB_KEY_less},
    {0xBE, 52, XKB_KEY_period, XKB_KEY_greater},
    {0xBF, 53, XKB_KEY_slash, XKB_KEY_question},
    {0xE2, 86, XKB_KEY_less, XKB_KEY_greater},
    {0x20, 57, XKB_KEY_space},
    {0x08, 14, XKB_KEY_BackSpace},
    {0x09, 15, XKB_KEY_Tab, XKB_KEY_ISO_Left_Tab},
    {0x0D, 28, XKB_KEY_Return},
    {0x1B, 1, XKB_KEY_Escape},
    {0x10, 42, XKB_KEY_Shift_L},
    {0xA0, 42, XKB_KEY_Shift_L},
    {0xA1, 54, XKB_KEY_Shift_R},
    {0x11, 29, XKB_KEY_Control_L},
    {0xA2, 29, XKB_KEY_Control_L},
    {0xA3, 97, XKB_KEY_Control_R},
    {0x12, 56, XKB_KEY_Alt_L},
    {0xA4, 56, XKB_KEY_Alt_L},
    {0xA5, 100, XKB_KEY_Alt_R},
    {0x5B, 125, XKB_KEY_Super_L},
    {0x5C, 126, XKB_KEY_Super_R},
    {0x5D, 127, XKB_KEY_Menu},
    {0x14, 58, XKB_KEY_Caps_Lock},
    {0x90, 69, XKB_KEY_Num_Lock},
    {0x91, 70, XKB_KEY_Scroll_Lock},
    {0x13, 119, XKB_KEY_Pause},
    {0x2C, 99, XKB_KEY_Print},
    {0x2A, 99, XKB_KEY_Print},
    {0x03, 223, XKB_KEY_Cancel},
    {0x2F, 138, XKB_KEY_Help},
    {0x21, 104, XKB_KEY_Prior},
    {0x22, 109, XKB_KEY_Next},
    {0x23, 107, XKB_KEY_End},
    {0x24, 102, XKB_KEY_Home},
    {0x25, 105, XKB_KEY_Left},
    {0x26, 103, XKB_KEY_Up},
    {0x27, 106, XKB_KEY_Right},
    {0x28, 108, XKB_KEY_Down},
    {0x2D, 110, XKB_KEY_Insert},
    {0x2E, 111, XKB_KEY_Delete},
    {0x70, 59, XKB_KEY_F1},
    {0x71, 60, XKB_KEY_F2},
    {0x72, 61, XKB_KEY_F3},
    {0x73, 62, XKB_KEY_F4},
    {0x74, 63, XKB_KEY_F5},
    {0x75, 64, XKB_KEY_F6},
    {0x76, 65, XKB_KEY_F7},
    {0x77, 66, XKB_KEY_F8},
    {0x78, 67, XKB_KEY_F9},
    {0x79, 68, XKB_KEY_F10},
    {0x7A, 87, XKB_KEY_F11},
    {0x7B, 88, XKB_KEY_F12},
    {0x7C, 183, XKB_KEY_F13},
    {0x7D, 184, XKB_KEY_F14},
    {0x7E, 185, XKB_KEY_F15},
    {0x7F, 186, XKB_KEY_F16},
    {0x80, 187, XKB_KEY_F17},
    {0x81, 188, XKB_KEY_F18},
    {0x82, 189, XKB_KEY_F19},
    {0x83, 190, XKB_KEY_F20},
    {0x84, 191, XKB_KEY_F21},
    {0x85, 192, XKB_KEY_F22},
    {0x86, 193, XKB_KEY_F23},
    {0x87, 194, XKB_KEY_F24},
    {0x60, 82, XKB_KEY_KP_0},
    {0x61, 79, XKB_KEY_KP_1},
    {0x62, 80, XKB_KEY_KP_2},
    {0x63, 81, XKB_KEY_KP_3},
    {0x64, 75, XKB_KEY_KP_4},
    {0x65, 76, XKB_KEY_KP_5},
    {0x66, 77, XKB_KEY_KP_6},
    {0x67, 71, XKB_KEY_KP_7},
    {0x68, 72, XKB_KEY_KP_8},
    {0x69, 73, XKB_KEY_KP_9},
    {0x6A, 55, XKB_KEY_KP_Multiply},
    {0x6B, 78, XKB_KEY_KP_Add},
    {0x6C, 121, XKB_KEY_KP_Separator},
    {0x6D, 74, XKB_KEY_KP_Subtract},
    {0x6E, 83, XKB_KEY_KP_Decimal},
    {0x6F, 98, XKB_KEY_KP_Divide},
};

// The modifiers of the keymap and the keys that hold them.
struct ModifierKeys {
    const char* name;
    std::uint32_t mask;
    std::uint8_t evdev[2];
};
constexpr ModifierKeys kModifiers[] = {
    {"Shift", WaylandKeymap::ShiftMask, {42, 54}},
    {"Lock", 1u << 1, {58, 58}},
    {"Control", WaylandKeymap::ControlMask, {29, 97}},
    {"Mod1", WaylandKeymap::AltMask, {56, 100}},
    {"Mod2", 1u << 4, {69, 69}},
    {"Mod4", WaylandKeymap::SuperMask, {125, 126}},
};

// Virtual keys of character keys: the ones Windows leaves unassigned or to the makers of
// keyboards, which no key string and no recorded US keyboard presses.
constexpr std::pair<std::uint8_t, std::uint8_t> kCharacterVirtualKeys[] = {
    {0x07, 0x07}, {0x0A, 0x0B}, {0x0E, 0x0F}, {0x3A, 0x40}, {0x5E, 0x5E},
    {0x88, 0x8F}, {0x92, 0x9F}, {0xB8, 0xB9}, {0xC1, 0xDA}, {0xDF, 0xE1},
    {0xE3, 0xE4}, {0xE6, 0xE6}, {0xE8, 0xF5},
};

// Evdev codes of character keys: first the ones the kernel leaves unassigned, then those
// of media and office keys, so that a program that looks at the key's place sees no key
// of the main block, the keypad or the function row.
constexpr std::pair<std::uint8_t, std::uint8_t> kCharacterEvdev[] = {
    {84, 84},
    {195, 199},
    {200, 247},
    {128, 182},
};

bool isLetter(const LayoutKey& key) {
    return key.plain >= XKB_KEY_a && key.plain <= XKB_KEY_z;
}

bool layoutUses(unsigned evdev) {
    return std::any_of(std::begin(kLayout), std::end(kLayout),
                       [evdev](const LayoutKey& key) { return key.evdev == evdev; });
}

bool isKeypad(xkb_keysym_t keysym) {
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

// The two characters a character key bound to ch types: a letter's lower and upper case,
// or ch twice.
std::pair<char32_t, char32_t> caseOf(char32_t ch) {
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(ch);
    const char32_t lower = xkb_keysym_to_utf32(xkb_keysym_to_lower(keysym));
    const char32_t upper = xkb_keysym_to_utf32(xkb_keysym_to_upper(keysym));
    if (lower != 0 && upper != 0 && lower != upper && (ch == lower || ch == upper))
        return {lower, upper};
    return {ch, ch};
}

std::string keyName(unsigned keycode) {
    return "<K" + std::to_string(keycode) + ">";
}

} // namespace

std::string keysymName(std::uint32_t keysym) {
    char name[64] = {};
    if (keysym == XKB_KEY_NoSymbol || xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return {};
    return name;
}

unsigned usKeyOf(std::uint8_t virtualKey) {
    const auto key =
        std::find_if(std::begin(kLayout), std::end(kLayout),
                     [virtualKey](const LayoutKey& k) { return k.virtualKey == virtualKey; });
    return key != std::end(kLayout) ? key->evdev : 0;
}

std::vector<std::uint8_t> spareVirtualKeys() {
    std::vector<std::uint8_t> keys;
    for (const auto& [first, last] : kCharacterVirtualKeys)
        for (unsigned virtualKey = first; virtualKey <= last; ++virtualKey)
            keys.push_back(static_cast<std::uint8_t>(virtualKey));
    return keys;
}

std::uint16_t controlCharacterKey(char32_t ch) {
    if (ch == U'\n')
        return std::uint16_t(kCtrl | vk::Return);
    if (ch >= 1 && ch <= 26)
        return std::uint16_t(kCtrl | ('A' + ch - 1));
    return 0;
}

bool isVirtualKeyDown(std::uint8_t virtualKey, const std::function<bool(std::uint8_t)>& down) {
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

WaylandKeymap::WaylandKeymap() {
    for (const LayoutKey& key : kLayout)
        m_keycodes[key.virtualKey] = key.evdev + EvdevOffset;

    std::vector<unsigned> keycodes;
    for (const auto& [first, last] : kCharacterEvdev)
        for (unsigned evdev = first; evdev <= last; ++evdev)
            if (!layoutUses(evdev))
                keycodes.push_back(evdev + EvdevOffset);
    auto keycode = keycodes.begin();
    for (const std::uint8_t virtualKey : spareVirtualKeys()) {
        if (keycode == keycodes.end())
            break;
        m_characterKeys.push_back({virtualKey, *keycode});
        m_keycodes[virtualKey] = *keycode++;
    }

    // The characters of the layout: main keys before the keypad, plain before shifted.
    for (const bool keypad : {false, true}) {
        for (const bool shifted : {false, true}) {
            for (const LayoutKey& key : kLayout) {
                const xkb_keysym_t keysym = shifted ? key.shifted : key.plain;
                if (isKeypad(key.plain) != keypad || keysym == 0)
                    continue;
                const char32_t ch = xkb_keysym_to_utf32(keysym);
                if (ch != 0)
                    m_layoutKeys.emplace(ch,
                                         std::uint16_t((shifted ? kShift : 0) | key.virtualKey));
            }
        }
    }
    // Control characters without a key of their own.
    for (char32_t ch = 1; ch <= 26; ++ch)
        m_layoutKeys.emplace(ch, controlCharacterKey(ch));
    m_layoutKeys.emplace(U'\n', controlCharacterKey(U'\n'));
}

bool WaylandKeymap::needsCharacterKey(char32_t ch) const {
    return keyMayBeMadeFor(ch) && !m_layoutKeys.contains(ch);
}

std::uint16_t WaylandKeymap::keyForCharacter(char32_t ch) const {
    if (const auto found = m_layoutKeys.find(ch); found != m_layoutKeys.end())
        return found->second;
    const CharacterKey* key = characterKeyFor(ch);
    if (!key)
        return 0;
    return static_cast<std::uint16_t>((ch == key->plain ? 0 : kShift) | key->virtualKey);
}

const WaylandKeymap::CharacterKey* WaylandKeymap::characterKeyFor(char32_t ch) const {
    const auto key = std::find_if(m_characterKeys.begin(), m_characterKeys.end(),
                                  [ch](const CharacterKey& k) { return k.types(ch); });
    return key == m_characterKeys.end() ? nullptr : &*key;
}

std::uint32_t WaylandKeymap::keysymOf(std::uint8_t virtualKey) const {
    for (const LayoutKey& key : kLayout)
        if (key.virtualKey == virtualKey)
            return key.plain;
    return 0;
}

bool WaylandKeymap::isLayoutKeycode(unsigned keycode) {
    return keycode >= EvdevOffset && layoutUses(keycode - EvdevOffset);
}

std::uint32_t WaylandKeymap::modifierOf(unsigned keycode) const {
    for (const ModifierKeys& modifier : kModifiers)
        for (const std::uint8_t evdev : modifier.evdev)
            if (evdev + EvdevOffset == keycode)
                return modifier.mask;
    return 0;
}

bool WaylandKeymap::isCharacterKey(std::uint8_t virtualKey) const {
    return std::any_of(m_characterKeys.begin(), m_characterKeys.end(),
                       [virtualKey](const CharacterKey& k) { return k.virtualKey == virtualKey; });
}

bool WaylandKeymap::wanted(const CharacterKey& key, const std::vector<char32_t>& characters) const {
    return std::any_of(characters.begin(), characters.end(),
                       [&key](char32_t ch) { return key.types(ch); });
}

bool WaylandKeymap::bind(const std::vector<char32_t>& characters) {
    std::vector<std::pair<char32_t, char32_t>> unbound;
    for (const char32_t ch : characters) {
        if (!needsCharacterKey(ch) || keyForCharacter(ch) != 0)
            continue;
        const auto pair = caseOf(ch);
        if (std::find(unbound.begin(), unbound.end(), pair) == unbound.end())
            unbound.push_back(pair);
    }
    // Free keys first, then the ones used longest ago; wanted characters stay.
    std::vector<CharacterKey*> places;
    for (CharacterKey& key : m_characterKeys)
        if (!wanted(key, characters))
            places.push_back(&key);
    std::stable_sort(places.begin(), places.end(),
                     [](const CharacterKey* a, const CharacterKey* b) {
                         if (a->bound() != b->bound())
                             return !a->bound();
                         return a->lastUse < b->lastUse;
                     });
    const std::size_t count = std::min(places.size(), unbound.size());
    for (std::size_t i = 0; i < count; ++i) {
        places[i]->plain = unbound[i].first;
        places[i]->shifted = unbound[i].second;
        places[i]->lastUse = ++m_uses; // bound for text about to come
    }
    return count > 0;
}

void WaylandKeymap::used(std::uint8_t virtualKey) {
    for (CharacterKey& key : m_characterKeys)
        if (key.virtualKey == virtualKey)
            key.lastUse = ++m_uses;
}

std::string WaylandKeymap::text() const {
    // Every key, bound or not, by keycode: the keymap's shape stays the same.
    struct Symbols {
        xkb_keysym_t plain = 0;
        xkb_keysym_t shifted = 0;
        const char* type = "ONE_LEVEL";
    };
    std::map<unsigned, Symbols> keys;
    for (const LayoutKey& key : kLayout) {
        Symbols& symbols = keys[key.evdev + EvdevOffset];
        symbols.plain = key.plain;
        if (key.shifted != 0) {
            symbols.shifted = key.shifted;
            symbols.type = isLetter(key) ? "ALPHABETIC" : "TWO_LEVEL";
        }
    }
    for (const CharacterKey& key : m_characterKeys) {
        Symbols& symbols = keys[key.keycode];
        if (key.bound()) {
            symbols.plain = xkb_utf32_to_keysym(key.plain);
            symbols.shifted = xkb_utf32_to_keysym(key.shifted);
            symbols.type = "TWO_LEVEL";
        }
    }

    std::string text = "xkb_keymap {\n"
                       "xkb_keycodes \"quillet\" {\n"
                       "    minimum = 8;\n"
                       "    maximum = 255;\n";
    for (const auto& [keycode, symbols] : keys)
        text += "    " + keyName(keycode) + " = " + std::to_string(keycode) + ";\n";
    text += "};\n"
            "xkb_types \"quillet\" {\n"
            "    type \"ONE_LEVEL\" {\n"
            "        modifiers = none;\n"
            "        level_name[Level1] = \"Any\";\n"
            "    };\n"
            "    type \"TWO_LEVEL\" {\n"
            "        modifiers = Shift;\n"
            "        map[Shift] = Level2;\n"
            "        level_name[Level1] = \"Base\";\n"
            "        level_name[Level2] = \"Shift\";\n"
            "    };\n"
            "    type \"ALPHABETIC\" {\n"
            "        modifiers = Shift + Lock;\n"
            "        map[Shift] = Level2;\n"
            "        map[Lock] = Level2;\n"
            "        level_name[Level1] = \"Base\";\n"
            "        level_name[Level2] = \"Caps\";\n"
            "    };\n"
            "};\n"
            "xkb_compatibility \"quillet\" {\n"
            "    interpret Any + AnyOf(all) {\n"
            "        action = SetMods(modifiers = modMapMods, clearLocks);\n"
            "    };\n"
            "};\n"
            "xkb_symbols \"quillet\" {\n";
    for (const auto& [keycode, symbols] : keys) {
        if (symbols.plain == 0)
            continue;
        text += "    key " + keyName(keycode) + " { type = \"" + symbols.type + "\", [ " +
                keysymName(symbols.plain);
        if (symbols.shifted != 0)
            text += ", " + keysymName(symbols.shifted);
        text += " ] };\n";
    }
    for (const ModifierKeys& modifier : kModifiers) {
        text += "    modifier_map " + std::string(modifier.name) + " { " +
                keyName(modifier.evdev[0] + EvdevOffset);
        if (modifier.evdev[1] != modifier.evdev[0])
            text += ", " + keyName(modifier.evdev[1] + EvdevOffset);
        text += " };\n";
    }
    text += "};\n"
            "};\n";
    return text;
}

} // namespace quillet::platform::wayland
