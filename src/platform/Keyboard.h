#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

namespace quillet::platform {

// Event bits of a synthesized key event.
inline constexpr std::uint32_t KeyEventExtended = 1;
inline constexpr std::uint32_t KeyEventKeyUp = 2;

// Windows virtual-key codes the logic names; the catalogue's shortcut values use them too.
namespace vk {
inline constexpr std::uint8_t Back = 0x08;
inline constexpr std::uint8_t Tab = 0x09;
inline constexpr std::uint8_t Return = 0x0D;
inline constexpr std::uint8_t Shift = 0x10;
inline constexpr std::uint8_t Control = 0x11;
inline constexpr std::uint8_t Menu = 0x12; // Alt
inline constexpr std::uint8_t Escape = 0x1B;
inline constexpr std::uint8_t Space = 0x20;
inline constexpr std::uint8_t F1 = 0x70;
inline constexpr std::uint8_t F12 = 0x7B;
inline constexpr std::uint8_t None = 0xFF;
} // namespace vk

// The keyboard as the synthesizer and the hot keys see it: injection of key events into
// whatever window has the focus, and the look-ups of the current keyboard layout.
class Keyboard {
public:
    virtual ~Keyboard() = default;

    // Injects one key event (virtual key, scan code, KeyEvent* bits) into the input stream.
    virtual void sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                              std::uint32_t flags) = 0;

    // The key that types ch on the current layout: the virtual key in the low byte, the
    // shift state in the high byte (bit 0 Shift, bit 1 Ctrl, bit 2 Alt); 0xFFFF when no key
    // of the layout types it.
    virtual std::uint16_t keyForCharacter(char32_t ch) = 0;

    // A hint: text is about to be typed, one keyForCharacter() after the other, maybe
    // through several calls and with other keys in between. A keyboard that has to make
    // keys for characters its layout lacks can make them for all of text at once.
    virtual void prepareToType(std::u32string_view text) { static_cast<void>(text); }

    // The scan code of a virtual key on the current layout, 0 when it has none.
    virtual std::uint32_t scanCodeOf(std::uint8_t virtualKey) = 0;

    // Whether the physical key is held down right now.
    virtual bool isKeyDown(std::uint8_t virtualKey) = 0;
    // Whether any key of the keyboard is held down right now.
    virtual bool anyKeyDown() = 0;

    // The name the current layout gives the key (the text its key cap shows), or empty.
    virtual QString keyName(std::uint8_t virtualKey) = 0;
};

} // namespace quillet::platform
