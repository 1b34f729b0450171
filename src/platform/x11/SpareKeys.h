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
// Shift gives what it gives on a layout key.
//
// A client translates a key event with the map it holds when it reads the event, not the
// map the event was sent with, and a client that is busy or stopped reads late. So a key's
// binding changes (to another character, or back to empty) only once the key has been
// quiet for SafeQuiet; until then it keeps its character, and typing a character that
// finds no key free waits. Every change of the map makes every client (the window manager
// too) reload its map, so characters are bound many at a time and keep their keys.
class SpareKeys {
public:
    using Clock = std::chrono::steady_clock;

    // How long after its last event a key's binding may change: well beyond the stalls of
    // a loaded desktop, a client stopped for seconds still reads the right characters.
    static constexpr std::chrono::milliseconds SafeQuiet{4000};

    explicit SpareKeys(_XDisplay* display) : m_display(display) {}

    // Whether keycode holds bindings of this object and nothing else on the map xkb.
    bool holdsOnlyOurs(const _XkbDesc* xkb, unsigned keycode) const;
    // Takes the spare keycodes of a new reading of the map (the first
    // SpareVirtualKeyCount of them); the bindings the map still holds stay, and a key
    // keeps the time of its last event whatever it holds now.
    void adopt(const _XkbDesc* xkb, const std::vector<unsigned>& spareKeycodes);

    // The key that types ch: FirstSpareVirtualKey + n for the n-th spare key, 0x100 for
    // its shifted level (upper-case letters); 0 when ch is not bound.
    std::uint16_t keyFor(char32_t ch) const;
    // The keycode of a spare virtual key, 0 when it has none.
    unsigned keycodeOf(std::uint8_t virtualKey) const;
    // How many characters can be bound at once.
    int capacity() const { return static_cast<int>(m_keys.size()); }

    // When a key that holds none of characters may take a new binding: now or earlier
    // when one may already; Clock::time_point::max() when there are no spare keys.
    Clock::time_point placeFreeAt(const std::vector<char32_t>& characters,
                                  Clock::time_point now) const;
    // Binds the characters not bound yet in one change of the map, the first ones first,
    // to the keys that may take a new binding now; the keys of every character listed
    // keep theirs. False when the server refused.
    bool bind(const std::vector<char32_t>& characters, Clock::time_point now);
    // Notes that an event of the spare virtual key was sent at now.
    void used(std::uint8_t virtualKey, Clock::time_point now);
    bool anyBound() const;
    // When every bound key may be given back.
    Clock::time_point restoreSafeAt() const;
    // How many changes of the keyboard map this object has made.
    int mapChanges() const { return m_mapChanges; }
    // Gives the keys that may change at now back the empty state they had; false when
    // the server refused.
    bool restore(Clock::time_point now);

private:
    // A spare key: the empty state to give back to it, what it types without and with
    // Shift (0 for a free key), and when an event of it was last sent.
    struct SpareKey {
        unsigned keycode = 0;
        unsigned char typeIndex = 0;
        unsigned char groupInfo = 0;
        unsigned char width = 0;
        unsigned char explicitComponents = 0;
        char32_t plain = 0;
        char32_t shifted = 0;
        Clock::time_point lastUse{};
        bool types(char32_t ch) const { return ch != 0 && (ch == plain || ch == shifted); }
        bool bound() const { return plain != 0; }
        bool mayChange(Clock::time_point now) const { return lastUse + SafeQuiet <= now; }
    };

    bool wantedByAny(const SpareKey& key, const std::vector<char32_t>& characters) const;
    bool change(const std::vector<std::size_t>& changedKeys);

    _XDisplay* m_display;
    std::vector<SpareKey> m_keys;
    int m_mapChanges = 0;
};

} // namespace quillet::platform::x11
