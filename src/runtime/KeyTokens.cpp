/*
 * Holds the modifier and key token tables and the small text helpers shared by the script code:
 * head matching without letter case, surrogate-aware character length, control trimming, marker
 * splitting and count parsing. Both lookups check their array in order and return a pointer into
 * it, so the first matching entry wins. wholeNumber wraps parseWholeNumber and turns a refusal
 * into a RuntimeError.
 */
#include "runtime/KeyTokens.h"

#include "platform/RuntimeError.h"

#include <array>
#include <limits>

namespace quillet::runtime {

namespace {

// Searched in order; "<<CTRL>>" cannot shadow "<<CTRL+ALT>>" because the two differ right after
// CTRL.
constexpr std::array<ModifierToken, 6> kModifierTokens{{
    {1, u"<<CTRL>>", u"^"},
    {2, u"<<ALT>>", u"@"},
    {3, u"<<SHIFT>>", u"~"},
    {4, u"<<CTRL+ALT>>", u"^@"},
    {5, u"<<CTRL+SHIFT>>", u"^~"},
    {6, u"<<SHIFT+ALT>>", u"~@"},
}};

// Only <<PRINTSCREEN>> has takesModifier false, so keyTokenAt leaves it out after a modifier.
constexpr std::array<KeyToken, 27> kKeyTokens{{
    {u"<<ENTER>>", u"{ENTER}", true},
    {u"<<F1>>", u"{F1}", true},
    {u"<<F2>>", u"{F2}", true},
    {u"<<F3>>", u"{F3}", true},
    {u"<<F4>>", u"{F4}", true},
    {u"<<F5>>", u"{F5}", true},
    {u"<<F6>>", u"{F6}", true},
    {u"<<F7>>", u"{F7}", true},
    {u"<<F8>>", u"{F8}", true},
    {u"<<F9>>", u"{F9}", true},
    {u"<<F10>>", u"{F10}", true},
    {u"<<F11>>", u"{F11}", true},
    {u"<<F12>>", u"{F12}", true},
    {u"<<ESC>>", u"{ESC}", true},
    {u"<<TAB>>", u"{TAB}", true},
    {u"<<BACKSPACE>>", u"{BKSP}", true},
    {u"<<INSERT>>", u"{INSERT}", true},
    {u"<<DELETE>>", u"{DELETE}", true},
    {u"<<HOME>>", u"{HOME}", true},
    {u"<<END>>", u"{END}", true},
    {u"<<PAGEUP>>", u"{PGUP}", true},
    {u"<<PAGEDOWN>>", u"{PGDN}", true},
    {u"<<PRINTSCREEN>>", u"{PRTSC}", false},
    {u"<<UP>>", u"{UP}", true},
    {u"<<DOWN>>", u"{DOWN}", true},
    {u"<<LEFT>>", u"{LEFT}", true},
    {u"<<RIGHT>>", u"{RIGHT}", true},
}};

} // namespace

bool startsWithToken(QStringView text, QStringView token) {
    if (text.size() < token.size())
        return false;
    for (qsizetype i = 0; i < token.size(); ++i) {
        // Only ASCII a to z of text are raised to capitals; other characters, and every character
        // of token, are compared as they are, so a token written in lower case never matches.
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != token[i].unicode())
            return false;
    }
    return true;
}

const ModifierToken* modifierTokenAt(QStringView text) {
    for (const auto& modifier : kModifierTokens)
        if (startsWithToken(text, modifier.token))
            return &modifier;
    return nullptr;
}

const KeyToken* keyTokenAt(QStringView text, bool afterModifier) {
    for (const auto& key : kKeyTokens)
        if ((key.takesModifier || !afterModifier) && startsWithToken(text, key.token))
            return &key;
    return nullptr;
}

qsizetype firstCharacterLength(QStringView text) {
    if (text.isEmpty())
        return 0;
    // A high surrogate followed by a low one is one character of two code units; a lone surrogate
    // counts as one.
    return text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
}

QStringView trimmedControl(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Code units up to 32 cover space, tab, line breaks and the other control characters; wider
    // Unicode spaces are kept.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

TokenPart takeUntil(QStringView text, QStringView marker) {
    const qsizetype at = text.indexOf(marker);
    // Without the marker, rest is an empty view at the end of text rather than a null view, so its
    // position still works for offsets.
    if (at < 0)
        return {text, text.sliced(text.size()), false};
    // The first occurrence ends the argument, and it is found with letter case.
    return {text.first(at), text.sliced(at + marker.size()), true};
}

std::optional<int> parseWholeNumber(QStringView text) {
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative || text.startsWith(u'+') ? text.sliced(1) : text;
    // A negative number may reach INT_MAX + 1, so "-2147483648" parses and "2147483648" does not.
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    // An empty text or a lone sign is refused, and so is a space or any other character, since
    // nothing is trimmed.
    bool valid = !digits.isEmpty();
    qint64 value = 0;
    for (const QChar c : digits) {
        valid = valid && c >= u'0' && c <= u'9';
        if (!valid)
            break;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so value stays near the int range and value * 10 never
        // overflows qint64.
        valid = value <= limit;
    }
    if (!valid)
        return std::nullopt;
    // -(INT_MAX + 1) is INT_MIN, which fits in int.
    return static_cast<int>(negative ? -value : value);
}

QString notWholeNumberMessage(QStringView text) {
    return QStringLiteral("\"%1\" is not a valid whole number.").arg(text);
}

int wholeNumber(QStringView text) {
    const std::optional<int> value = parseWholeNumber(text);
    if (!value)
        throw RuntimeError(notWholeNumberMessage(text));
    return *value;
}

} // namespace quillet::runtime
