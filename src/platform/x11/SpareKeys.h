#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

struct _XDisplay;
struct _XkbDesc;

namespace quillet::platform::x11 {

// Binds characters that the keyboard layout lacks to spare keycodes (keys without
// symbols), a letter with its other case on one key (plain the lower case, with Shift the
// upper one), any other character alone (the same with and without Shift), so that a held
// Shift gives what it gives on a layout key. Every change of the keyboard map
// makes every client (the window manager too) reload its map, so characters are bound
// many at a time, a binding is reused for as long as it lasts, and a key that was typed
// with is rebound only after its events have surely reached the clients.
class SpareKeys {
public:
    // How long after its last event a binding may be replaced: clients translate a key
    // event with the map they have when they read it, not the one it was sent with.
    static constexpr std::chrono::milliseconds RebindGrace{100};

    explicit SpareKeys(_XDisplay* display) : m_display(display) {}

    // Whether keycode holds bindings of this object and nothing else on the map xkb.
    bool holdsOnlyOurs(const _XkbDesc* xkb, unsigned keycode) const;
    // Takes the spare keycodes of a new reading of the map (the first
    // SpareVirtualKeyCount of them); the bindings the map still holds stay.
    void adopt(const _XkbDesc* xkb, const std::vector<unsigned>& spareKeycodes);

    // The key that types ch: FirstSpareVirtualKey + n for the n-th spare key, 0x100 for
    // its shifted level (upper-case letters); 0 when ch is not bound.
    std::uint16_t keyFor(char32_t ch) const;
    // The keycode of a spare virtual key, 0 when it has none.
    unsigned keycodeOf(std::uint8_t virtualKey) const;
    // How many characters can be bound at once.
    int capacity() const { return static_cast<int>(m_bindings.size()); }

    // Binds the characters not bound yet in one change of the map, the first ones first,
    // as many as there are places for; the bindings of every character listed stay.
    // False when nothing could be bound or the server refused.
    bool bind(const std::vector<char32_t>& characters);
    // Notes that an event of the spare virtual key was sent now.
    void used(std::uint8_t virtualKey);
    bool anyBound() const;
    // How many changes of the keyboard map this object has made.
    int mapChanges() const { return m_mapChanges; }
    // Gives every spare key back the empty state it had; false when the server refused.
    bool restore();

private:
    using Clock = std::chrono::steady_clock;
    // What a spare key types without and with Shift; 0 for a free key.
    struct Binding {
        char32_t plain = 0;
        char32_t shifted = 0;
        Clock::time_point lastUse{};
        bool types(char32_t ch) const { return ch != 0 && (ch == plain || ch == shifted); }
    };
    // A spare key and the empty state to give back to it.
    struct SpareKey {
        unsigned keycode = 0;
        unsigned char typeIndex = 0;
        unsigned char groupInfo = 0;
        unsigned char width = 0;
        unsigned char explicitComponents = 0;
    };

    bool change(const std::vector<std::size_t>& changedKeys);

    _XDisplay* m_display;
    std::vector<SpareKey> m_keys;
    std::vector<Binding> m_bindings; // one per key
    int m_mapChanges = 0;
};

} // namespace quillet::platform::x11
