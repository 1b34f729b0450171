#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>

namespace quillet::platform {
class Keyboard;
}

namespace quillet::keys {

// The longest key string, in characters; longer texts are cut to their first characters.
inline constexpr qsizetype MaxKeyStringLength = 255;

// Whether name, in any letter case, names a special key in braces ("ENTER" for {ENTER}).
bool isKeyName(QStringView name);
// The errors send() raises for a brace or a brace name it cannot use.
QString invalidTokenMessage();
QString noClosingBracketsMessage();

// What every synthesizer of the process shares and what survives from one send() to the
// next: the TokensOnly switch and the modifiers waiting for the next key.
struct SendKeyState {
    bool tokensOnly = false;
    bool pendingAlt = false;
    bool pendingCtrl = false;
    bool pendingShift = false;
    bool pendingCtrlAlt = false; // Ctrl and Alt together, for characters that need both
};

// Turns a key string into key events for whatever window has the focus. "^", "@" and "~"
// hold Ctrl, Alt and Shift around the next key; "{NAME}" names a special key.
class SendKey {
public:
    SendKey(platform::Keyboard& keyboard, SendKeyState& state);

    // Emits the events of keys (cut to MaxKeyStringLength characters), then processes the
    // pending events once. -1 for an empty string (nothing sent), else 0. Raises
    // "Invalid token" or "No Closing brackets"; events emitted before stay emitted.
    int send(QStringView keys);

    // Tells the keyboard that text (a script, say) is about to be typed through send(),
    // so that it can make ready at once the keys of characters its layout lacks.
    void prepareToType(QStringView text);

    // Returns once the user has let go of every key, handling events meanwhile. Typing
    // that goes on after the user had the keyboard (a prompt, say) waits for this first.
    void waitForKeyboardReleased();

    // When on, the prefix characters are typed as characters; brace names keep working.
    bool tokensOnly() const { return m_state.tokensOnly; }
    void setTokensOnly(bool on) { m_state.tokensOnly = on; }

    const SendKeyState& state() const { return m_state; }

private:
    void typeCharacter(char32_t ch);
    void braceName(const std::u32string& keys, std::size_t& at);
    void pressKey(std::uint16_t code);
    void keyEvent(std::uint8_t virtualKey, bool up);

    platform::Keyboard& m_keyboard;
    SendKeyState& m_state;
};

} // namespace quillet::keys
