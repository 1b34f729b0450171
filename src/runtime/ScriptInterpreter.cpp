#include "runtime/ScriptInterpreter.h"

#include "catalogue/MacroCatalogue.h"
#include "keys/SendKey.h"
#include "platform/RuntimeError.h"
#include "platform/WindowSystem.h"
#include "runtime/DateTimeTokens.h"
#include "runtime/EventClock.h"
#include "runtime/KeyTokens.h"
#include "runtime/MacroDispatcher.h"
#include "runtime/ScriptFile.h"
#include "runtime/ValuePrompt.h"

#include <QLocale>

namespace quillet::runtime {

namespace {

// TokensOnly on for one send; off again afterwards, also when the send fails, so that a
// failed value does not leave prefixes typed as characters in every later macro.
class TokensOnlyScope {
public:
    explicit TokensOnlyScope(keys::SendKey& sendKey) : m_sendKey(sendKey) {
        m_sendKey.setTokensOnly(true);
    }
    ~TokensOnlyScope() { m_sendKey.setTokensOnly(false); }
    TokensOnlyScope(const TokensOnlyScope&) = delete;
    TokensOnlyScope& operator=(const TokensOnlyScope&) = delete;

private:
    keys::SendKey& m_sendKey;
};

// One level of <<RUN: nesting; refused beyond the limit, where macros evidently run one
// another without end and would otherwise exhaust the stack.
class RunNesting {
public:
    RunNesting(int& depth, const QString& name) : m_depth(depth) {
        if (m_depth >= ScriptInterpreter::MaxRunNesting)
            throw RuntimeError(
                QStringLiteral("The macro \"%1\" was not run: macros started one another with "
                               "<<RUN: more than %2 levels deep, which looks like a macro that "
                               "runs itself. All macros of this chain were stopped.")
                    .arg(name)
                    .arg(ScriptInterpreter::MaxRunNesting));
        ++m_depth;
    }
    ~RunNesting() { --m_depth; }
    RunNesting(const RunNesting&) = delete;
    RunNesting& operator=(const RunNesting&) = delete;

private:
    int& m_depth;
};

// "<<SECS" and the others end at their first ">" and swallow one more character.
TokenPart takeUntilAngle(QStringView text) {
    TokenPart part = takeUntil(text, u">");
    part.rest = part.rest.mid(1);
    return part;
}

} // namespace

const ScriptInterpreter::CommandToken ScriptInterpreter::kCommands[] = {
    {u"<<SECS", &ScriptInterpreter::delaySeconds},
    {u"<<MINS", &ScriptInterpreter::delayMinutes},
    {u"<<REP", &ScriptInterpreter::repetition},
    {u"<<SHORTDATE>>", &ScriptInterpreter::shortDate},
    {u"<<LONGDATE>>", &ScriptInterpreter::longDate},
    {u"<<SHORTTIME>>", &ScriptInterpreter::shortTime},
    {u"<<LONGTIME>>", &ScriptInterpreter::longTime},
    {u"<<INPUT:", &ScriptInterpreter::input},
    {u"<<WRITEVALUE>>", &ScriptInterpreter::writeValue},
    {u"<<RUN:", &ScriptInterpreter::run},
    {u"<<LOOKFOR:", &ScriptInterpreter::lookFor},
    {u"<<FOCUS:", &ScriptInterpreter::focus},
    {u"<<EXECUTE:", &ScriptInterpreter::execute},
};

ScriptInterpreter::ScriptInterpreter(const ScriptContext& context)
    : m_sendKey(context.sendKey), m_catalogue(context.catalogue), m_dispatcher(context.dispatcher),
      m_flags(context.flags), m_finish(context.finish), m_windows(context.windows),
      m_prompt(context.prompt), m_clock(context.clock),
      m_waits(context.clock, context.windows, context.shell, context.triggerTimer) {}

void ScriptInterpreter::runScriptFile(const QString& path) {
    m_flags.playbackDone = true;
    const QString text = readScriptFile(path);
    m_inputValue.clear();
    sendKeys(text);
    // A journal macro the script ran, or one a hot key started meanwhile, may still be
    // playing: the finish is reported after its end.
    waitForPlayback();
    m_finish.recordFinished(QStringLiteral("NoRecord"));
}

void ScriptInterpreter::sendKeys(QStringView text) {
    QStringView rest = trimmedControl(text);
    m_sendKey.prepareToType(rest);
    while (!rest.isEmpty()) {
        if (rest.startsWith(u"<<")) {
            rest = processToken(rest);
            continue;
        }
        const qsizetype length = firstCharacterLength(rest);
        sendCharacterAlone(rest.first(length));
        rest = rest.sliced(length);
    }
}

void ScriptInterpreter::sendCharacterAlone(QStringView character) {
    if (character == u"^" || character == u"@" || character == u"~") {
        TokensOnlyScope literal(m_sendKey);
        m_sendKey.send(character);
    } else {
        m_sendKey.send(character);
    }
}

void ScriptInterpreter::repMac(int count, QStringView body) {
    for (int i = 0; i < count; ++i)
        sendKeys(body);
}

QStringView ScriptInterpreter::processToken(QStringView text) {
    if (const ModifierToken* modifier = modifierTokenAt(text)) {
        // The whole rest of the script is handed on, however long it is.
        const QStringView rest = text.sliced(modifier->token.size());
        if (rest.startsWith(u"<<"))
            return sendModifiedKey(rest, *modifier);
        const qsizetype length = firstCharacterLength(rest);
        m_sendKey.send(modifier->prefix.toString().append(rest.first(length)));
        return rest.sliced(length);
    }
    if (const KeyToken* key = keyTokenAt(text, false)) {
        m_sendKey.send(key->keyString);
        return text.sliced(key->token.size());
    }
    for (const CommandToken& command : kCommands)
        if (startsWithToken(text, command.token))
            return (this->*command.perform)(text.sliced(command.token.size()));
    return text.sliced(2); // not a token: what follows "<<" is typed
}

QStringView ScriptInterpreter::sendModifiedKey(QStringView text, const ModifierToken& modifier) {
    const KeyToken* key = keyTokenAt(text, true);
    if (!key)
        return text.sliced(2);
    m_sendKey.send(modifier.prefix.toString().append(key->keyString));
    return text.sliced(key->token.size());
}

QStringView ScriptInterpreter::delay(QStringView arguments, ScriptWaits::Unit unit) {
    const TokenPart part = takeUntilAngle(arguments);
    m_waits.delay(wholeNumber(part.argument), unit);
    return part.rest;
}

QStringView ScriptInterpreter::delaySeconds(QStringView arguments) {
    return delay(arguments, ScriptWaits::Unit::Seconds);
}

QStringView ScriptInterpreter::delayMinutes(QStringView arguments) {
    return delay(arguments, ScriptWaits::Unit::Minutes);
}

// A repetition without "<<ENDREP>>" repeats the rest of the script.
QStringView ScriptInterpreter::repetition(QStringView arguments) {
    const TokenPart count = takeUntilAngle(arguments);
    const int times = wholeNumber(count.argument);
    const TokenPart body = takeUntil(count.rest, u"<<ENDREP>>");
    repMac(times, body.argument);
    return body.rest;
}

QStringView ScriptInterpreter::shortDate(QStringView arguments) {
    m_sendKey.send(
        formatDateTimeToken(DateTimeToken::ShortDate, m_clock.localDateTime(), QLocale::system()));
    return arguments;
}

QStringView ScriptInterpreter::longDate(QStringView arguments) {
    m_sendKey.send(
        formatDateTimeToken(DateTimeToken::LongDate, m_clock.localDateTime(), QLocale::system()));
    return arguments;
}

QStringView ScriptInterpreter::shortTime(QStringView arguments) {
    m_sendKey.send(
        formatDateTimeToken(DateTimeToken::ShortTime, m_clock.localDateTime(), QLocale::system()));
    return arguments;
}

QStringView ScriptInterpreter::longTime(QStringView arguments) {
    m_sendKey.send(
        formatDateTimeToken(DateTimeToken::LongTime, m_clock.localDateTime(), QLocale::system()));
    return arguments;
}

QStringView ScriptInterpreter::input(QStringView arguments) {
    const TokenPart prompt = takeUntil(arguments, u">>");
    const platform::WindowId typingInto = m_windows.foregroundWindow();
    m_inputValue = m_prompt.askValue(prompt.argument.toString());
    if (typingInto)
        m_windows.setForegroundWindow(typingInto);
    // The key that closed the prompt may still be down, and would swallow the script's
    // next press of the same key.
    m_sendKey.waitForKeyboardReleased();
    return prompt.rest;
}

QStringView ScriptInterpreter::writeValue(QStringView arguments) {
    TokensOnlyScope literal(m_sendKey);
    m_sendKey.send(m_inputValue);
    m_clock.processEvents();
    return arguments;
}

QStringView ScriptInterpreter::run(QStringView arguments) {
    const TokenPart name = takeUntilAngle(arguments);
    runNamed(name.argument.toString());
    return name.rest;
}

void ScriptInterpreter::runNamed(const QString& name) {
    m_catalogue.forEachNamed(
        name,
        [&](int number) {
            RunNesting nesting(m_runNesting, name);
            m_dispatcher.processHotKey(number);
        },
        [] {});
}

void ScriptInterpreter::waitForPlayback() {
    while (!m_flags.playbackDone)
        m_clock.waitForEvents();
}

// The separator is read afresh each time. A separator of any length is removed whole.
QStringView ScriptInterpreter::lookFor(QStringView arguments) {
    const QString separator = m_catalogue.waitForSeparator();
    const TokenPart title = takeUntil(arguments, separator);
    for (const auto& [word, unit] : {std::pair{u"SECS:", ScriptWaits::Unit::Seconds},
                                     std::pair{u"MINS:", ScriptWaits::Unit::Minutes}}) {
        const QStringView wordView(word);
        if (startsWithToken(title.rest, wordView)) {
            const TokenPart count = takeUntil(title.rest.sliced(wordView.size()), u">>");
            m_waits.waitForWindow(title.argument.toString(), unit, wholeNumber(count.argument));
            return count.rest;
        }
    }
    return title.rest; // no unit: no wait, and the rest is typed
}

QStringView ScriptInterpreter::focus(QStringView arguments) {
    const QStringView title = takeUntil(arguments, u">").argument;
    m_waits.focus(title.toString());
    return takeUntil(arguments, u">>").rest;
}

// With "~~" anywhere after the token, the command ends at the first "~~" and the
// parameters at the next (or at ">>" when there is no second one); the folder then runs
// to ">>". Without "~~" the command runs to ">>".
QStringView ScriptInterpreter::execute(QStringView arguments) {
    const QStringView separator = u"~~";
    if (!arguments.contains(separator)) {
        const TokenPart command = takeUntil(arguments, u">>");
        m_waits.execute(command.argument.toString(), {}, {});
        return command.rest;
    }
    const TokenPart command = takeUntil(arguments, separator);
    if (!command.rest.contains(separator)) {
        const TokenPart parameters = takeUntil(command.rest, u">>");
        m_waits.execute(command.argument.toString(), parameters.argument.toString(), {});
        return parameters.rest;
    }
    const TokenPart parameters = takeUntil(command.rest, separator);
    const TokenPart folder = takeUntil(parameters.rest, u">>");
    m_waits.execute(command.argument.toString(), parameters.argument.toString(),
                    folder.argument.toString());
    return folder.rest;
}

} // namespace quillet::runtime
