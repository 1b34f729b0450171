/*
 * Turns recorded key events into readable strings. describeEvents writes each event as + or - and
 * the key's name from keyName. typedText replays the events while counting held Shift, Ctrl and
 * Alt, and writes what each other key press types: a US-layout character from characterOf, or a
 * bracketed name when the key types none. Both name routes share the specialKeys table.
 */
#include "support/KeyEventText.h"

#include <QMap>
#include <QSet>
#include <QStringList>

namespace quillet::testing {

namespace {

// The upper-case names that typedText puts inside braces; keyName uses them only with the first
// letter capitalised.
const QMap<std::uint8_t, QString>& specialKeys() {
    static const QMap<std::uint8_t, QString> names{
        {0x08, "BKSP"},  {0x09, "TAB"},    {0x0D, "ENTER"}, {0x10, "SHIFT"}, {0x11, "CTRL"},
        {0x12, "ALT"},   {0x1B, "ESC"},    {0x21, "PGUP"},  {0x22, "PGDN"},  {0x23, "END"},
        {0x24, "HOME"},  {0x25, "LEFT"},   {0x26, "UP"},    {0x27, "RIGHT"}, {0x28, "DOWN"},
        {0x2C, "PRTSC"}, {0x2D, "INSERT"}, {0x2E, "DEL"},   {0xFF, "VK255"},
    };
    return names;
}

// Letters and digits name themselves; 0x70 to 0x7B become F1 to F12, since 0x70 - 0x6F is 1.
QString keyName(std::uint8_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return QString(QChar(vk));
    if (vk >= 0x70 && vk <= 0x7B)
        return QStringLiteral("F%1").arg(vk - 0x6F);
    if (vk == 0x20)
        return QStringLiteral("Space");
    if (vk == 0xFF)
        return QStringLiteral("VK255");
    const auto found = specialKeys().find(vk);
    if (found != specialKeys().end()) {
        QString name = found->toLower();
        // "DEL" becomes "Del", "PGUP" becomes "Pgup".
        name[0] = name[0].toUpper();
        return name;
    }
    // Unknown keys come out as two upper-case hex digits after a lower-case 0x: 5 gives "0x05".
    return QStringLiteral("0x%1").arg(vk, 2, 16, QChar(u'0')).toUpper().replace("0X", "0x");
}

// The character a key types on the US layout, without or with Shift; null when none.
QChar characterOf(std::uint8_t vk, bool shift) {
    // The three tables line up by position: the key at index i types plain[i], or shifted[i] with
    // Shift.
    static const std::uint8_t punctuationKeys[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
                                                   0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
    static const QString plain = QStringLiteral(";=,-./`[\\]'");
    static const QString shifted = QStringLiteral(":+<_>?~{|}\"");
    static const QString shiftedDigits = QStringLiteral(")!@#$%^&*(");
    if (vk >= 'A' && vk <= 'Z')
        return shift ? QChar(vk) : QChar(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        return shift ? shiftedDigits[vk - '0'] : QChar(vk);
    if (vk == 0x20)
        return u' ';
    for (qsizetype at = 0; at < plain.size(); ++at)
        if (punctuationKeys[at] == vk)
            return shift ? shifted[at] : plain[at];
    return {};
}

} // namespace

QString describeEvents(const QList<platform::RecordedKeyEvent>& events) {
    QStringList parts;
    for (const auto& event : events)
        parts.append((event.flags & platform::KeyEventKeyUp ? u'-' : u'+') +
                     keyName(event.virtualKey));
    return parts.join(u' ');
}

QString typedText(const QList<platform::RecordedKeyEvent>& events) {
    QString text;
    QMap<std::uint8_t, int> held; // modifiers may go down twice
    for (const auto& event : events) {
        const std::uint8_t vk = event.virtualKey;
        const bool up = event.flags & platform::KeyEventKeyUp;
        if (vk == 0x10 || vk == 0x11 || vk == 0x12) {
            // Clamped at 0 so that a stray release cannot leave a negative count that would hide
            // the next press.
            held[vk] = std::max(0, held[vk] + (up ? -1 : 1));
            continue;
        }
        // Releases of other keys type nothing.
        if (up)
            continue;
        const bool shift = held[0x10] > 0;
        QString prefix;
        if (held[0x11] > 0)
            prefix += u'^';
        if (held[0x12] > 0)
            prefix += u'@';
        // With Ctrl or Alt held Shift is shown as a prefix, else it is applied.
        const bool chord = !prefix.isEmpty();
        // Example: Ctrl and Shift held on 'C': the prefix is "^", the unshifted 'c' is taken, then
        // '~' is added, giving "^~c".
        const QChar ch = characterOf(vk, shift && !chord);
        if (shift && (chord || ch.isNull()))
            prefix += u'~';
        // A key that types no character takes its table name or keyName: Enter gives "{ENTER}", F1
        // gives "{F1}".
        text += prefix +
                (ch.isNull() ? u'{' + specialKeys().value(vk, keyName(vk)) + u'}' : QString(ch));
    }
    return text;
}

} // namespace quillet::testing
