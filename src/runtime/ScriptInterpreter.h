#pragma once

#include "runtime/RuntimeFlags.h"
#include "runtime/ScriptWaits.h"

#include <QString>
#include <QStringView>

class QTimer;

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::keys {
class SendKey;
}
namespace quillet::platform {
class Shell;
class WindowSystem;
} // namespace quillet::platform

namespace quillet::runtime {

class EventClock;
class MacroDispatcher;
class ValuePrompt;
struct ModifierToken;
enum class CommandKind;
enum class DateTimeToken;

// What the interpreter works with; all of it outlives the interpreter.
struct ScriptContext {
    keys::SendKey& sendKey;
    catalogue::MacroCatalogue& catalogue;
    MacroDispatcher& dispatcher; // runs the macros of <<RUN:
    RuntimeFlags& flags;
    FinishReport& finish;
    platform::WindowSystem& windows;
    platform::Shell& shell;
    ValuePrompt& prompt;
    EventClock& clock;
    QTimer& triggerTimer; // the window-trigger poll, off while a delay runs
};

// Runs advanced macros: walks a key script, types its literal text one character at a
// time and performs its <<...>> tokens. Events are handled after every character and
// during every wait, so other macros may run inside a script; they share this
// interpreter's value and the synthesizer's state. Errors (RuntimeError) end the script
// and every script that ran it through <<RUN:; they are left to the caller to report.
//
// A command token whose end marker is missing takes the rest of the script as its
// argument, so a script that ends in "<<SECS5" still waits; a repetition without
// "<<ENDREP>>" repeats the rest of the script. A window wait without its separator waits
// for nothing, and the rest is typed.
class ScriptInterpreter : public ScriptRunner {
public:
    // How deep <<RUN: may nest before the macro is stopped as running without end.
    static constexpr int MaxRunNesting = 32;
    // The error that stops a chain of <<RUN: nested deeper than that, named after the
    // macro it would have run.
    static QString runawayRunMessage(const QString& name);

    explicit ScriptInterpreter(const ScriptContext& context);

    // Runs the script file, waits until no journal playback is pending and reports
    // "NoRecord". Hand this object to MacroDispatcher::setScriptRunner.
    void runScriptFile(const QString& path) override;
    // Interprets text to its end.
    void sendKeys(QStringView text);
    // Interprets body count times.
    void repMac(int count, QStringView body);

    // The value last entered at a prompt.
    const QString& inputValue() const { return m_inputValue; }

private:
    QStringView processToken(QStringView text);
    QStringView sendModifiedKey(QStringView text, const ModifierToken& modifier);
    void sendCharacterAlone(QStringView character);
    QStringView perform(CommandKind command, QStringView arguments);

    QStringView repetition(QStringView arguments);
    QStringView typeDateTime(DateTimeToken token, QStringView arguments);
    QStringView input(QStringView arguments);
    QStringView writeValue(QStringView arguments);
    QStringView run(QStringView arguments);
    QStringView lookFor(QStringView arguments);
    QStringView focus(QStringView arguments);
    QStringView execute(QStringView arguments);

    QStringView delay(QStringView arguments, ScriptWaits::Unit unit);
    void runNamed(const QString& name);
    void waitForPlayback();

    keys::SendKey& m_sendKey;
    catalogue::MacroCatalogue& m_catalogue;
    MacroDispatcher& m_dispatcher;
    RuntimeFlags& m_flags;
    FinishReport& m_finish;
    platform::WindowSystem& m_windows;
    ValuePrompt& m_prompt;
    EventClock& m_clock;
    ScriptWaits m_waits;
    QString m_inputValue;
    int m_runNesting = 0;
};

} // namespace quillet::runtime
