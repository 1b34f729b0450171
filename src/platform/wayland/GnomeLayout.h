#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct wl_seat;
struct wl_keyboard;
struct xkb_context;
struct xkb_keymap;

namespace quillet::platform {
class WaylandConnection;
}

namespace quillet::platform::wayland {

// The keyboard layout the compositor gives its clients, seen through a keyboard of this
// program's own on the session's seat: the keymap arrives when the seat has a keyboard,
// and again whenever the user switches layouts.
class GnomeLayout {
public:
    // How to type a character: the evdev codes of the modifier keys its level needs, and
    // of its key.
    struct Key {
        std::vector<unsigned> modifiers;
        unsigned evdev = 0;
    };

    // nullptr, with why telling what is wrong, when the session cannot be reached.
    static std::unique_ptr<GnomeLayout> open(QString* why);
    ~GnomeLayout();
    GnomeLayout(const GnomeLayout&) = delete;
    GnomeLayout& operator=(const GnomeLayout&) = delete;

    // Reads the compositor's events until it has sent a keymap; false after timeout.
    bool waitForKeymap(std::chrono::milliseconds timeout);
    bool hasKeymap() const { return m_keymap != nullptr; }

    // The key of the layout group that types ch, at the lowest level it has with modifier
    // keys the layout has too; none when the layout has no such key. Without a group, the
    // one this program's keyboard was last told of (the first, unless it has the focus).
    std::optional<Key> keyFor(char32_t ch, std::optional<unsigned> group = std::nullopt) const;

private:
    explicit GnomeLayout(std::unique_ptr<WaylandConnection> connection);
    // The modifier keys that select level of keycode in group, none when the layout lacks
    // one of them.
    std::optional<std::vector<unsigned>> modifiersFor(unsigned keycode, unsigned group,
                                                      unsigned level) const;
    // The key whose first level is keysym, 0 when none.
    unsigned keycodeOf(std::uint32_t keysym, unsigned group) const;

    static void capabilities(void* data, wl_seat* seat, std::uint32_t caps);
    static void keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size);
    static void modifiers(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group);

    // Its seat is this program's own: the keyboard on it hears the layout.
    std::unique_ptr<WaylandConnection> m_connection;
    wl_keyboard* m_keyboard = nullptr;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    std::uint32_t m_group = 0;
};

} // namespace quillet::platform::wayland
