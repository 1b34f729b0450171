#include "authoring/WizardRecording.h"

#include "authoring/AuthoringMessages.h"
#include "authoring/HintPresenter.h"
#include "common/CallIfSet.h"
#include "platform/Dialogs.h"
#include "platform/JournalControl.h"
#include "runtime/RuntimeFlags.h"

namespace quillet::authoring {

using common::callIfSet;

WizardRecording::WizardRecording(const platform::Platform& platform, runtime::RuntimeFlags& flags,
                                 runtime::FinishReport& finish, HintPresenter& hints,
                                 const common::ProgramActions& actions, Hooks hooks)
    : m_journal(platform.journal), m_dialogs(platform.dialogs),
      m_recordsInput(platform.recordsInput), m_flags(flags), m_finish(finish), m_hints(hints),
      m_actions(actions), m_hooks(std::move(hooks)), m_hkStopRecord(platform.hotKeys) {
    m_hkStopRecord.setObjectName(QStringLiteral("hkStopRecord"));
    // Registered only while an authoring window is shown.
    m_hkStopRecord.setEnabled(false);
    m_hkStopRecord.setHotKey(StopRecordHotKey);
    connect(&m_hkStopRecord, &keys::HotKeySlot::hotKeyPressed, this,
            [this] { hkStopRecordHotKey(); });
    connect(&m_journal, &platform::JournalControl::finished, this, [this] { recorderFinished(); });
    connect(&m_journal, &platform::JournalControl::failed, this, [this] { recordingFailed(); });
}

void WizardRecording::disablePlayback() {
    m_buttons.cmdPlayKeys = false;
    m_buttons.cmdPlayMouse = false;
    emit changed();
}

void WizardRecording::stopOnClose() {
    if (m_active == Active::Keys)
        cmdStopKeysClick();
    else if (m_active == Active::Mouse)
        cmdStopMouseClick();
}

// Asked before the hint that promises a recording and before any window hides.
bool WizardRecording::recordingAvailable() {
    if (m_recordsInput)
        return true;
    m_dialogs.showError(recordingNeedsX11Text());
    return false;
}

void WizardRecording::startRecording(bool keysOnly) {
    m_journal.setRecordFileName(m_hooks.recordPath ? m_hooks.recordPath() : QString());
    m_journal.setKeyStrokesOnly(keysOnly);
    m_active = keysOnly ? Active::Keys : Active::Mouse;
    m_journal.startRecording();
}

void WizardRecording::stopRecording(std::uint16_t pressedWith) {
    m_active = Active::None;
    callIfSet(m_hooks.enableNext);
    m_journal.setStopKeys(pressedWith);
    m_journal.stopRecording();
}

void WizardRecording::playBack(bool highSpeed) {
    m_journal.setHiSpeedPlayBack(highSpeed);
    m_journal.setPlayBackFileName(m_journal.recordFileName());
    m_journal.playBack();
}

void WizardRecording::setStoppedButtons(Active page) {
    if (page == Active::Keys) {
        m_buttons.cmdStopKeys = false;
        m_buttons.cmdStartKeys = true;
        m_buttons.cmdPlayKeys = true;
    } else {
        m_buttons.cmdStopMouse = false;
        m_buttons.cmdRecordMouse = true;
        m_buttons.cmdPlayMouse = true;
    }
}

void WizardRecording::cmdStartKeysClick() {
    if (!recordingAvailable())
        return;
    m_hints.showHint(QStringLiteral(
        "When you close this box, Quillet will start to record all of the keys that you press.  "
        "You do not need to use the space at the bottom to record your keystrokes - it is only "
        "there if you need it.  You may open the program that you intend this macro to be run "
        "within and begin typing in it.  When you are finished, simply use your maouse to click "
        "the Stop Recording button in Quillet."));
    m_flags.wizardRecording = true;
    emit focusScratchRequested();
    m_buttons.cmdStartKeys = false;
    m_buttons.cmdStopKeys = true;
    emit changed();
    startRecording(true);
}

void WizardRecording::cmdStopKeysClick(std::uint16_t pressedWith) {
    stopRecording(pressedWith);
    setStoppedButtons(Active::Keys);
    emit changed();
}

void WizardRecording::cmdPlayKeysClick() {
    emit focusScratchRequested();
    m_buttons.cmdPlayKeys = false;
    emit changed();
    playBack(true);
}

void WizardRecording::cmdRecordMouseClick() {
    if (!recordingAvailable())
        return;
    m_hints.showHint(QStringLiteral(
        "When you close this box, Quillet will disappear and start recording all of your "
        "keyboard and mouse actions.  To end recording type Shift+Ctrl+F12."));
    m_buttons.cmdRecordMouse = false;
    m_buttons.cmdStopMouse = true;
    emit changed();
    m_flags.wizardRecording = true;
    callIfSet(m_actions.setListWindowVisible, false);
    callIfSet(m_hooks.setWizardVisible, false);
    startRecording(false);
}

void WizardRecording::cmdStopMouseClick(std::uint16_t pressedWith) {
    stopRecording(pressedWith);
    setStoppedButtons(Active::Mouse);
    emit changed();
    callIfSet(m_actions.setListWindowVisible, true);
    callIfSet(m_hooks.setWizardVisible, true);
    m_flags.wizardRecording = false;
}

void WizardRecording::cmdPlayMouseClick() {
    m_buttons.cmdPlayMouse = false;
    emit changed();
    playBack(m_highSpeed);
}

void WizardRecording::hkStopRecordHotKey() {
    if (m_active != Active::None) {
        // A recording of the wizard's own: that page's buttons go to their stopped state
        // (also the keystroke page's, so its Stop button does not stop a second time).
        const bool mouse = m_active == Active::Mouse;
        stopRecording(0);
        setStoppedButtons(mouse ? Active::Mouse : Active::Keys);
        emit changed();
        callIfSet(m_actions.setListWindowVisible, true);
        callIfSet(m_hooks.setWizardVisible, true);
        return;
    }
    // With the wizard open and nothing recording there is nothing to stop: acting would let
    // the wizard go on without a journal file.
    if (m_hooks.wizardOpen && m_hooks.wizardOpen())
        return;
    m_journal.setStopKeys(0);
    m_journal.stopRecording();
    callIfSet(m_actions.setListWindowVisible, true);
    callIfSet(m_actions.propertiesRecordingStopped);
}

void WizardRecording::recordingFailed() {
    // The failure itself is shown where every journal failure is; here the page goes back to
    // where a recording can be started again, and hidden windows come back.
    if (m_active == Active::None)
        return;
    const bool mouse = m_active == Active::Mouse;
    m_active = Active::None;
    m_buttons.cmdStartKeys = m_buttons.cmdRecordMouse = true;
    m_buttons.cmdStopKeys = m_buttons.cmdStopMouse = false;
    emit changed();
    if (mouse) {
        callIfSet(m_actions.setListWindowVisible, true);
        callIfSet(m_hooks.setWizardVisible, true);
    }
}

void WizardRecording::recorderFinished() {
    m_buttons.cmdPlayKeys = true;
    m_buttons.cmdPlayMouse = true;
    emit changed();
    m_finish.recordFinished(QStringLiteral("True"));
    // Playbacks take turns: while another one asked for still waits or plays, a script
    // waiting for the playbacks must not go on yet.
    m_flags.playbackDone = !m_journal.playbackPending();
}

} // namespace quillet::authoring
