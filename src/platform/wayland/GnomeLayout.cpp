/*
 * Keeps a Wayland keyboard of this program's own on the seat to hold mutter's current XKB keymap
 * and layout group, and answers which key and modifier keys type a character. open connects, the
 * constructor attaches the seat listener, and one round trip follows. capabilities binds or
 * releases the wl_keyboard, keymap compiles each new keymap and resets the group, and modifiers
 * records the active group. waitForKeymap dispatches until a keymap exists; keyFor then scans
 * every keycode and level, and modifiersFor turns a level's modifier mask into the evdev codes of
 * the keys that set it.
 */
#include "platform/wayland/GnomeLayout.h"

#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandLog.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace quillet::platform::wayland {

namespace {

// Events the layout does not need get empty handlers, since the listener structs are filled entry
// by entry.
void ignoreName(void*, wl_seat*, const char*) {}
void ignoreEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void ignoreLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void ignoreKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void ignoreRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

} // namespace

std::unique_ptr<GnomeLayout> GnomeLayout::open(QString* why) {
    auto connection = WaylandConnection::connect(why);
    if (!connection)
        return nullptr;
    if (!connection->seat()) {
        if (why)
            *why = QStringLiteral("the Wayland session has no seat.");
        return nullptr;
    }
    std::unique_ptr<GnomeLayout> layout(new GnomeLayout(std::move(connection)));
    // The seat's capabilities, and a keymap if it has a keyboard; later layout changes
    // arrive through the event loop.
    layout->m_connection->roundtrip();
    return layout;
}

GnomeLayout::GnomeLayout(std::unique_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection)), m_context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    // The listener is static, so it lives as long as any seat it is attached to; this goes in as
    // the data pointer each callback casts back.
    static constexpr wl_seat_listener seatListener{&capabilities, &ignoreName};
    wl_seat_add_listener(m_connection->seat(), &seatListener, this);
}

GnomeLayout::~GnomeLayout() {
    if (m_keyboard)
        wl_keyboard_release(m_keyboard);
    // xkb_keymap_unref does nothing on null, which m_keymap is until a keymap arrives.
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

void GnomeLayout::capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
    auto* self = static_cast<GnomeLayout*>(data);
    const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    // A keyboard is bound once while the capability lasts; losing it releases the wl_keyboard, and
    // a later gain binds a new one.
    if (keyboard && !self->m_keyboard) {
        static constexpr wl_keyboard_listener keyboardListener{
            &keymap, &ignoreEnter, &ignoreLeave, &ignoreKey, &modifiers, &ignoreRepeat};
        self->m_keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->m_keyboard, &keyboardListener, self);
    } else if (!keyboard && self->m_keyboard) {
        wl_keyboard_release(self->m_keyboard);
        self->m_keyboard = nullptr;
    }
}

void GnomeLayout::keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                         std::uint32_t size) {
    auto* self = static_cast<GnomeLayout*>(data);
    // Only XKB text keymaps are read; any other format is skipped, but its fd is still closed.
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // strnlen gives the text's length up to its first zero byte, bounded by size.
            xkb_keymap* keymap =
                xkb_keymap_new_from_buffer(self->m_context, static_cast<const char*>(text),
                                           strnlen(static_cast<const char*>(text), size),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
            // A keymap that fails to compile leaves the previous one in place; a new one resets
            // the group to 0 until the next modifiers event.
            if (keymap) {
                xkb_keymap_unref(self->m_keymap);
                self->m_keymap = keymap;
                self->m_group = 0;
                qCDebug(lcWayland, "the compositor's keymap arrived");
            }
        }
    }
    // The fd is closed on every path, mapped or not.
    close(fd);
}

void GnomeLayout::modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t, std::uint32_t group) {
    // Only the group is kept; the depressed, latched and locked modifier masks are ignored.
    static_cast<GnomeLayout*>(data)->m_group = group;
}

bool GnomeLayout::waitForKeymap(std::chrono::milliseconds timeout) {
    // false when no keymap arrives within the timeout's milliseconds.
    if (!m_connection->dispatchUntil([this] { return m_keymap != nullptr; },
                                     static_cast<int>(timeout.count())))
        return false;
    // The other programs were told of the keyboard when this one was and asked for it
    // meanwhile; one more round trip lets mutter answer those that were slower.
    m_connection->roundtrip();
    return true;
}

