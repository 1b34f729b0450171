/*
 * Checks a script without running it, producing colour spans plus warning and error marks for an
 * editor. checkScript starts one Walk over the whole script. Walk::region looks at each position
 * and hands it to literal, modifier, a key span, command or unknown; each records its spans and
 * marks and returns the text after what it read, and closed repetitions recurse into region for
 * their body. Positions are offsets from the script's first character, taken from view pointers,
 * so every view a Walk sees must be a slice of the script it was built with.
 */
#include "runtime/ScriptCheck.h"

#include "catalogue/MacroCatalogue.h"
#include "keys/SendKey.h"
#include "runtime/CommandTokens.h"
#include "runtime/KeyTokens.h"
#include "runtime/ScriptInterpreter.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace quillet::runtime {

namespace {

// How far an unknown token is looked at for its ">>", and a literal brace for its "}".
constexpr qsizetype UnknownTokenReach = 64;
constexpr qsizetype BraceNameReach = 8;
// How much of a text taken as a number a message quotes.
constexpr qsizetype QuotedReach = 40;

// Every Error mark's message contains this text.
QString stopsWith(const QString& error) {
    return QStringLiteral("When it runs, the macro stops here with the error: %1").arg(error);
}

QString quoted(QStringView text) {
    return QStringLiteral("\"%1\"").arg(text);
}

class Walk {
public:
    Walk(QStringView script, const ScriptCheckContext& context)
        : m_base(script.data()), m_context(context) {}

    void region(QStringView text, bool inRepetition);
    // Filled in walk order; checkScript sorts its marks afterwards.
    ScriptCheck result;

private:
    // Only meaningful for views into the buffer m_base points at.
    qsizetype at(QStringView part) const { return part.data() - m_base; }
    // The text from the start of from to the start of to.
    static QStringView between(QStringView from, QStringView to) {
        // from and to must lie in the same buffer, with to not before from; between(head, end)
        // spans a whole token, its head included.
        return QStringView(from.data(), to.data() - from.data());
    }
    void span(QStringView part, ScriptPart kind);
    void mark(QStringView part, MarkSeverity severity, const QString& message);
    // Colours a token from its head to the start of rest: the arguments as such, the rest
    // of it as fixed.
    void tokenSpans(QStringView head, QStringView rest,
                    std::initializer_list<QStringView> arguments,
                    ScriptPart fixed = ScriptPart::Command);

    QStringView literal(QStringView text);
    QStringView modifier(QStringView text, const ModifierToken& modifier, bool inRepetition);
    QStringView command(QStringView text, const CommandToken& command);
    QStringView unknown(QStringView text);
    QStringView delay(QStringView head, QStringView arguments);
    QStringView run(QStringView head, QStringView arguments);
    QStringView lookFor(QStringView head, QStringView arguments);
    QStringView focus(QStringView head, QStringView arguments);
    QStringView execute(QStringView head, QStringView arguments);
    // The count of a delay, repetition or window wait; end: where the token ends.
    void count(QStringView head, const TokenPart& number, QStringView end);
    void unclosed(QStringView head, QStringView marker, const QString& consequence);
    void swallowedAfterAngle(const TokenPart& part);
    bool macroExists(const QString& name);

