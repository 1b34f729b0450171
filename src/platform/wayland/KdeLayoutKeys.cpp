#include "platform/wayland/KdeLayoutKeys.h"

#include "platform/wayland/WaylandKeymap.h"

#include <algorithm>
#include <xkbcommon/xkbcommon.h>

namespace quillet::platform::wayland {

namespace {

constexpr unsigned kEvdevOffset = WaylandKeymap::EvdevOffset;

// A key that, held, reaches other levels of the keys: Shift, AltGr and their kind.
struct LevelKey {
    xkb_mod_mask_t mask;
    unsigned key; // evdev
};

bool isLevelKeysym(xkb_keysym_t keysym) {
    return keysym == XKB_KEY_Shift_L || keysym == XKB_KEY_Shift_R ||
           keysym == XKB_KEY_ISO_Level3_Shift || keysym == XKB_KEY_ISO_Level5_Shift ||
           keysym == XKB_KEY_Mode_switch;
}

bool isKeypad(xkb_keysym_t keysym) {
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

// The layout of a key: keys with fewer layouts than the keymap repeat their first one.
xkb_layout_index_t layoutOfKey(xkb_keymap* keymap, xkb_keycode_t keycode, unsigned layout) {
    const xkb_layout_index_t count = xkb_keymap_num_layouts_for_key(keymap, keycode);
    return layout < count ? layout : 0;
}

xkb_keysym_t plainKeysym(xkb_keymap* keymap, xkb_keycode_t keycode, unsigned layout) {
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(
        keymap, keycode, layoutOfKey(keymap, keycode, layout), 0, &syms);
    return count > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

// Whether a key of the US keyboard stands at evdev: a key real keyboards have.
bool isUsKey(unsigned evdev) {
    for (unsigned virtualKey = 1; virtualKey < 256; ++virtualKey)
        if (usKeyOf(static_cast<std::uint8_t>(virtualKey)) == evdev)
            return true;
    return false;
}

// The keys that reach levels, one for each modifier: the first key real keyboards have
// (AltGr rather than the keymap's key without a place), else the first key.
std::vector<LevelKey> levelKeys(xkb_keymap* keymap, unsigned layout) {
    std::vector<LevelKey> keys;
    xkb_state* state = xkb_state_new(keymap);
    for (const bool real : {true, false}) {
        for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap);
             keycode <= xkb_keymap_max_keycode(keymap); ++keycode) {
            if (keycode < kEvdevOffset || isUsKey(keycode - kEvdevOffset) != real ||
                !isLevelKeysym(plainKeysym(keymap, keycode, layout)))
                continue;
            // What the key sets when it goes down with this layout active.
            xkb_state_update_mask(state, 0, 0, 0, 0, 0, layout);
            xkb_state_update_key(state, keycode, XKB_KEY_DOWN);
            const xkb_mod_mask_t mask = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
            xkb_state_update_key(state, keycode, XKB_KEY_UP);
            if (mask != 0 && std::none_of(keys.begin(), keys.end(),
                                          [mask](const LevelKey& key) { return key.mask == mask; }))
                keys.push_back({mask, keycode - kEvdevOffset});
        }
    }
    xkb_state_unref(state);
    return keys;
}

// The level keys that together hold exactly mask, Shift first; nothing when they cannot.
std::optional<KeyStroke> strokeOf(unsigned key, xkb_mod_mask_t mask,
                                  const std::vector<LevelKey>& levels, xkb_mod_mask_t shift) {
    KeyStroke stroke{key, (mask & shift) != 0, {}};
    xkb_mod_mask_t held = 0;
    for (const bool shiftKey : {true, false})
        for (const LevelKey& level : levels)
            if (((level.mask & shift) != 0) == shiftKey && (level.mask & ~mask) == 0 &&
                (level.mask & ~held) != 0) {
                stroke.modifiers.push_back(level.key);
                held |= level.mask;
            }
    if (held != mask)
        return std::nullopt;
    return stroke;
}

} // namespace

KdeLayoutKeys::KdeLayoutKeys(xkb_keymap* keymap, unsigned layout) {
    const std::vector<LevelKey> levels = levelKeys(keymap, layout);
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t shift = shiftIndex == XKB_MOD_INVALID ? 0 : 1u << shiftIndex;

    struct Candidate {
        KeyStroke stroke;
        int cost;
    };
    std::vector<std::pair<char32_t, Candidate>> best;
    for (xkb_keycode_t keycode =
             std::max<xkb_keycode_t>(xkb_keymap_min_keycode(keymap), kEvdevOffset);
         keycode <= xkb_keymap_max_keycode(keymap); ++keycode) {
        const xkb_layout_index_t keyLayout = layoutOfKey(keymap, keycode, layout);
        const unsigned key = keycode - kEvdevOffset;
        if (const xkb_keysym_t plain = plainKeysym(keymap, keycode, layout);
            plain != XKB_KEY_NoSymbol)
            m_plainKeysyms.emplace_back(key, plain);
        const xkb_level_index_t levelCount =
            xkb_keymap_num_levels_for_key(keymap, keycode, keyLayout);
        for (xkb_level_index_t level = 0; level < levelCount; ++level) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap, keycode, keyLayout, level, &syms) != 1)
                continue;
            const char32_t ch = xkb_keysym_to_utf32(syms[0]);
            if (ch == 0)
                continue;
            std::array<xkb_mod_mask_t, 16> masks{};
            const std::size_t maskCount = xkb_keymap_key_get_mods_for_level(
                keymap, keycode, keyLayout, level, masks.data(), masks.size());
            for (std::size_t i = 0; i < maskCount; ++i) {
                std::optional<KeyStroke> stroke = strokeOf(key, masks[i], levels, shift);
                if (!stroke)
                    continue;
                // Fewer modifier keys first; keys without a place on real keyboards (a
                // keymap's extra euro key) after those, the keypad last.
                const int cost = static_cast<int>(stroke->modifiers.size()) +
                                 (isUsKey(key) ? 0 : 10) + (isKeypad(syms[0]) ? 100 : 0);
                const auto found = std::find_if(best.begin(), best.end(), [ch](const auto& entry) {
                    return entry.first == ch;
                });
                if (found == best.end())
                    best.emplace_back(ch, Candidate{std::move(*stroke), cost});
                else if (cost < found->second.cost)
                    found->second = {std::move(*stroke), cost};
            }
        }
    }
    for (auto& [ch, candidate] : best)
        m_typed.push_back({ch, std::move(candidate.stroke)});

    for (unsigned virtualKey = 0; virtualKey < m_keys.size(); ++virtualKey)
        m_keys[virtualKey] = usKeyOf(static_cast<std::uint8_t>(virtualKey));
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const xkb_keysym_t lower = XKB_KEY_a + (letter - 'A');
        const auto labelled =
            std::find_if(m_plainKeysyms.begin(), m_plainKeysyms.end(),
                         [lower](const auto& entry) { return entry.second == lower; });
        if (labelled != m_plainKeysyms.end())
            m_keys[static_cast<unsigned char>(letter)] = labelled->first;
    }
}

