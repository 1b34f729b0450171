#include "platform/wayland/GnomeLayout.h"

#include "platform/wayland/WaylandLog.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace quillet::platform::wayland {

namespace {

constexpr std::uint32_t kSeatVersion = 5;

void ignoreName(void*, wl_seat*, const char*) {}
void ignoreEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void ignoreLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void ignoreKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void ignoreRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

} // namespace

std::unique_ptr<GnomeLayout> GnomeLayout::open(QString* why) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        if (why)
            *why = QStringLiteral("the Wayland display \"%1\" cannot be reached: %2.")
                       .arg(qEnvironmentVariable("WAYLAND_DISPLAY"),
                            QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    std::unique_ptr<GnomeLayout> layout(new GnomeLayout(display));
    wl_display_roundtrip(display); // the globals
    if (!layout->m_seat) {
        if (why)
            *why = QStringLiteral("the Wayland session has no seat.");
        return nullptr;
    }
    wl_display_roundtrip(display); // the seat's capabilities, and a keymap if it has a keyboard
    return layout;
}

GnomeLayout::GnomeLayout(wl_display* display)
    : m_display(display), m_context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    static constexpr wl_registry_listener registryListener{
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t version) {
            auto* self = static_cast<GnomeLayout*>(data);
            if (std::string_view(interface) != wl_seat_interface.name || self->m_seat)
                return;
            self->m_seat = static_cast<wl_seat*>(wl_registry_bind(
                registry, name, &wl_seat_interface, std::min(version, kSeatVersion)));
            static constexpr wl_seat_listener seatListener{&capabilities, &ignoreName};
            wl_seat_add_listener(self->m_seat, &seatListener, self);
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // Layout changes arrive while the program runs.
    m_notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readEvents(); });
}

GnomeLayout::~GnomeLayout() {
    m_notifier.reset();
    if (m_keyboard)
        wl_keyboard_release(m_keyboard);
    if (m_seat)
        wl_seat_release(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

void GnomeLayout::capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
    auto* self = static_cast<GnomeLayout*>(data);
    const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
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
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            xkb_keymap* keymap =
                xkb_keymap_new_from_buffer(self->m_context, static_cast<const char*>(text),
                                           strnlen(static_cast<const char*>(text), size),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
            if (keymap) {
                xkb_keymap_unref(self->m_keymap);
                self->m_keymap = keymap;
                self->m_group = 0;
                qCDebug(lcWayland, "the compositor's keymap arrived");
            }
        }
    }
    close(fd);
}

void GnomeLayout::modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t, std::uint32_t group) {
    static_cast<GnomeLayout*>(data)->m_group = group;
}

void GnomeLayout::readEvents() {
    if (wl_display_dispatch(m_display) < 0)
        m_notifier->setEnabled(false); // the session is gone; the keymap stays as it was
}

bool GnomeLayout::waitForKeymap(std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    while (!m_keymap && !deadline.hasExpired()) {
        wl_display_flush(m_display);
        pollfd socket{wl_display_get_fd(m_display), POLLIN, 0};
        if (poll(&socket, 1, static_cast<int>(deadline.remainingTime())) > 0)
            if (wl_display_dispatch(m_display) < 0)
                return false;
        wl_display_dispatch_pending(m_display);
    }
    // The other programs were told of the keyboard when this one was and asked for it
    // meanwhile; one more round trip lets mutter answer those that were slower.
    if (m_keymap)
        wl_display_roundtrip(m_display);
    return m_keymap != nullptr;
}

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
    xkb_mod_mask_t masks[4] = {};
    const std::size_t count =
        xkb_keymap_key_get_mods_for_level(m_keymap, keycode, group, level, masks, std::size(masks));
    if (count == 0)
        return std::nullopt;
    std::vector<unsigned> keys;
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
        keys.push_back(modifier - 8);
    }
    return keys;
}

std::optional<GnomeLayout::Key> GnomeLayout::keyFor(char32_t ch,
                                                    std::optional<unsigned> group) const {
    if (!m_keymap)
        return std::nullopt;
    std::optional<Key> best;
    const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap);
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(m_keymap); keycode <= last; ++keycode) {
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
        if (layouts == 0)
            continue;
        const unsigned wanted = group.value_or(m_group);
        const xkb_layout_index_t keyGroup = wanted < layouts ? wanted : 0;
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(m_keymap, keycode, keyGroup);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count =
                xkb_keymap_key_get_syms_by_level(m_keymap, keycode, keyGroup, level, &syms);
            if (count != 1 || xkb_keysym_to_utf32(syms[0]) != ch)
                continue;
            std::optional<std::vector<unsigned>> modifiers = modifiersFor(keycode, keyGroup, level);
            if (modifiers && (!best || modifiers->size() < best->modifiers.size()))
                best = Key{std::move(*modifiers), keycode - 8};
        }
    }
    return best;
}

} // namespace quillet::platform::wayland
