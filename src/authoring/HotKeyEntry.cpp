/*
 * Turns key events into actions on a hot-key field. A press is split into Shift, Ctrl and Alt bits
 * and a virtual key. The key is found by arithmetic for letters, digits and function keys, and
 * otherwise in the keypad table and then the main table. A press needs Ctrl or Alt to set a value;
 * a bare modifier reports the bits held so far, and Backspace or Delete alone clears the field.
 */
#include "authoring/HotKeyEntry.h"

#include "keys/HotKeySlot.h"

#include <utility>

namespace quillet::authoring {

namespace {

// Consulted only for keypad presses and before kKeys, so keypad keys that also appear there take
// these codes instead.
constexpr std::pair<int, std::uint8_t> kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Slash, 0x6F}, {Qt::Key_Enter, 0x0D},
};

// Searched from front to back, and the first match wins. Key_Plus and Key_Asterisk here mean the
// main-keyboard keys, because keypad presses have already matched kKeypadKeys.
constexpr std::pair<int, std::uint8_t> kKeys[] = {
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // Punctuation, unshifted and shifted, as a US keyboard carries it.
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    // Shifted digits.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// These keys only change the modifier state; pressing one reports the bits held so far instead of
// setting a value.
bool isModifierKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

std::uint16_t modifierBits(Qt::KeyboardModifiers modifiers) {
    // Only Shift, Ctrl and Alt are kept; Meta and the keypad flag add no bits.
    std::uint16_t bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= keys::ShortcutShift;
    if (modifiers & Qt::ControlModifier)
        bits |= keys::ShortcutCtrl;
    if (modifiers & Qt::AltModifier)
        bits |= keys::ShortcutAlt;
    return bits;
}

} // namespace

std::uint8_t virtualKeyForQtKey(int qtKey, bool keypad) {
    // Qt's codes for A to Z and 0 to 9 equal their ASCII capitals and digits, so they pass through
    // unchanged.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<std::uint8_t>(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<std::uint8_t>(keypad ? 0x60 + (qtKey - Qt::Key_0) : qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint8_t>(0x70 + (qtKey - Qt::Key_F1));
    if (keypad)
        for (const auto& [key, code] : kKeypadKeys)
            if (key == qtKey)
                return code;
    for (const auto& [key, code] : kKeys)
        if (key == qtKey)
            return code;
    // 0 means no virtual key, and hotKeyForKeyPress then ignores the press.
    return 0;
}

HotKeyPress hotKeyForKeyPress(int qtKey, Qt::KeyboardModifiers modifiers) {
    using Effect = HotKeyPress::Effect;
    const std::uint16_t bits = modifierBits(modifiers);
    if (isModifierKey(qtKey))
        return {Effect::Modifiers, bits};
    // Example: Shift+Backspace holds neither Ctrl nor Alt, so it is ignored rather than clearing
    // the field.
    const bool commandHeld = bits & (keys::ShortcutCtrl | keys::ShortcutAlt);
    if (!commandHeld) {
        // Backspace or Delete alone empties the field; everything else without Ctrl or Alt
        // (Tab, Enter, Escape, F1, letters) keeps its meaning for the window.
        if (bits == 0 && (qtKey == Qt::Key_Backspace || qtKey == Qt::Key_Delete))
            return {Effect::Clear, 0};
        return {Effect::Ignore, 0};
    }
    const std::uint8_t key = virtualKeyForQtKey(qtKey, modifiers & Qt::KeypadModifier);
    if (key == 0)
        return {Effect::Ignore, 0};
    // Example: Ctrl+Shift+F3 gives the Ctrl and Shift bits ORed with 0x72.
    return {Effect::Set, static_cast<std::uint16_t>(bits | key)};
}

} // namespace quillet::authoring