    const QChar* m_base;
    const ScriptCheckContext& m_context;
    // Catalogue names after upperAscii, filled on the first macroExists call (m_namesRead) and
    // reused for every later <<RUN: token.
    QSet<QString> m_upperNames;
    bool m_namesRead = false;
};

void Walk::span(QStringView part, ScriptPart kind) {
    // Empty parts add no span, whereas mark adds a mark even for an empty part.
    if (!part.isEmpty())
        result.spans.append({at(part), part.size(), kind});
}

void Walk::mark(QStringView part, MarkSeverity severity, const QString& message) {
    result.marks.append({at(part), part.size(), severity, message});
}

void Walk::tokenSpans(QStringView head, QStringView rest,
                      std::initializer_list<QStringView> arguments, ScriptPart fixed) {
    // Each argument is coloured as Argument and the text around the arguments as fixed, so the
    // arguments must be in text order inside the token. For "<<SECS5>>" with argument "5" this
    // gives Command "<<SECS", Argument "5", Command ">>".
    const QChar* from = head.data();
    for (const QStringView argument : arguments) {
        // An empty argument is skipped, so its place falls inside the surrounding fixed span.
        if (argument.isEmpty())
            continue;
        span(QStringView(from, argument.data()), fixed);
        span(argument, ScriptPart::Argument);
        from = argument.data() + argument.size();
    }
    span(QStringView(from, rest.data()), fixed);
}

// One walk of the interpreter's loop over text, trimmed as the interpreter trims it.
void Walk::region(QStringView text, bool inRepetition) {
    QStringView rest = trimmedControl(text);
    while (!rest.isEmpty()) {
        if (!rest.startsWith(u"<<")) {
            rest = literal(rest);
        } else if (const ModifierToken* modifierToken = modifierTokenAt(rest)) {
            rest = modifier(rest, *modifierToken, inRepetition);
        } else if (const KeyToken* key = keyTokenAt(rest, false)) {
            span(rest.first(key->token.size()), ScriptPart::Key);
            rest = rest.sliced(key->token.size());
        } else if (const CommandToken* commandToken = commandTokenAt(rest)) {
            // Every command but <<REP goes to command(); the repetition is walked here because its
            // body needs a region walk of its own.
            if (commandToken->kind != CommandKind::Repetition) {
                rest = command(rest, *commandToken);
                continue;
            }
            const QStringView head = rest.first(commandToken->token.size());
            // Inside a repetition the search for "<<ENDREP>>" is left out, so a nested <<REP is
            // always unclosed and its body is the rest of the outer body.
            const RepetitionParts parts = splitRepetition(rest.sliced(head.size()), inRepetition);
            tokenSpans(head, parts.count.rest, {parts.count.argument}, ScriptPart::Repetition);
            // The count ends where the body begins, so an empty count is marked over "<<REP>>".
            count(head, parts.count, parts.count.rest);
            if (!parts.closed) {
                mark(head, MarkSeverity::Warning,
                     inRepetition
                         ? QStringLiteral("Repetitions do not nest: this one has no "
                                          "\"<<ENDREP>>\" of its own, so it repeats the rest "
                                          "of the outer repetition's body.")
                         : QStringLiteral("This repetition has no \"<<ENDREP>>\": it repeats "
                                          "the rest of the script."));
                // The body is the rest of this region, walked in place of it.
                rest = trimmedControl(parts.body);
                // From here on this region counts as inside a repetition, so later tokens get the
                // in-repetition messages and any later <<REP is unclosed too.
                inRepetition = true;
                continue;
            }
            // The body is walked on its own, with its own trimming, before the "<<ENDREP>>" span,
            // which keeps spans in text order.
            region(parts.body, true);
            // rest starts right after the marker, so the marker lies its own length before rest.
            span(QStringView(parts.rest.data() - EndRepetition.size(), EndRepetition.size()),
                 ScriptPart::Repetition);
            rest = parts.rest;
        } else {
            rest = unknown(rest);
        }
    }
}

// Braces in a script are typed as characters, a key name in them included.
QStringView Walk::literal(QStringView text) {
    if (text.startsWith(u'{')) {
        // The brace and up to eight more characters are searched for "}", so the "}" can be at
        // index 8 at most and only names of up to seven characters are looked at.
        const QStringView reach = text.first(std::min(text.size(), BraceNameReach + 1));
        const qsizetype close = reach.indexOf(u'}');
        const QStringView name = close > 1 ? reach.sliced(1, close - 1) : QStringView();
        // A key name in braces is only warned about; the walk still moves on by one character, so
        // "{ENTER}" is then walked character by character, and the mark counts close + 1
        // characters, seven for "{ENTER}".
        if (!name.isEmpty() && keys::isKeyName(name))
            mark(text.first(close + 1), MarkSeverity::Warning,
                 QStringLiteral("%1 is typed as these %2 characters, not as a key: a key is "
                                "written as a token, such as <<ENTER>> or <<F4>>.")
                     .arg(quoted(text.first(close + 1)))
                     .arg(close + 1));
    }
    // One character, two code units for a surrogate pair, so a pair is never split.
    return text.sliced(firstCharacterLength(text));
}

QStringView Walk::modifier(QStringView text, const ModifierToken& modifierToken,
                           bool inRepetition) {
    const QStringView token = text.first(modifierToken.token.size());
    span(token, ScriptPart::Modifier);
    const QStringView rest = text.sliced(token.size());
    // After a modifier only keys that take a modifier count; any other "<<" loses its two
    // characters and the walk goes on right after it.
    if (rest.startsWith(u"<<")) {
        if (const KeyToken* key = keyTokenAt(rest, true)) {
            span(rest.first(key->token.size()), ScriptPart::Key);
            return rest.sliced(key->token.size());
        }
        mark(token, MarkSeverity::Warning,
             QStringLiteral("%1 applies to nothing here: only one character or a key token such "
                            "as <<ENTER>> or <<F4>> may follow it (not <<PRINTSCREEN>>, another "
                            "modifier or a command). The \"<<\" after it is dropped and the rest "
                            "is typed as text.")
                 .arg(modifierToken.token));
        return rest.sliced(2);
    }
    // The region may be a repetition's body, which the message names by inRepetition.
    if (rest.isEmpty()) {
        mark(token, MarkSeverity::Warning,
             QStringLiteral("%1 ends the %2: its modifier waits for the next key sent, even by "
                            "a later macro.")
                 .arg(modifierToken.token,
                      inRepetition ? QStringLiteral("repeated text") : QStringLiteral("script")));
        return rest;
    }
    // The modifier applies to exactly one character, a surrogate pair included; both covers the
    // modifier and that character for the mark.
    const QStringView character = rest.first(firstCharacterLength(rest));
    const QStringView both = text.first(token.size() + character.size());
    if (character == u"{") {
        // The same seven-character reach as literal(), counted in rest, which starts at the brace;
        // a name that is not a key adds a second sentence.
        const qsizetype close = rest.first(std::min(rest.size(), BraceNameReach + 1)).indexOf(u'}');
        const QStringView name = close > 1 ? rest.sliced(1, close - 1) : QStringView();
        QString message =
            stopsWith(keys::noClosingBracketsMessage()) +
            QStringLiteral(". A modifier applies to the one character after it, and a brace "
                           "alone is no key: write the key as a token, such as <<CTRL>><<F4>>.");
        if (!name.isEmpty() && !keys::isKeyName(name))
            message += QStringLiteral(" %1 is no key name either.").arg(quoted(name));
        mark(both, MarkSeverity::Error, message);
    } else if (character == u"}") {
        mark(both, MarkSeverity::Error,
             stopsWith(keys::invalidTokenMessage()) +
                 QStringLiteral(". A modifier applies to the one character after it, and a "
                                "closing brace alone is no key."));
    } else if (character == u"^" || character == u"@" || character == u"~") {
        mark(both, MarkSeverity::Warning,
             QStringLiteral("%1 after %2 is not typed: it adds a modifier that waits for the "
                            "next key sent, even by a later macro.")
                 .arg(quoted(character), modifierToken.token));
    } else if (character.front().unicode() < 32) {
        mark(both, MarkSeverity::Warning,
             QStringLiteral("%1 applies to the line break or control character after it.")
                 .arg(modifierToken.token));
    }
    // Only that one character is consumed; what follows, such as the rest of a brace name, is
    // walked as usual.
    return rest.sliced(character.size());
}

QStringView Walk::command(QStringView text, const CommandToken& commandToken) {
    const QStringView head = text.first(commandToken.token.size());
    const QStringView arguments = text.sliced(head.size());
    switch (commandToken.kind) {
    case CommandKind::DelaySeconds:
    case CommandKind::DelayMinutes:
        return delay(head, arguments);
    case CommandKind::Run:
        return run(head, arguments);
    case CommandKind::LookFor:
        return lookFor(head, arguments);
    case CommandKind::Focus:
        return focus(head, arguments);
    case CommandKind::Execute:
        return execute(head, arguments);
    case CommandKind::Input: {
        // The prompt runs to the first ">>", or to the end of the walked text when there is none.
        const TokenPart prompt = takeUntil(arguments, TokenEnd);
        tokenSpans(head, prompt.rest, {prompt.argument});
        if (!prompt.ended)
            unclosed(head, TokenEnd,
                     QStringLiteral("the rest of the script is taken as its prompt."));
        return prompt.rest;
    }
    case CommandKind::Repetition: // walked by region()
    case CommandKind::ShortDate:
    case CommandKind::LongDate:
    case CommandKind::ShortTime:
    case CommandKind::LongTime:
    case CommandKind::WriteValue:
        break;
    }
    // The remaining tokens take no arguments: their head already includes its closing ">>", and
    // the walk goes on right after it.
    span(head, ScriptPart::Command);
    return arguments;
}

// The mark sits on the head, since the argument runs to the end of the text.
void Walk::unclosed(QStringView head, QStringView marker, const QString& consequence) {
    mark(head, MarkSeverity::Warning,
         QStringLiteral("%1 has no closing %2: %3").arg(quoted(head), quoted(marker), consequence));
}

void Walk::count(QStringView head, const TokenPart& number, QStringView end) {
    const std::optional<int> value = parseWholeNumber(number.argument);
    // A count without its ">" is an Error only when the text taken as the number does not parse;
    // "<<SECS5" at the end of the text still parses "5" and gets a Warning.
    if (!number.ended) {
        // The error quotes the rest of the script, shortened here.
        const QString taken = number.argument.size() <= QuotedReach
                                  ? number.argument.toString()
                                  : number.argument.first(QuotedReach).toString() + u'\u2026';
        mark(head, value ? MarkSeverity::Warning : MarkSeverity::Error,
             QStringLiteral("%1 has no closing \">\": the rest of the script is taken as its "
                            "number.%2")
                 .arg(quoted(head),
                      value ? QString() : u' ' + stopsWith(notWholeNumberMessage(taken))));
        return;
    }
    // An empty count would give an empty mark, so the whole token is marked instead: "<<SECS>>"
    // marks all eight characters.
    const QStringView where = number.argument.isEmpty() ? between(head, end) : number.argument;
    if (!value)
        mark(where, MarkSeverity::Error, stopsWith(notWholeNumberMessage(number.argument)));
    else if (*value < 0)
        mark(where, MarkSeverity::Warning,
             QStringLiteral("The number is negative: this does nothing."));
}

// Tokens that end at their first ">" swallow the character after it, meant to be the
// second ">".
void Walk::swallowedAfterAngle(const TokenPart& part) {
    if (!part.ended)
        return;
    // angle points at the ">" that ended the argument; rest starting two characters later means
    // one character was swallowed, and only a swallowed character other than ">" is marked. For
    // "<<SECS5>x" the mark is on "x"; with ">" at the end of the text the distance is one and
    // nothing is marked.
    const QChar* angle = part.argument.data() + part.argument.size();
    if (part.rest.data() - angle == 2 && angle[1] != u'>')
        mark(QStringView(angle + 1, 1), MarkSeverity::Warning,
             QStringLiteral("This token ends with \">>\": the character after \">\" is "
                            "skipped."));
}

QStringView Walk::delay(QStringView head, QStringView arguments) {
    const TokenPart number = takeUntilAngle(arguments);
    tokenSpans(head, number.rest, {number.argument});
    count(head, number, number.rest);
    swallowedAfterAngle(number);
    return number.rest;
}

bool Walk::macroExists(const QString& name) {
    if (!m_namesRead) {
        for (const QString& each : m_context.macroNames)
            m_upperNames.insert(catalogue::upperAscii(each));
        m_namesRead = true;
    }
    // Both sides go through upperAscii, so names match regardless of ASCII letter case.
    return m_upperNames.contains(catalogue::upperAscii(name));
}

QStringView Walk::run(QStringView head, QStringView arguments) {
    const TokenPart name = takeUntilAngle(arguments);
    tokenSpans(head, name.rest, {name.argument});
    // Without a ">", the name is the rest of the text, which is checked neither for a self-run nor
    // against the catalogue.
    if (!name.ended) {
        unclosed(head, AngleEnd,
                 QStringLiteral("the rest of the script is taken as the macro name."));
        return name.rest;
    }
    swallowedAfterAngle(name);
    const QString wanted = name.argument.toString();
    // An empty name is marked over the whole token.
    const QStringView where = name.argument.isEmpty() ? between(head, name.rest) : name.argument;
    // An empty ownName turns off the self-run check; a self-run is reported in place of the
    // missing-name check.
    if (!m_context.ownName.isEmpty() &&
        catalogue::upperAscii(wanted) == catalogue::upperAscii(m_context.ownName))
        mark(where, MarkSeverity::Error,
             QStringLiteral("The macro runs itself, again and again. ") +
                 stopsWith(ScriptInterpreter::runawayRunMessage(wanted)));
    else if (!macroExists(wanted))
        mark(where, MarkSeverity::Warning,
             QStringLiteral("No macro is named %1: this runs nothing.").arg(quoted(wanted)));
    return name.rest;
}

QStringView Walk::lookFor(QStringView head, QStringView arguments) {
    const LookForParts parts = splitLookFor(arguments, m_context.separator);
    if (!parts.title.ended) { // no title: what follows the head is typed
        // With no arguments listed, only the head is coloured, since parts.rest begins right after
        // it.
        tokenSpans(head, parts.rest, {});
        mark(head, MarkSeverity::Warning,
             QStringLiteral("\"<<LOOKFOR:\" needs the separator %1 between the window title and "
                            "\"SECS:\" or \"MINS:\"; without it there is no wait, and the text "
                            "after \"<<LOOKFOR:\" is typed.")
                 .arg(quoted(m_context.separator)));
        return parts.rest;
    }
    // Title and count are coloured as arguments; the separator, unit word and ">>" as fixed.
    tokenSpans(head, parts.rest, {parts.title.argument, parts.count});
    if (!parts.unit) {
        // The mark runs from the head through the separator, the part before what gets typed.
        mark(between(head, parts.rest), MarkSeverity::Warning,
             QStringLiteral("After the separator %1 comes neither \"SECS:\" nor \"MINS:\": "
                            "there is no wait, and the text after the separator is typed.")
                 .arg(quoted(m_context.separator)));
    } else {
        // The count is checked as a TokenPart rebuilt from the parts, so an empty count is marked
        // from the head to the end of the token.
        count(head, {parts.count, parts.rest, parts.ended}, parts.rest);
    }
    return parts.rest;
}

QStringView Walk::focus(QStringView head, QStringView arguments) {
    const FocusParts parts = splitFocus(arguments);
    tokenSpans(head, parts.rest, {parts.title});
    if (!parts.ended)
        unclosed(head, TokenEnd, QStringLiteral("the rest of the script is skipped."));
    else if (parts.title.data() + parts.title.size() + TokenEnd.size() != parts.rest.data())
        mark(QStringView(parts.title.data() + parts.title.size(),
                         parts.rest.data() - TokenEnd.size()),
             MarkSeverity::Warning,
             QStringLiteral("The window title ends at the first \">\": what follows it up to "
                            "\">>\" is skipped."));
    return parts.rest;
}

QStringView Walk::execute(QStringView head, QStringView arguments) {
    const ExecuteParts parts = splitExecute(arguments);
    tokenSpans(head, parts.rest, {parts.command, parts.parameters, parts.folder});
    if (!parts.ended)
        unclosed(head, TokenEnd,
                 QStringLiteral("the rest of the script is taken as the program to start."));
    else if (parts.command.contains(TokenEnd))
        mark(head, MarkSeverity::Warning,
             QStringLiteral("This command has no %1, but the script has one further on: the "
                            "program is taken to run up to it, over this token's end.")
                 .arg(quoted(ExecuteSeparator)));
    return parts.rest;
}

// Not a token: the interpreter drops the "<<" and types what follows.
QStringView Walk::unknown(QStringView text) {
    const QStringView reach = text.first(std::min(text.size(), UnknownTokenReach));
    // Starts as just "<<" and grows to include a ">>" found within the first 64 characters, unless
    // a line break or another "<<" comes first: "<<FOO>> x" marks "<<FOO>>", "<<FOO<<ENTER>>"
    // marks only "<<".
    qsizetype length = 2;
    for (qsizetype i = 2; i < reach.size(); ++i) {
        const QChar c = reach[i];
        if (c == u'\r' || c == u'\n' || reach.sliced(i).startsWith(u"<<"))
            break;
        if (reach.sliced(i).startsWith(TokenEnd)) {
            length = i + TokenEnd.size();
            break;
        }
    }
    const QStringView written = text.first(length);
    QString message;
    // Equality keeps letter case, so only "<<ENDREP>>" in capitals takes this message; other
    // spellings of it are caught by startsWithToken below.
    if (written == EndRepetition)
        message = QStringLiteral("This \"<<ENDREP>>\" ends no repetition: \"<<\" is dropped and "
                                 "ENDREP>> is typed.");
    else if (startsWithToken(written, EndRepetition))
        message = QStringLiteral("%1 ends no repetition: only \"<<ENDREP>>\" in capitals does. "
                                 "\"<<\" is dropped and the rest is typed as text.")
                      .arg(quoted(written));
    else if (length == 2)
        message = QStringLiteral("\"<<\" starts no token here: it is dropped and what follows "
                                 "is typed as text.");
    else
        message = QStringLiteral("%1 is not a token: \"<<\" is dropped and the rest is typed "
                                 "as text.")
                      .arg(quoted(written));
    mark(written, MarkSeverity::Warning, message);
    // Only the "<<" is consumed, whatever the mark's length; what it covered is walked again as
    // text and tokens.
    return text.sliced(2);
}

} // namespace

ScriptCheck checkScript(QStringView script, const ScriptCheckContext& context) {
    Walk walk(script, context);
    // The whole script is the first region, outside any repetition.
    walk.region(script, false);
    // Marks are added in walk order, not text order (an unclosed repetition marks a bad count
    // before its head), so they are sorted; stable_sort keeps marks at the same position in the
    // order they were added.
    std::stable_sort(
        walk.result.marks.begin(), walk.result.marks.end(),
        [](const ScriptMark& a, const ScriptMark& b) { return a.position < b.position; });
    return std::move(walk.result);
}

} // namespace quillet::runtime
