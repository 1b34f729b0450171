#pragma once

#include "platform/Keyboard.h"
#include "platform/wayland/GnomeLayout.h"
#include "platform/wayland/GnomeRemoteDesktop.h"
#include "platform/wayland/WaylandKeymap.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillet::platform {

// The keyboard on GNOME: keys enter the desktop through a remote-desktop session of
// mutter, kept open for the program's life.
//
// mutter types only what a key of the current layout types (it drops other keysyms
// without a word, and presses no more than Shift or AltGr for a keysym's level). So a
// character is typed by its key on the layout, watched through a keyboard of this
// program's own, with the modifier keys its level needs; a character the layout lacks is
// an error naming it, before any key of it goes out. Keys that type no character
// (Enter, the function keys, the modifiers) go by their evdev codes, which are the same
// on every layout.
//
// On a seat without a keyboard, mutter gives the session's keyboard to the seat when the
// session first uses it, and the programs of the session then ask for it; keys sent
// before that are lost. So a new keyboard taps Shift and is ready once this program's
// own keyboard on the seat has received the layout from mutter.
class GnomeKeyboard : public Keyboard {
public:
    static constexpr std::chrono::seconds ReadyTimeout{10};

    // A keyboard on a started session; nullptr, with error telling why, when GNOME gives
    // none.
    static std::unique_ptr<GnomeKeyboard> open(QString* error);
    GnomeKeyboard(std::unique_ptr<wayland::GnomeRemoteDesktop> session,
                  std::unique_ptr<wayland::GnomeLayout> layout);
    ~GnomeKeyboard() override;

    void sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    // Throws a RuntimeError naming ch when the current layout has no key for it.
    std::uint16_t keyForCharacter(char32_t ch) override;
    std::uint32_t scanCodeOf(std::uint8_t virtualKey) override;
    // The keys this keyboard holds down, and the modifiers of the seat (see
    // watchSeatModifiers).
    bool isKeyDown(std::uint8_t virtualKey) override;
    bool anyKeyDown() override;
    QString keyName(std::uint8_t virtualKey) override;

    // A state of the seat the shell knows: nullopt when unknown.
    using SeatState = std::function<std::optional<std::uint32_t>()>;
    // mutter applies the modifiers of every keyboard of the seat to the keys of every
    // other: while the user holds Ctrl (say, of the hot key that started a macro), the
    // keys typed here are Ctrl keys too. With seatModifiers the generic modifier keys
    // (Shift, Ctrl, Alt) count as down while any keyboard holds them, and any key while
    // any keyboard holds a modifier, so that typing waits for the user to let go.
    // seatModifiers gives the modifiers held on the seat, by anyone, in Clutter's bits.
    void watchSeatModifiers(SeatState seatModifiers) { m_seatModifiers = std::move(seatModifiers); }
    // The layout the user switched to is told only to the focused program: with
    // layoutGroup (its group in the keymap) characters are typed with its keys, else
    // with those of the first layout.
    void watchLayoutGroup(SeatState layoutGroup) { m_layoutGroup = std::move(layoutGroup); }

    // The remote-desktop session the keys go through.
    wayland::GnomeRemoteDesktop& session() { return *m_session; }

    // The message for a character the current layout cannot type.
    static QString cannotTypeMessage(char32_t ch);

private:
    // A virtual key that stands for one character of the layout while bound to it.
    struct CharacterKey {
        std::uint8_t virtualKey = 0;
        char32_t character = 0;
        wayland::GnomeLayout::Key key;
        std::uint64_t lastUse = 0;
        bool down = false;
        std::vector<unsigned> pressedModifiers; // evdev codes, while down
    };
    CharacterKey* characterKey(std::uint8_t virtualKey);
    std::uint8_t bindCharacterKey(char32_t ch, wayland::GnomeLayout::Key key);
    void pressCharacterKey(CharacterKey& key, bool down);
    bool evdevHeld(unsigned evdev) const;

    std::unique_ptr<wayland::GnomeRemoteDesktop> m_session;
    std::unique_ptr<wayland::GnomeLayout> m_layout;
    // The evdev codes of the keys that type no character, and the control characters.
    wayland::WaylandKeymap m_keys;
    std::vector<CharacterKey> m_characterKeys;
    std::vector<unsigned> m_held; // keycodes of m_keys
    std::uint64_t m_uses = 0;
    SeatState m_seatModifiers;
    SeatState m_layoutGroup;
};

} // namespace quillet::platform