// The first keycode whose level 0 in group carries exactly keysym; 0 when none, which modifiersFor
// takes as no key.
unsigned GnomeLayout::keycodeOf(std::uint32_t keysym, unsigned group) const {
    const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap);
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(m_keymap); keycode <= last; ++keycode) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(m_keymap, keycode, group, 0, &syms) == 1 &&
            syms[0] == keysym)
            return keycode;
    }
    return 0;
}

std::optional<std::vector<unsigned>> GnomeLayout::modifiersFor(unsigned keycode, unsigned group,
                                                               unsigned level) const {
    // The key that sets each modifier, by the name the keymap gives the modifier.
    static constexpr std::pair<const char*, std::uint32_t> kModifierKeys[] = {
        {XKB_MOD_NAME_SHIFT, XKB_KEY_Shift_L}, {XKB_MOD_NAME_CTRL, XKB_KEY_Control_L},
        {XKB_MOD_NAME_ALT, XKB_KEY_Alt_L},     {"Mod5", XKB_KEY_ISO_Level3_Shift},
        {"Mod3", XKB_KEY_ISO_Level5_Shift},    {XKB_MOD_NAME_LOGO, XKB_KEY_Super_L},
    };
    // Only the first mask xkb gives for the level is used.
    xkb_mod_mask_t masks[4] = {};
    const std::size_t count =
        xkb_keymap_key_get_mods_for_level(m_keymap, keycode, group, level, masks, std::size(masks));
    // No mask selects the level, so it cannot be reached with modifiers.
    if (count == 0)
        return std::nullopt;
    std::vector<unsigned> keys;
    // Each modifier set in the mask must have a known name and a key at level 0 of the same group,
    // else the whole level is rejected: a level that needs Shift gives the evdev code of the key
    // whose level 0 is Shift_L.
    for (xkb_mod_index_t mod = 0; mod < xkb_keymap_num_mods(m_keymap); ++mod) {
        if ((masks[0] & (1u << mod)) == 0)
            continue;
        const std::string_view name = xkb_keymap_mod_get_name(m_keymap, mod);
        const auto known = std::find_if(std::begin(kModifierKeys), std::end(kModifierKeys),
                                        [name](const auto& key) { return name == key.first; });
        const unsigned modifier =
            known == std::end(kModifierKeys) ? 0 : keycodeOf(known->second, group);
        if (modifier == 0)
            return std::nullopt;
        // xkb keycodes are evdev codes plus 8, so this is the evdev code the session takes.
        keys.push_back(modifier - 8);
    }
    return keys;
}

std::optional<GnomeLayout::Key> GnomeLayout::keyFor(char32_t ch,
                                                    std::optional<unsigned> group) const {
    // Without a keymap no key is found, and GnomeKeyboard reports the character as untypable.
    if (!m_keymap)
        return std::nullopt;
    std::optional<Key> best;
    const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap);
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(m_keymap); keycode <= last; ++keycode) {
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
        if (layouts == 0)
            continue;
        const unsigned wanted = group.value_or(m_group);
        // A key with fewer groups than wanted is searched in group 0: with group 1 wanted, a key
        // defined only in group 0 is searched there.
        const xkb_layout_index_t keyGroup = wanted < layouts ? wanted : 0;
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(m_keymap, keycode, keyGroup);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count =
                xkb_keymap_key_get_syms_by_level(m_keymap, keycode, keyGroup, level, &syms);
            // Only levels with a single keysym whose Unicode value is ch count.
            if (count != 1 || xkb_keysym_to_utf32(syms[0]) != ch)
                continue;
            std::optional<std::vector<unsigned>> modifiers = modifiersFor(keycode, keyGroup, level);
            // Among all keys and levels that type ch, the one needing the fewest modifier keys
            // wins, the first found on a tie: a character on level 0 of one key beats the same
            // character needing Shift on another.
            if (modifiers && (!best || modifiers->size() < best->modifiers.size()))
                best = Key{std::move(*modifiers), keycode - 8};
        }
    }
    return best;
}

} // namespace quillet::platform::wayland
