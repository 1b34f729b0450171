#pragma once

#include <QString>

namespace quillet::runtime {

// The switches that the runtime, the hot keys and the authoring windows share; one
// instance for the whole process.
struct RuntimeFlags {
    // The wizard or the properties dialog is open: macro hot keys are dropped.
    bool authoringOpen = false;
    // A hot-key slot's macro is being started: further presses are dropped.
    bool dispatchBusy = false;
    // The wizard window serves as script editor for the properties dialog.
    bool editingScript = false;
    // A recording was started from the wizard.
    bool wizardRecording = false;
    // No journal playback started by the runtime is pending.
    bool playbackDone = true;
    // The script the properties dialog hands to the script editor.
    QString editedScriptName;
};

// Where a finished macro is reported: "True" after a journal playback, "NoRecord" after
// the other kinds.
class FinishReport {
public:
    virtual ~FinishReport() = default;
    virtual void recordFinished(const QString& status) = 0;
};

// Runs the key script of an advanced macro to its end.
class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;
    virtual void runScriptFile(const QString& path) = 0;
};

} // namespace quillet::runtime
