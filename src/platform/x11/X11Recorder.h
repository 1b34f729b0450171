#pragma once

#include "journal/JournalEvent.h"
#include "journal/StopChord.h"
#include "platform/x11/X11RecordContext.h"

#include <QObject>
#include <QString>

namespace quillet::platform {
class X11Connection;
}

namespace quillet::platform::x11 {

// "The journal file ... cannot be recorded: <reason>."
QString recordingFailure(const QString& path, const QString& reason);
// Why a recording into path could not be kept, as a sentence; empty when it can.
QString recordTargetProblem(const QString& path);

// Records the display's real input into a journal file: keys only, or keys, buttons,
// wheel and pointer motion. The events are kept in memory and the file is written when
// the recording stops, after the keys that stopped it have been taken off its end and
// the releases of keys held before it began off its start.
class X11Recorder : public QObject {
    Q_OBJECT
public:
    explicit X11Recorder(X11Connection& control, QObject* parent = nullptr);

    // False with error set (a sentence naming the file) when recording cannot begin.
    bool start(const QString& path, bool keyboardOnly, QString* error);
    // Ends the recording and writes the file; false with error set when it cannot be
    // written. Does nothing when no recording runs. stopKeys: the shortcut value of the keys
    // that pressed the Stop button (0 for none), which are not kept.
    bool stop(QString* error, std::uint16_t stopKeys = 0);
    bool recording() const { return m_context.running(); }

private:
    void add(const InterceptedInput& input);

    X11Connection& m_control;
    X11RecordContext m_context;
    journal::Journal m_journal;
    journal::StopChord m_stopChord;
    QString m_path;
    bool m_timed = false; // whether an event with a server time was taken yet
    std::uint32_t m_lastTime = 0;
};

} // namespace quillet::platform::x11
