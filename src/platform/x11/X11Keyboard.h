#pragma once

#include "platform/Keyboard.h"
#include "platform/TypingHint.h"
#include "platform/x11/SpareKeys.h"
#include "platform/x11/X11KeyMap.h"

#include <QTimer>

#include <string>
#include <vector>

union _XEvent;

namespace quillet::platform {

class X11Connection;

// The keyboard of an X display: key events are injected with XTest into whatever window
// has the focus, virtual keys are turned into keycodes through the live keyboard map, and
// a change of the map (setxkbmap, xmodmap, a switch of group) is followed as it happens.
//
// Characters the layout cannot type are bound to spare keycodes (see SpareKeys), many
// at a time with the help of prepareToType(); they are typed as the virtual keys
// x11::FirstSpareVirtualKey and up. The spare keys get their empty state back once they
// have been quiet long enough for every client to have read their events, and when the
// keyboard goes (which waits for that if it must).
//
// The lock keys (Caps Lock, Num Lock) would change what the injected keys type: they are
// unlocked while keys are injected and locked again once LockRestoreDelayMs have passed
// without an injected key.
class X11Keyboard : public Keyboard {
public:
    static constexpr int LockRestoreDelayMs = 100;

    explicit X11Keyboard(X11Connection& connection);
    ~X11Keyboard() override;
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // A press is written to the display together with the next release (or the next
    // request that waits for an answer), as every key string ends with releases.
    void sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    // A character the layout lacks and no spare key is free for waits, handling events,
    // until a spare key may be bound to it safely.
    std::uint16_t keyForCharacter(char32_t ch) override;
    void prepareToType(std::u32string_view text) override;
    // The keycode less 8: the scan code on evdev keyboard maps (and Xvfb's).
    std::uint32_t scanCodeOf(std::uint8_t virtualKey) override;
    bool isKeyDown(std::uint8_t virtualKey) override;
    bool anyKeyDown() override;
    QString keyName(std::uint8_t virtualKey) override;

    // Whether spare keys hold characters right now.
    bool spareKeysBound() const { return m_spare.anyBound(); }
    // How many changes of the keyboard map binding and giving back spare keys took.
    int keyboardMapChanges() const { return m_spare.mapChanges(); }

private:
    void handleEvent(_XEvent& event);
    void refresh();
    unsigned keycodeOf(std::uint8_t virtualKey);
    std::uint16_t spareKeyFor(char32_t ch);
    void restoreSpareKeys();
    x11::SpareKeys::Clock::time_point restoreDueAt() const;
    void scheduleRestore();
    void unlockForTyping();
    void restoreLocks();

    X11Connection& m_connection;
    int m_handlerId = 0;
    int m_xkbEventBase = -1;
    bool m_stale = true; // the map must be read again before its next use
    x11::X11KeyMap m_map;
    x11::SpareKeys m_spare;
    TypingHint m_hint;
    QTimer m_restoreTimer;
    x11::SpareKeys::Clock::time_point m_lastSpareActivity{}; // a binding or a key event
    // The lock modifiers unlocked for typing, while m_typing.
    bool m_typing = false;
    unsigned m_unlocked = 0;
    QTimer m_lockTimer;
    x11::SpareKeys::Clock::time_point m_lastEvent{};
};

} // namespace quillet::platform
