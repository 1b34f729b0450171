#pragma once

#include "common/ProgramActions.h"
#include "keys/HotKeySlot.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>

#include <functional>

namespace quillet::runtime {
class FinishReport;
struct RuntimeFlags;
} // namespace quillet::runtime

namespace quillet::authoring {

class HintPresenter;

// Enabled states of the buttons of the two recording pages.
struct RecordingButtons {
    bool cmdStartKeys = true;
    bool cmdStopKeys = false;
    bool cmdPlayKeys = false;
    bool cmdRecordMouse = true;
    bool cmdStopMouse = false;
    bool cmdPlayMouse = false;
    bool operator==(const RecordingButtons&) const = default;
};

// The recording pages of the wizard: recording keys or mouse and keys into the macro's
// journal file, playing it back, the stop-recording hot key Shift+Ctrl+F12 and the
// journal's end-of-playback report, whoever started the playback.
class WizardRecording : public QObject {
    Q_OBJECT
public:
    // The shortcut value of the stop-recording hot key: Shift+Ctrl+F12.
    static constexpr std::uint16_t StopRecordHotKey = 0x607B;

    // What the wizard window does for its recording pages.
    struct Hooks {
        // The journal file of the macro being created.
        std::function<QString()> recordPath;
        // A recording was stopped: the wizard may go on.
        std::function<void()> enableNext;
        // Hides the wizard window, or shows it and brings it to the front.
        std::function<void(bool visible)> setWizardVisible;
        // Whether the wizard window is open (shown, or hidden for a recording of its own).
        std::function<bool()> wizardOpen;
    };

    // Records through the platform's journal; where the platform cannot record, the two
    // Start Recording buttons say so and start nothing.
    WizardRecording(const platform::Platform& platform, runtime::RuntimeFlags& flags,
                    runtime::FinishReport& finish, HintPresenter& hints,
                    const common::ProgramActions& actions, Hooks hooks);

    const RecordingButtons& buttons() const { return m_buttons; }
    bool highSpeed() const { return m_highSpeed; }
    void setHighSpeed(bool on) { m_highSpeed = on; }
    // Whether a recording started on these pages is running.
    bool isRecording() const { return m_active != Active::None; }

    keys::HotKeySlot& stopRecordSlot() { return m_hkStopRecord; }
    void setStopHotKeyEnabled(bool enabled) { m_hkStopRecord.setEnabled(enabled); }

    // The show step of a new macro: neither page has anything to play.
    void disablePlayback();
    // The wizard closes: a running recording ends, so the journal file is complete.
    void stopOnClose();

    void cmdStartKeysClick();
    // pressedWith: the keys that pressed the Stop button (a shortcut value, 0 for none),
    // which the recording leaves out.
    void cmdStopKeysClick(std::uint16_t pressedWith = 0);
    void cmdPlayKeysClick();
    void cmdRecordMouseClick();
    void cmdStopMouseClick(std::uint16_t pressedWith = 0);
    void cmdPlayMouseClick();
    void hkStopRecordHotKey();
    void recorderFinished();
    // The journal could not record: the running recording is over.
    void recordingFailed();

signals:
    void changed();
    // The keystroke page's scratch area takes the focus.
    void focusScratchRequested();

private:
    enum class Active { None, Keys, Mouse };

    // False, with the user told why, where nothing can be recorded.
    bool recordingAvailable();
    void startRecording(bool keysOnly);
    void stopRecording(std::uint16_t pressedWith);
    void playBack(bool highSpeed);
    // The page's buttons after its recording stopped: start and play on, stop off.
    void setStoppedButtons(Active page);

    platform::JournalControl& m_journal;
    platform::Dialogs& m_dialogs;
    bool m_recordsInput;
    runtime::RuntimeFlags& m_flags;
    runtime::FinishReport& m_finish;
    HintPresenter& m_hints;
    const common::ProgramActions& m_actions;
    Hooks m_hooks;
    keys::HotKeySlot m_hkStopRecord;
    RecordingButtons m_buttons;
    Active m_active = Active::None;
    bool m_highSpeed = false;
};

} // namespace quillet::authoring
