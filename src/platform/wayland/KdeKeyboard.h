#pragma once

#include "platform/Keyboard.h"
#include "platform/wayland/KdeLayoutKeys.h"
#include "platform/wayland/KdeLayoutWatch.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct org_kde_kwin_fake_input;
struct wl_keyboard;
struct xkb_context;
struct xkb_keymap;

namespace quillet::platform {

class WaylandConnection;

// The keyboard on KDE Plasma: key events injected through KWin's fake input device. KWin
// takes key codes only and types them with the keyboard layout the user chose, so a
// character is typed with the keys that type it on that layout (see
// wayland::KdeLayoutKeys), which this program learns as every client does: from the
// keymap the compositor sends to the seat's keyboards, with the layout of that keymap that
// KWin tells is the current one (see KdeLayoutWatch).
//
// A character the logic cannot press with a virtual key and Shift (one on an AltGr level,
// or on a key no virtual key stands for) gets a spare virtual key that presses its key
// and level keys together. A character that no key of the layout types cannot be typed
// at all: that is an error the user is told of, never a character lost without a word.
class KdeKeyboard : public Keyboard {
public:
    // KWin offers the fake input device only to programs its desktop entries trust; a
    // RuntimeError tells the user when it does not.
    explicit KdeKeyboard(WaylandConnection& connection);
    ~KdeKeyboard() override;
    KdeKeyboard(const KdeKeyboard&) = delete;
    KdeKeyboard& operator=(const KdeKeyboard&) = delete;

    void sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    // A RuntimeError for a character that no key of the layout types.
    std::uint16_t keyForCharacter(char32_t ch) override;
    // The evdev code of the key.
    std::uint32_t scanCodeOf(std::uint8_t virtualKey) override;
    // The keys this keyboard holds down: no program sees the keys of other keyboards.
    bool isKeyDown(std::uint8_t virtualKey) override;
    bool anyKeyDown() override;
    QString keyName(std::uint8_t virtualKey) override;

    // The message for a character that no key of the layout types.
    static QString cannotTypeMessage(char32_t ch);
    // Presses or lets go of the key with that evdev code, whatever the layout types with
    // it, as a recorded key; sent with the next flush.
    void sendKeyCode(unsigned key, bool down) { down ? press(key) : release(key); }
    // KWin's fake input device the keys go through, for the pointer events of a playback.
    org_kde_kwin_fake_input* fakeInput() const { return m_input; }
    // The layout of the keymap it types with: the user's current one.
    unsigned layout() {
        keys();
        return m_layout;
    }

private:
    struct KeymapEvents;
    // A spare virtual key pressing the keys of a character.
    struct CharacterKey {
        std::uint8_t virtualKey = 0;
        char32_t ch = 0;
        wayland::KeyStroke stroke;
        std::vector<unsigned> pressedModifiers; // the ones its press went down with
        std::uint64_t lastUse = 0;
    };

    void keymapArrived(int fd, std::uint32_t size);
    // Reads the keys of the current layout of the keymap anew.
    void readKeys();
    // The keys of the user's current layout, read anew when it has changed.
    const wayland::KdeLayoutKeys& keys();
    std::uint8_t characterKeyFor(char32_t ch, const wayland::KeyStroke& stroke);
    CharacterKey* characterKey(std::uint8_t virtualKey);
    void press(unsigned key);
    void release(unsigned key);
    bool held(unsigned key) const;

    WaylandConnection& m_connection;
    org_kde_kwin_fake_input* m_input = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> m_context;
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> m_keymap;
    std::optional<wayland::KdeLayoutKeys> m_keys;
    KdeLayoutWatch m_layoutWatch;
    unsigned m_layout = 0; // the layout m_keys holds
    std::vector<CharacterKey> m_characterKeys;
    std::uint64_t m_uses = 0;
    std::vector<unsigned> m_held; // evdev codes, in the order they went down
};

} // namespace quillet::platform
