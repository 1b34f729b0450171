#pragma once

#include "platform/Keyboard.h"
#include "platform/TypingHint.h"
#include "platform/wayland/WaylandKeymap.h"

#include <QTimer>

#include <chrono>
#include <vector>

struct zwp_virtual_keyboard_v1;

namespace quillet::platform {

class WaylandConnection;

// The text a key's cap shows for the symbol it types without modifiers: the character in
// upper case, or the symbol's name for keys that type none; empty for no symbol.
QString keyCapText(std::uint32_t keysym);

// The keyboard on a Wayland compositor: a virtual keyboard of this program's own, with a
// keymap it writes itself (see wayland::WaylandKeymap), so that every character types
// the same whatever layout the user has. The compositor sends the keyboard's events to
// the window that has the focus.
//
// The one virtual keyboard lives as long as this object. A compositor tells the clients
// about a keyboard that comes (the seat gains a keyboard when it had none) and they make
// themselves ready for it; keys that arrive before a client is ready are lost, which is
// why a typist that makes a keyboard for each text loses first characters. The keymap
// changes only when characters need keys that it lacks, and a change travels to a client
// in the same stream as the keys, between the keys typed before and after it.
//
// The compositor applies the virtual keyboard's own modifiers to its keys, so Shift, Ctrl,
// Alt and the Windows keys pressed here are announced with modifier requests as they go
// down and up. Nobody can see the keys of other keyboards: the keys held down are the
// ones this keyboard holds.
//
// A compositor disconnects a client whose unread events fill what its socket holds, and
// counts writes there rather than bytes. So the events go to the compositor in batches,
// which it passes on in few writes; the keys go no faster than MaxKeyEventsPerSecond; and
// the keymap, which every client of the seat compiles anew at each change, changes at
// most once a KeymapChangeInterval, each change binding keys for as much of the text
// still to come as it can. A text of a thousand characters waits in full for a client
// that stands still; a longer one only for a moment of some tenths of a second.
class WaylandKeyboard : public Keyboard {
public:
    static constexpr std::chrono::milliseconds KeymapChangeInterval{100};
    static constexpr int MaxKeyEventsPerSecond = 16000;

    explicit WaylandKeyboard(WaylandConnection& connection);
    ~WaylandKeyboard() override;
    WaylandKeyboard(const WaylandKeyboard&) = delete;
    WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

    // The events are written to the compositor a few at a time, within milliseconds.
    void sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    // A character that needs a change of the keymap sooner than the last change allows
    // waits, handling events, until it may be made.
    std::uint16_t keyForCharacter(char32_t ch) override;
    void prepareToType(std::u32string_view text) override;
    // The evdev code of the key: the scan code of set 1 for the keys it has.
    std::uint32_t scanCodeOf(std::uint8_t virtualKey) override;
    // The keys this keyboard holds down.
    bool isKeyDown(std::uint8_t virtualKey) override;
    bool anyKeyDown() override;
    QString keyName(std::uint8_t virtualKey) override;

    // Presses or releases the key of the US keyboard at an xkb keycode (a recorded key),
    // as the virtual keys do; false, sending nothing, for a keycode that is no such key.
    bool sendLayoutKey(unsigned keycode, bool down);
    // Writes the requests made so far now rather than with their batch, waiting while the
    // compositor is behind.
    void flush();

    // How many characters that no key of the layout types can have keys at once.
    int capacity() const { return m_keymap.capacity(); }
    // How many keymaps this keyboard has given the compositor, the first one included.
    int keymapChanges() const { return m_keymapChanges; }

private:
    void sendKeymap();
    void sendModifiers();
    void sendKeycode(unsigned keycode, bool up);
    void keepPace();
    bool held(unsigned keycode) const;

    WaylandConnection& m_connection;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    wayland::WaylandKeymap m_keymap;
    TypingHint m_hint;
    std::vector<unsigned> m_held; // keycodes
    std::uint32_t m_modifiers = 0;
    int m_keymapChanges = 0;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_lastKeymap{};
    // When the next key event may go: MaxKeyEventsPerSecond apart, a few at once.
    std::chrono::steady_clock::time_point m_nextEventAt{};
    int m_unwritten = 0; // events made since the last write
    QTimer m_flushTimer;
};

} // namespace quillet::platform
