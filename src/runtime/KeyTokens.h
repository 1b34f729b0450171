#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quillet::runtime {

// Whether text starts with token, the letters a to z of text compared without regard to
// case (token is written in capitals).
bool startsWithToken(QStringView text, QStringView token);

// A modifier token and the key-string prefix it stands for.
struct ModifierToken {
    int kind; // ModifierKind, 1 to 6
    QStringView token;
    QStringView prefix;
};

// A key token and the key string it sends.
struct KeyToken {
    QStringView token;
    QStringView keyString;
    bool takesModifier; // whether it may follow a modifier token
};

// The modifier token at the head of text, or null.
const ModifierToken* modifierTokenAt(QStringView text);
// The key token at the head of text, or null; afterModifier leaves out the key tokens
// that a modifier token cannot apply to.
const KeyToken* keyTokenAt(QStringView text, bool afterModifier);

// The number of code units of the first character of text (0 when it is empty).
qsizetype firstCharacterLength(QStringView text);

// text without the characters up to code 32 at both ends.
QStringView trimmedControl(QStringView text);

// The argument of a token and the text after its end marker. A missing marker ends the
// argument at the end of the text.
struct TokenPart {
    QStringView argument;
    QStringView rest;
    bool ended; // whether the marker was found
};
TokenPart takeUntil(QStringView text, QStringView marker);

// A count written in a token: decimal digits with an optional sign, nothing else, within
// the range of int; nothing for anything else.
std::optional<int> parseWholeNumber(QStringView text);
// The error raised for a count that parseWholeNumber refuses.
QString notWholeNumberMessage(QStringView text);
// The count, or a RuntimeError with notWholeNumberMessage.
int wholeNumber(QStringView text);

} // namespace quillet::runtime
