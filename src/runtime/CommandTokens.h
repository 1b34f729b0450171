#pragma once

#include "runtime/KeyTokens.h"
#include "runtime/ScriptWaits.h"

#include <QStringView>

#include <optional>

namespace quillet::runtime {

// The commands a script may contain, and the fixed head that starts each.
enum class CommandKind {
    DelaySeconds,
    DelayMinutes,
    Repetition,
    ShortDate,
    LongDate,
    ShortTime,
    LongTime,
    Input,
    WriteValue,
    Run,
    LookFor,
    Focus,
    Execute,
};
struct CommandToken {
    QStringView token;
    CommandKind kind;
};

// The command token at the head of text, or null.
const CommandToken* commandTokenAt(QStringView text);

// The closing ">" of "<<SECS", "<<MINS", "<<REP" and "<<RUN:", and the one character
// after it that these tokens swallow.
inline constexpr QStringView AngleEnd = u">";
// Where "<<INPUT:", "<<LOOKFOR:", "<<FOCUS:" and "<<EXECUTE:" end.
inline constexpr QStringView TokenEnd = u">>";
// The only end of a repetition's body; found with letter case, unlike token names.
inline constexpr QStringView EndRepetition = u"<<ENDREP>>";

// The argument up to the first ">"; rest starts one character after that ">".
TokenPart takeUntilAngle(QStringView arguments);

// The parts of "<<REP" N ">>" body "<<ENDREP>>", from the text after "<<REP". Without
// "<<ENDREP>>" the body is the rest of the text. inBody: arguments lie in a repetition's
// body, which never holds "<<ENDREP>>", so the search for it is left out.
struct RepetitionParts {
    TokenPart count; // count.rest: the body and everything after it
    QStringView body;
    QStringView rest;
    bool closed; // whether "<<ENDREP>>" ends the body
};
RepetitionParts splitRepetition(QStringView arguments, bool inBody = false);

// The parts of "<<LOOKFOR:" title separator "SECS:" N ">>" (or "MINS:"), from the text
// after "<<LOOKFOR:". Without a unit there is no wait and rest is the text after the
// separator; without a separator there is no title either, and rest is the whole text.
struct LookForParts {
    TokenPart title; // title.rest: the text after the separator
    std::optional<ScriptWaits::Unit> unit;
    QStringView count;
    QStringView rest;
    bool ended; // whether ">>" ends the count
};
LookForParts splitLookFor(QStringView arguments, QStringView separator);

// "<<FOCUS:" title ">>": the title ends at the first ">", the token at the first ">>".
struct FocusParts {
    QStringView title;
    QStringView rest;
    bool ended; // whether ">>" ends the token
};
FocusParts splitFocus(QStringView arguments);

// "<<EXECUTE:" command "~~" parameters "~~" folder ">>". With "~~" anywhere after the
// token head, the command ends at the first "~~" and the parameters at the next (or at
// ">>" when there is no second one); the folder then runs to ">>". Without "~~" the
// command runs to ">>".
inline constexpr QStringView ExecuteSeparator = u"~~";
struct ExecuteParts {
    QStringView command;
    QStringView parameters;
    QStringView folder;
    QStringView rest;
    bool ended; // whether ">>" ends the token
};
ExecuteParts splitExecute(QStringView arguments);

} // namespace quillet::runtime
