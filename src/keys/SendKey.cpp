/*
 * Turns a key string into synthesized key presses through the platform keyboard. send() cuts the
 * text to whole characters and walks them: prefix characters set pending modifiers in the shared
 * state, a brace starts a named key that braceName() resolves, and any other character is mapped
 * by the layout and pressed by pressKey(). pressKey() wraps a single key press in the pending
 * modifiers and the character's own shift state, then clears what it applied, so a prefix affects
 * only the next key. The pending modifiers live in SendKeyState, so a prefix at the end of one
 * send() still applies to the first key of the next call.
 */
#include "keys/SendKey.h"

#include "keys/KeyRelease.h"
#include "platform/Keyboard.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>

#include <array>
#include <optional>
#include <string>

namespace quillet::keys {

namespace {

// One row of the brace-name table: the upper-case name written between braces and the virtual key
// it presses.
struct KeyName {
    const char* name;
    std::uint8_t virtualKey;
};

// Searched from the first row; the second SHIFT row can never win.
constexpr std::array<KeyName, 38> KeyNameTable{{
    {"CTRL", 0x11},  {"ALT", 0x12},  {"MENU", 0x12},   {"SHIFT", 0x10},  {"SPACE", 0x20},
    {"F1", 0x70},    {"F2", 0x71},   {"F3", 0x72},     {"F4", 0x73},     {"F5", 0x74},
    {"F6", 0x75},    {"F7", 0x76},   {"F8", 0x77},     {"F9", 0x78},     {"F10", 0x79},
    {"F11", 0x7A},   {"F12", 0x7B},  {"INSERT", 0x2D}, {"DELETE", 0x2E}, {"DEL", 0x2E},
    {"HOME", 0x24},  {"END", 0x23},  {"PGUP", 0x21},   {"PGDN", 0x22},   {"TAB", 0x09},
    {"ENTER", 0x0D}, {"BKSP", 0x08}, {"PRTSC", 0x2C},  {"SHIFT", 0x10},  {"ESCAPE", 0x1B},
    {"ESC", 0x1B},   {"UP", 0x26},   {"DOWN", 0x28},   {"LEFT", 0x25},   {"RIGHT", 0x27},
    {"DN", 0x28},    {"L", 0x25},    {"R", 0x27},
}};

// The longest name braceName() collects; an eighth character before the closing brace raises "No
// Closing brackets", so "{BACKSPACE}" fails there and not as an invalid token.
constexpr std::size_t MaxKeyNameLength = 7;

// The first limit characters of text; a lone surrogate counts as one character that no
// key types.
std::u32string keyCharacters(QStringView text, qsizetype limit = MaxKeyStringLength) {
    std::u32string keys;
    // The limit counts produced characters, so a surrogate pair takes one of the places, not two.
    for (qsizetype i = 0; i < text.size() && std::ssize(keys) < limit; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            keys.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            keys.push_back(c.isSurrogate() ? char32_t(0xFFFD) : char32_t(c.unicode()));
        }
    }
    return keys;
}

std::optional<std::uint8_t> lookUpKeyName(QStringView name) {
    QString upper = name.toString();
    // Only ASCII letters are raised to upper case; the table holds only ASCII names, so a name
    // with other characters finds no row.
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    for (const auto& row : KeyNameTable)
        if (upper == QLatin1StringView(row.name))
            return row.virtualKey;
    return std::nullopt;
}

[[noreturn]] void invalidToken() {
    throw RuntimeError(invalidTokenMessage());
}
[[noreturn]] void noClosingBrackets() {
    throw RuntimeError(noClosingBracketsMessage());
}

} // namespace

bool isKeyName(QStringView name) {
    return lookUpKeyName(name).has_value();
}

QString invalidTokenMessage() {
    return QStringLiteral("Invalid token");
}

QString noClosingBracketsMessage() {
    return QStringLiteral("No Closing brackets");
}

SendKey::SendKey(platform::Keyboard& keyboard, SendKeyState& state)
    : m_keyboard(keyboard), m_state(state) {}

int SendKey::send(QStringView text) {
    const std::u32string keys = keyCharacters(text);
    // For an empty string nothing is emitted and no events are processed.
    if (keys.empty())
        return -1;

    // A one-character string never treats "{" or "}" as brace syntax: they are typed as
    // characters, and the keyboard is not asked to prepare; a lone prefix character still sets its
    // pending flag.
    const bool single = keys.size() == 1;
    if (!single)
        m_keyboard.prepareToType(keys);
    for (std::size_t at = 0; at < keys.size();) {
        const char32_t ch = keys[at];
        // With tokensOnly off, a prefix only sets its flag; the modifier goes down with the next
        // key pressed, in this call or a later one.
        if (!m_state.tokensOnly && (ch == U'^' || ch == U'@' || ch == U'~')) {
            if (ch == U'^')
                m_state.pendingCtrl = true;
            else if (ch == U'@')
                m_state.pendingAlt = true;
            else
                m_state.pendingShift = true;
            ++at;
        } else if (ch == U'{' && !single) {
            braceName(keys, at);
        } else if (ch == U'}' && !single) {
            invalidToken();
        } else {
            typeCharacter(ch);
            ++at;
        }
    }
    QCoreApplication::processEvents();
    return 0;
}

