/*
 * Recognises the command heads that start script text and cuts a command's arguments into their
 * parts. commandTokenAt scans a fixed table, comparing heads without letter case. The split
 * functions take the text after a head and cut it at markers with takeUntil, each returning the
 * pieces plus the text after the token. Argument and rest views are slices of the given text
 * (empty parts may be default views), so that text must outlive them.
 */
#include "runtime/CommandTokens.h"

#include <array>

namespace quillet::runtime {

namespace {

// The first head that matches wins, so a head that begins another head must come before it in this
// table.
constexpr std::array<CommandToken, 13> kCommandTokens{{
    {u"<<SECS", CommandKind::DelaySeconds},
    {u"<<MINS", CommandKind::DelayMinutes},
    {u"<<REP", CommandKind::Repetition},
    {u"<<SHORTDATE>>", CommandKind::ShortDate},
    {u"<<LONGDATE>>", CommandKind::LongDate},
    {u"<<SHORTTIME>>", CommandKind::ShortTime},
    {u"<<LONGTIME>>", CommandKind::LongTime},
    {u"<<INPUT:", CommandKind::Input},
    {u"<<WRITEVALUE>>", CommandKind::WriteValue},
    {u"<<RUN:", CommandKind::Run},
    {u"<<LOOKFOR:", CommandKind::LookFor},
    {u"<<FOCUS:", CommandKind::Focus},
    {u"<<EXECUTE:", CommandKind::Execute},
}};

} // namespace

const CommandToken* commandTokenAt(QStringView text) {
    // The pointer is into the static table, so it stays valid for the whole program.
    for (const auto& command : kCommandTokens)
        if (startsWithToken(text, command.token))
            return &command;
    return nullptr;
}

TokenPart takeUntilAngle(QStringView arguments) {
    TokenPart part = takeUntil(arguments, AngleEnd);
    // Skips one character after the ">", normally the second ">"; min keeps an empty rest from
    // being sliced past its end. For "5>>x" the argument is "5" and rest "x"; for "5>x" rest is
    // empty.
    part.rest = part.rest.sliced(std::min<qsizetype>(1, part.rest.size()));
    return part;
}

RepetitionParts splitRepetition(QStringView arguments, bool inBody) {
    const TokenPart count = takeUntilAngle(arguments);
    // Inside a body the whole text is the body and rest is an empty view at its end, so closed is
    // always false there.
    const TokenPart body = inBody
                               ? TokenPart{count.rest, count.rest.sliced(count.rest.size()), false}
                               : takeUntil(count.rest, EndRepetition);
    return {count, body.argument, body.rest, body.ended};
}

LookForParts splitLookFor(QStringView arguments, QStringView separator) {
    const TokenPart title = takeUntil(arguments, separator);
    if (!title.ended) // no title: the whole text is typed
        return {title, std::nullopt, {}, arguments, false};
    // The unit word is matched without letter case right after the separator: for
    // "Notepad|SECS:5>>" with separator "|" the title is "Notepad", the unit Seconds and the count
    // "5".
    for (const auto& [word, unit] : {std::pair{u"SECS:", ScriptWaits::Unit::Seconds},
                                     std::pair{u"MINS:", ScriptWaits::Unit::Minutes}}) {
        const QStringView wordView(word);
        if (startsWithToken(title.rest, wordView)) {
            const TokenPart count = takeUntil(title.rest.sliced(wordView.size()), TokenEnd);
            return {title, unit, count.argument, count.rest, count.ended};
        }
    }
    return {title, std::nullopt, {}, title.rest, false};
}

FocusParts splitFocus(QStringView arguments) {
    const TokenPart token = takeUntil(arguments, TokenEnd);
    // The title is searched from the start of arguments, so it stops at the first ">", which may
    // be the first of the ">>".
    return {takeUntil(arguments, AngleEnd).argument, token.rest, token.ended};
}

ExecuteParts splitExecute(QStringView arguments) {
    // The search covers all the remaining text, so a "~~" after this token's ">>" still selects
    // the separator path and the command runs up to it.
    if (!arguments.contains(ExecuteSeparator)) {
        const TokenPart command = takeUntil(arguments, TokenEnd);
        return {command.argument, {}, {}, command.rest, command.ended};
    }
    const TokenPart command = takeUntil(arguments, ExecuteSeparator);
    if (!command.rest.contains(ExecuteSeparator)) {
        const TokenPart parameters = takeUntil(command.rest, TokenEnd);
        return {command.argument, parameters.argument, {}, parameters.rest, parameters.ended};
    }
    const TokenPart parameters = takeUntil(command.rest, ExecuteSeparator);
    const TokenPart folder = takeUntil(parameters.rest, TokenEnd);
    return {command.argument, parameters.argument, folder.argument, folder.rest, folder.ended};
}

} // namespace quillet::runtime
