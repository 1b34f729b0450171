/*
 * Turns a 16-bit shortcut value into display text. The modifier bits become "Shift+", "Ctrl+" and
 * "Alt+" prefixes, and the low byte, a virtual key code, becomes a key name. Fixed names cover
 * editing keys, navigation, digits, letters, keypad digits and function keys; any other code asks
 * the keyboard layout.
 */
#include "common/ShortcutText.h"

#include "keys/HotKeySlot.h"
#include "platform/Keyboard.h"

#include <array>

namespace quillet::common {

namespace {

// Virtual keys 32 to 40.
constexpr std::array<const char*, 9> kNavigationNames{"Space", "PgUp", "PgDn",  "End", "Home",
                                                      "Left",  "Up",   "Right", "Down"};

QString keyNameOf(std::uint8_t code, platform::Keyboard& keyboard) {
    switch (code) {
    case 0:
        return {}; // no shortcut
    case 8:
        return QStringLiteral("BkSp");
    case 9:
        return QStringLiteral("Tab");
    case 13:
        return QStringLiteral("Enter");
    case 27:
        return QStringLiteral("Esc");
    case 45:
        return QStringLiteral("Ins");
    case 46:
        return QStringLiteral("Del");
    default:
        break;
    }
    if (code >= 32 && code <= 40)
        return QString::fromLatin1(kNavigationNames[code - 32]);
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return QString(QChar(code));
    // Keypad codes show as bare digits, so 99 gives "3", the same as the main-row digit.
    if (code >= 96 && code <= 105) // numeric keypad
        return QString(QChar('0' + code - 96));
    // 112 gives "F1" and 135 gives "F24".
    if (code >= 112 && code <= 135)
        return QStringLiteral("F%1").arg(code - 111);
    const QString name = keyboard.keyName(code);
    // Counting code points lets one character outside the BMP through; a longer name gives an
    // empty result.
    return name.toUcs4().size() == 1 ? name : QString();
}

} // namespace

QString shortcutDisplayText(std::uint16_t value, platform::Keyboard& keyboard) {
    const QString key = keyNameOf(static_cast<std::uint8_t>(value & 0xFF), keyboard);
    // A key without a name hides the modifiers too, so the whole shortcut shows as empty.
    if (key.isEmpty())
        return {};
    return shortcutModifiersText(value) + key;
}

QString shortcutModifiersText(std::uint16_t value) {
    QString text;
    if (value & keys::ShortcutShift)
        text += QStringLiteral("Shift+");
    if (value & keys::ShortcutCtrl)
        text += QStringLiteral("Ctrl+");
    if (value & keys::ShortcutAlt)
        text += QStringLiteral("Alt+");
    return text;
}

} // namespace quillet::common
