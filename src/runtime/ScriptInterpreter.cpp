#include "runtime/ScriptInterpreter.h"

#include "catalogue/MacroCatalogue.h"
#include "keys/SendKey.h"
#include "platform/RuntimeError.h"
#include "platform/WindowSystem.h"
#include "runtime/CommandTokens.h"
#include "runtime/DateTimeTokens.h"
#include "runtime/EventClock.h"
#include "runtime/KeyTokens.h"
#include "runtime/MacroDispatcher.h"
#include "runtime/RuntimeLog.h"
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
            throw RuntimeError(ScriptInterpreter::runawayRunMessage(name));
        ++m_depth;
    }
    ~RunNesting() { --m_depth; }
    RunNesting(const RunNesting&) = delete;
    RunNesting& operator=(const RunNesting&) = delete;

private:
    int& m_depth;
};

} // namespace

QString ScriptInterpreter::runawayRunMessage(const QString& name) {
    return QStringLiteral("The macro \"%1\" was not run: macros started one another with "
                          "<<RUN: more than %2 levels deep, which looks like a macro that "
                          "runs itself. All macros of this chain were stopped.")
        .arg(name)
        .arg(MaxRunNesting);
}

ScriptInterpreter::ScriptInterpreter(const ScriptContext& context)
    : m_sendKey(context.sendKey), m_catalogue(context.catalogue), m_dispatcher(context.dispatcher),
      m_flags(context.flags), m_finish(context.finish), m_windows(context.windows),
      m_prompt(context.prompt), m_clock(context.clock),
      m_waits(context.clock, context.windows, context.shell, context.triggerTimer) {}

void ScriptInterpreter::runScriptFile(const QString& path) {
    m_flags.playbackDone = true;
    qCDebug(lcRuntime) << "script" << path << "starts";
    const QString text = readScriptFile(path);
    m_inputValue.clear();
    sendKeys(text);
    // A journal macro the script ran, or one a hot key started meanwhile, may still be
    // playing: the finish is reported after its end.
    waitForPlayback();
    qCDebug(lcRuntime) << "script" << path << "ends";
    m_finish.recordFinished(QStringLiteral("NoRecord"));
}

void ScriptInterpreter::sendKeys(QStringView text) {
    QStringView rest = trimmedControl(text);
    m_sendKey.prepareToType(rest);
    while (!rest.isEmpty()) {
        m_clock.keepResponsive();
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

// Repetitions run as long as they are told, even nested ones that would take years:
// every step keeps the program responsive, so its tray works and SIGTERM ends it.
void ScriptInterpreter::repMac(int count, QStringView body) {
    for (int i = 0; i < count; ++i) {
        m_clock.keepResponsive();
        sendKeys(body);
    }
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
    if (const CommandToken* command = commandTokenAt(text))
        return perform(command->kind, text.sliced(command->token.size()));
    return text.sliced(2); // not a token: what follows "<<" is typed
}

QStringView ScriptInterpreter::perform(CommandKind command, QStringView arguments) {
    switch (command) {
    case CommandKind::DelaySeconds:
        return delay(arguments, ScriptWaits::Unit::Seconds);
    case CommandKind::DelayMinutes:
        return delay(arguments, ScriptWaits::Unit::Minutes);
    case CommandKind::Repetition:
        return repetition(arguments);
    case CommandKind::ShortDate:
        return typeDateTime(DateTimeToken::ShortDate, arguments);
    case CommandKind::LongDate:
        return typeDateTime(DateTimeToken::LongDate, arguments);
    case CommandKind::ShortTime:
        return typeDateTime(DateTimeToken::ShortTime, arguments);
    case CommandKind::LongTime:
        return typeDateTime(DateTimeToken::LongTime, arguments);
    case CommandKind::Input:
        return input(arguments);
    case CommandKind::WriteValue:
        return writeValue(arguments);
    case CommandKind::Run:
        return run(arguments);
    case CommandKind::LookFor:
        return lookFor(arguments);
    case CommandKind::Focus:
        return focus(arguments);
    case CommandKind::Execute:
        return execute(arguments);
    }
    return arguments;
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

// A repetition without "<<ENDREP>>" repeats the rest of the script.
QStringView ScriptInterpreter::repetition(QStringView arguments) {
    const RepetitionParts parts = splitRepetition(arguments);
    repMac(wholeNumber(parts.count.argument), parts.body);
    return parts.rest;
}

QStringView ScriptInterpreter::typeDateTime(DateTimeToken token, QStringView arguments) {
    m_sendKey.send(formatDateTimeToken(token, m_clock.localDateTime(), QLocale::system()));
    return arguments;
}

QStringView ScriptInterpreter::input(QStringView arguments) {
    const TokenPart prompt = takeUntil(arguments, TokenEnd);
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
// Without a separator the token has no title: there is no wait, and the text after
// "<<LOOKFOR:" is typed rather than taken as a title and dropped.
QStringView ScriptInterpreter::lookFor(QStringView arguments) {
    const QString separator = m_catalogue.waitForSeparator();
    const LookForParts parts = splitLookFor(arguments, separator);
    if (parts.unit) // no unit: no wait, and the rest is typed
        m_waits.waitForWindow(parts.title.argument.toString(), *parts.unit,
                              wholeNumber(parts.count));
    return parts.rest;
}

QStringView ScriptInterpreter::focus(QStringView arguments) {
    const FocusParts parts = splitFocus(arguments);
    m_waits.focus(parts.title.toString());
    return parts.rest;
}

QStringView ScriptInterpreter::execute(QStringView arguments) {
    const ExecuteParts parts = splitExecute(arguments);
    m_waits.execute(parts.command.toString(), parts.parameters.toString(), parts.folder.toString());
    return parts.rest;
}

} // namespace quillet::runtime
