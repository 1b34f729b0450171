#pragma once

#include "keys/SendKey.h"
#include "platform/ErrorReport.h"
#include "runtime/MacroDispatcher.h"
#include "runtime/QtEventClock.h"
#include "runtime/ScriptInterpreter.h"
#include "runtime/fake/FakeValuePrompt.h"
#include "runtime/fake/ManualEventClock.h"
#include "support/CatalogueFixture.h"
#include "support/KeyEventText.h"

#include <QTimer>

namespace quillet::testing {

struct RecordingFinish : runtime::FinishReport {
    void recordFinished(const QString& status) override { reports.append(status); }
    QStringList reports;
};

// The interpreter wired to the dispatcher, a catalogue in a temporary folder and the fake
// platform, as the program wires them. Waits run on the manual clock unless the fixture
// is made for real time.
struct ScriptFixture : CatalogueFixture {
    enum class Time { Manual, Real };

    explicit ScriptFixture(Time time = Time::Manual) : ScriptFixture(time, nullptr, nullptr) {}

    // With a real keyboard and real windows in place of the fake ones (nullptr: the fake).
    ScriptFixture(Time time, platform::Keyboard* realKeyboard, platform::WindowSystem* realWindows)
        : keyboard(realKeyboard ? *realKeyboard : fake.keyboard),
          windows(realWindows ? *realWindows : fake.windows),
          clock(time == Time::Manual ? static_cast<runtime::EventClock&>(manualClock)
                                     : static_cast<runtime::EventClock&>(qtClock)) {
        dispatcher.setScriptRunner(&interpreter);
        // The wizard's handler of the journal's end, as far as scripts are concerned.
        QObject::connect(&fake.journal, &platform::JournalControl::finished,
                         [this] { flags.playbackDone = true; });
        triggerTimer.setInterval(250);
        triggerTimer.start();
    }

    // Adds a catalogue record; kind-4 records get a key file with script. The catalogue is
    // written as plain text (the catalogue's own writes sync every change to disk).
    int addMacro(const QString& name, int type, const QByteArray& script = {}) {
        const int number = ++entries;
        const QByteArray fileName = "m" + QByteArray::number(number) + ".key";
        records += "[Macro" + QByteArray::number(number) + "]\nName=" + name.toUtf8() +
                   "\nType=" + QByteArray::number(type) + "\nFileName=" + fileName + "\n";
        writeRecords();
        if (type == 4)
            writeFile(QString::fromUtf8(fileName), script);
        return number;
    }

    void setMainValue(const QByteArray& key, const QByteArray& value) {
        main += key + "=" + value + "\n";
        writeRecords();
    }

    void writeRecords() {
        writeCatalogue("[Main]\nEntries=" + QByteArray::number(entries) + "\n" + main + records);
    }

    // Runs macro n as a hot key would; the error message, empty when it ran to its end.
    QString runMacro(int n) {
        const int before = fake.dialogs.errors.size();
        platform::reportErrors(fake.dialogs, [&] { dispatcher.processHotKey(n); });
        return fake.dialogs.errors.mid(before).join(u'\n');
    }

    // Runs script as a macro of its own (the next record, named "main").
    QString runScript(const QByteArray& script) {
        return runMacro(addMacro(QStringLiteral("main"), 4, script));
    }

    QString typed() const { return typedText(fake.keyboard.events); }

    int entries = 0;
    QByteArray main;
    QByteArray records;
    platform::Keyboard& keyboard;
    platform::WindowSystem& windows;
    keys::SendKeyState keyState;
    keys::SendKey sendKey{keyboard, keyState};
    runtime::RuntimeFlags flags;
    RecordingFinish finish;
    runtime::FakeValuePrompt prompt;
    runtime::ManualEventClock manualClock;
    runtime::QtEventClock qtClock;
    runtime::EventClock& clock;
    QTimer triggerTimer;
    runtime::MacroDispatcher dispatcher{catalogue, fake.shell, fake.journal, flags, finish};
    runtime::ScriptInterpreter interpreter{{sendKey, catalogue, dispatcher, flags, finish, windows,
                                            fake.shell, prompt, clock, triggerTimer}};
};

} // namespace quillet::testing