void SendKey::prepareToType(QStringView text) {
    // The whole length is the limit here, so the keyboard prepares every character of the text,
    // even beyond the first 255 that one send() types.
    m_keyboard.prepareToType(keyCharacters(text, text.size()));
}

void SendKey::waitForKeyboardReleased() {
    keys::waitForKeyboardReleased(m_keyboard);
}

void SendKey::typeCharacter(char32_t ch) {
    // keyForCharacter() gives the virtual key with the layout's shift state in the high byte, the
    // form pressKey() expects.
    pressKey(m_keyboard.keyForCharacter(ch));
}

// at is on the "{"; afterwards it is past the "}".
void SendKey::braceName(const std::u32string& keys, std::size_t& at) {
    std::u32string name;
    std::size_t next = at + 1;
    for (;; ++next) {
        if (next >= keys.size())
            noClosingBrackets();
        if (keys[next] == U'}')
            break;
        if (name.size() == MaxKeyNameLength)
            noClosingBrackets();
        name.push_back(keys[next]);
    }
    at = next + 1;

    const QString written = QString::fromStdU32String(name);
    // Empty braces give an empty name, which matches no row and raises "Invalid token".
    const std::optional<std::uint8_t> virtualKey = lookUpKeyName(written);
    if (!virtualKey)
        invalidToken();
    // Only the capitalised modifier names act like prefixes; in other letter cases (and
    // as MENU) they press the modifier key by itself.
    if (written.contains(u"ALT"))
        m_state.pendingAlt = true;
    else if (written.contains(u"CTRL"))
        m_state.pendingCtrl = true;
    else if (written.contains(u"SHIFT"))
        m_state.pendingShift = true;
    else
        pressKey(*virtualKey);
}

// code: the virtual key in the low byte, the shift state (bit 0 Shift, bit 1 Ctrl, bit 2
// Alt) in the high byte, as the layout look-up gives it.
void SendKey::pressKey(std::uint16_t code) {
    using namespace platform;
    const std::uint8_t virtualKey = code & 0xFF;
    const std::uint8_t shiftState = code >> 8;
    // The modifiers the character needs become pending: 2 is Ctrl, 3 Ctrl and Shift, 6 Ctrl and
    // Alt, 7 all three; for 3 and 7 the Shift comes through pendingShift. For example code 0x0341
    // gives virtual key 0x41 with shift state 3.
    switch (shiftState) {
    case 2:
        m_state.pendingCtrl = true;
        break;
    case 3:
        m_state.pendingCtrl = true;
        m_state.pendingShift = true;
        break;
    case 6:
        m_state.pendingCtrlAlt = true;
        break;
    case 7:
        m_state.pendingCtrlAlt = true;
        m_state.pendingShift = true;
        break;
    default:
        break; // Shift alone is handled below; Alt alone is not applied
    }

    // Modifiers go down in the order Alt, Ctrl, Shift, then the Ctrl and Alt pair; after the key
    // they come up in the order Shift, Ctrl, Alt, pair.
    if (m_state.pendingAlt)
        keyEvent(vk::Menu, false);
    if (m_state.pendingCtrl)
        keyEvent(vk::Control, false);
    if (m_state.pendingShift)
        keyEvent(vk::Shift, false);
    if (m_state.pendingCtrlAlt) {
        keyEvent(vk::Control, false);
        keyEvent(vk::Menu, false);
    }

    // A character's own Shift is dropped while Ctrl is pending: ^A sends Ctrl+A.
    const bool needShift = ((shiftState & 1) && !m_state.pendingCtrl) || m_state.pendingShift;
    // Example: shift state 1 with nothing pending gives needShift true, so the events are Shift
    // down, key down, key up, Shift up.
    if (needShift)
        keyEvent(vk::Shift, false);
    keyEvent(virtualKey, false);
    keyEvent(virtualKey, true);
    if (needShift)
        keyEvent(vk::Shift, true);

    // Each flag is cleared as its release is sent, so the next key starts without modifiers unless
    // a new prefix sets them.
    if (m_state.pendingShift) {
        keyEvent(vk::Shift, true);
        m_state.pendingShift = false;
    }
    if (m_state.pendingCtrl) {
        keyEvent(vk::Control, true);
        m_state.pendingCtrl = false;
    }
    if (m_state.pendingAlt) {
        keyEvent(vk::Menu, true);
        m_state.pendingAlt = false;
    }
    if (m_state.pendingCtrlAlt) {
        keyEvent(vk::Control, true);
        keyEvent(vk::Menu, true);
        m_state.pendingCtrlAlt = false;
    }
}

void SendKey::keyEvent(std::uint8_t virtualKey, bool up) {
    // Only the low byte of the layout's scan code is passed on. Example: 0x1C & 0xE0 is 0, so no
    // extended flag; 0x48 & 0xE0 is 0x40, so the key is sent as extended.
    const std::uint32_t scan = m_keyboard.scanCodeOf(virtualKey);
    // A mask test, not a comparison: every scan code from 0x20 on counts as extended.
    std::uint32_t flags = (scan & 0xE0) ? platform::KeyEventExtended : 0;
    if (up)
        flags |= platform::KeyEventKeyUp;
    m_keyboard.sendKeyEvent(virtualKey, static_cast<std::uint8_t>(scan & 0xFF), flags);
}

} // namespace quillet::keys