std::optional<KeyStroke> KdeLayoutKeys::strokeFor(char32_t ch) const {
    const auto found = std::find_if(m_typed.begin(), m_typed.end(),
                                    [ch](const Typed& typed) { return typed.ch == ch; });
    if (found == m_typed.end())
        return std::nullopt;
    return found->stroke;
}

std::uint8_t KdeLayoutKeys::virtualKeyOf(unsigned key) const {
    // Letters first: on other layouts a letter's key may stand where a US key of
    // punctuation does.
    for (unsigned virtualKey = 'A'; virtualKey <= 'Z'; ++virtualKey)
        if (m_keys[virtualKey] == key)
            return static_cast<std::uint8_t>(virtualKey);
    for (unsigned virtualKey = 1; virtualKey < m_keys.size(); ++virtualKey)
        if (m_keys[virtualKey] == key && (virtualKey < 'A' || virtualKey > 'Z'))
            return static_cast<std::uint8_t>(virtualKey);
    return 0;
}

std::uint32_t KdeLayoutKeys::keysymOf(std::uint8_t virtualKey) const {
    const unsigned key = m_keys[virtualKey];
    const auto found = std::find_if(m_plainKeysyms.begin(), m_plainKeysyms.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    return key != 0 && found != m_plainKeysyms.end() ? found->second : 0;
}

} // namespace quillet::platform::wayland
